#!/usr/bin/env bash
# Times the restore of a PostgreSQL dump with `psql -f`, the way the help tells users to restore one, for
# the two forms of the dump: one INSERT per row (pg_dump --create --column-inserts, the old form) and the
# batches Corvellan writes now (the same plus --rows-per-insert=1000, as ClientDump passes it). The
# database holds one table of ROWS rows (default 300,000) with a few columns of common types. Both dumps
# are made once; each round drops the database and restores it from each dump in turn, then counts the
# rows, so a restore that loaded nothing stops the run instead of showing a fast figure.
#
#   bench/dumps/run.sh
#
# ROWS: rows of the table (default 300000); ROUNDS: restores of each form (default 1: the old form takes
# minutes). The private server runs as the user postgres in a temporary folder on 127.0.0.1 and a free
# port, with the packaged defaults (fsync and synchronous commit on, as on a real server), and is stopped
# at the end.
set -euo pipefail

rows=${ROWS:-300000}
rounds=${ROUNDS:-1}
bin=/usr/lib/postgresql/15/bin
user=corvellan

dir=$(mktemp -d /tmp/corvellan-dumps-bench.XXXXXX)
chmod 755 "$dir"
data=$dir/data
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo bench >"$dir/pw"
mkdir "$data"
chown -R postgres:postgres "$dir"
started=0
cleanup() {
  if ((started)); then
    runuser -u postgres -- "$bin/pg_ctl" -D "$data" -m fast stop >/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

runuser -u postgres -- "$bin/initdb" -D "$data" -U "$user" --pwfile="$dir/pw" -A scram-sha-256 >/dev/null
runuser -u postgres -- "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w \
  -o "-p $port -k $dir -c listen_addresses=127.0.0.1" start >/dev/null
started=1

export PGHOST=127.0.0.1 PGPORT=$port PGUSER=$user PGPASSWORD=bench
psql() { command psql -X -q -v ON_ERROR_STOP=1 "$@"; }

psql -d postgres -c 'CREATE DATABASE ventas'
psql -d ventas <<SQL
CREATE TABLE movimientos (id integer PRIMARY KEY, cuenta text NOT NULL, importe numeric(12, 2),
                          fecha timestamp, nota text);
INSERT INTO movimientos
SELECT g, 'cuenta-' || (g % 977), round((g * 7.31)::numeric % 100000, 2),
       timestamp '2026-01-01' + g * interval '1 minute', repeat('nota ', g % 8)
FROM generate_series(1, $rows) g;
SQL

one_per_row=$dir/one-per-row.sql
batched=$dir/batched.sql
pg_dump --create --column-inserts --file="$one_per_row" --dbname=ventas
pg_dump --create --column-inserts --rows-per-insert=1000 --file="$batched" --dbname=ventas
for dump in "$one_per_row" "$batched"; do
  printf '%s: %s bytes, %s INSERT statements\n' "$(basename "$dump")" "$(stat -c %s "$dump")" \
    "$(grep -c '^INSERT INTO' "$dump")"
done

# Restores the dump into a server without the database, as the help says; prints the seconds.
restore() {
  psql -d postgres -c 'DROP DATABASE ventas'
  local start
  start=$(date +%s%N)
  psql -d postgres -f "$1" >/dev/null
  local seconds
  seconds=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.1f", ns / 1e9 }')
  local restored
  restored=$(psql -d ventas -At -c 'SELECT count(*) FROM movimientos')
  [[ $restored == "$rows" ]] || {
    echo "$(basename "$1") restored $restored rows of $rows" >&2
    exit 1
  }
  echo "$seconds"
}

for ((round = 1; round <= rounds; round++)); do
  before=$(restore "$one_per_row")
  after=$(restore "$batched")
  echo "round $round: $rows rows restored with psql -f: one INSERT per row ${before} s," \
    "--rows-per-insert=1000 ${after} s"
done
