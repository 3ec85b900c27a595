#!/usr/bin/env bash
# Uploads the ~1 GiB corpus file to a private FTP server on the loopback interface, alternately with
# curl -T and with Corvellan's FTP client (as a run drives it), and prints the fastest round of each.
# The target is at least 90 % of curl's throughput.
#
#   bench/ftp/run.sh [CORPUS_DIR]     (default /tmp/corvellan-bench; the big file is made when missing)
#
# BUILD names the build folder (default build-bench); ROUNDS the rounds of each (default 3).
set -euo pipefail

source "$(dirname "$0")/../common.sh"
build_bench_targets corvellan_bench_ftp

file=$corpus/big/server.log
if [[ ! -f $file ]]; then
  echo "Making the big file in $corpus ..." >&2
  mkdir -p "$corpus"
  python3 "$root/bench/make_corpus.py" "$corpus" big
fi
bytes=$(stat -c %s "$file")
cat "$file" >/dev/null

home=$(mktemp -d)
ready=$(mktemp)
/usr/bin/python3 "$root/tests/fixtures/ftp_server.py" --home "$home" --user bench --password bench >"$ready" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$home" "$ready"' EXIT
until grep -q PORT "$ready"; do sleep 0.1; done
port=$(awk '/PORT/ { print $2 }' "$ready")

best_curl=999999
best_ours=999999
for ((round = 1; round <= rounds; round++)); do
  rm -f "$home"/*
  start=$(date +%s%N)
  curl -s -S -T "$file" "ftp://bench:bench@127.0.0.1:$port/curl.log"
  curl_s=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  rm -f "$home"/*
  ours_s=$("$build/bench/corvellan_bench_ftp" 127.0.0.1 "$port" bench bench "$file")
  cmp -s "$file" "$home/server.log.corvellan" || { echo "uploaded bytes differ" >&2; exit 1; }
  echo "round $round: curl -T ${curl_s} s, corvellan ${ours_s} s"
  best_curl=$(awk -v a="$best_curl" -v b="$curl_s" 'BEGIN { print (b < a) ? b : a }')
  best_ours=$(awk -v a="$best_ours" -v b="$ours_s" 'BEGIN { print (b < a) ? b : a }')
done
awk -v bytes="$bytes" -v c="$best_curl" -v o="$best_ours" 'BEGIN {
  printf "fastest: curl -T %.3f s (%.1f MB/s), corvellan %.3f s (%.1f MB/s): %.1f %% of curl\n",
         c, bytes / c / 1e6, o, bytes / o / 1e6, 100 * c / o }'
