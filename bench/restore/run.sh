#!/usr/bin/env bash
# Times corvellan-restore against 7-Zip reading the same archives on the same machine in one run: `test`
# against `7z t` and `extract --to` against `7z x -o`, on the two corpora of bench/make_corpus.py (one
# ~1 GiB compressible file, ~20,000 small files in nested folders), each packed by our own writer
# (corvellan-zip) plain and with a key (WinZip AES). Prints one table row per run: wall seconds, CPU
# seconds (user + system), MB/s over the entries' uncompressed bytes, speed against 7-Zip on the same
# archive and action (7z seconds / these seconds: above 1.00 is faster than 7-Zip) and peak memory, as
# /usr/bin/time -v measures. Other load on the machine shows as wall time well above CPU time / cores.
#
#   bench/restore/run.sh [--7z-only] BUILD_DIR [CORPUS_DIR]
#
#   BUILD_DIR    the build whose bin/corvellan-zip makes the archives and whose bin/corvellan-restore is
#                timed; either is built there when missing.
#   CORPUS_DIR   default /tmp/corvellan-bench, shared with the other benchmarks: the corpora are made
#                there when missing or incomplete and kept; the archives and extractions go to
#                CORPUS_DIR/restore-bench, removed at the end.
#   --7z-only    times 7-Zip alone (corvellan-restore not needed), to try the script or take a baseline.
#
# For example `ROUNDS=5 bench/restore/run.sh build` from the top of the tree, on an otherwise idle machine;
# a round of both tools took about 2 minutes on the 15-core machine where it was written.
#
# ROUNDS: runs of each (default 3), the tools taking turns so that drift in the machine's other load falls
# on all alike; the table keeps each one's fastest. THREADS: passed to corvellan-restore as --threads
# (default: the program's own choice). Every extraction is compared with its source once, so a tool that
# wrote nothing or the wrong bytes stops the run instead of showing a fast figure, and before the timing
# each tool's `test` must fail on a small archive with one flipped byte. Every run starts after
# `sync`, with the archives in the page cache; the extraction's own writes are timed as far as the tool
# waits for them (a tool that syncs its files does more than 7-Zip, which leaves that to the system).
set -euo pipefail

usage() {
  echo "usage: $(sed -n 's/^#   //p' "$0" | head -n 1)" >&2
  exit 2
}

ours=1
while [[ $# -gt 0 ]]; do
  case $1 in
  --7z-only)
    ours=0
    shift
    ;;
  -h | --help) usage ;;
  -*)
    echo "unknown option: $1" >&2
    usage
    ;;
  *) break ;;
  esac
done
[[ $# -ge 1 && $# -le 2 ]] || usage

root=$(cd "$(dirname "$0")/../.." && pwd)
[[ -d $1 ]] || {
  echo "no build folder: $1" >&2
  exit 2
}
build=$(cd "$1" && pwd)
corpus=${2:-/tmp/corvellan-bench}
rounds=${ROUNDS:-3}
scratch=$corpus/restore-bench
password=bench-password

need=()
[[ -x /usr/bin/time ]] || need+=(time)
command -v 7zz >/dev/null || command -v 7z >/dev/null || need+=(7zip)
if [[ ${#need[@]} -gt 0 ]]; then
  echo "missing: ${need[*]} (sudo apt-get install -y ${need[*]})" >&2
  exit 1
fi
sevenzip=$(command -v 7zz || command -v 7z)

programs=(corvellan-zip)
tools=("7z")
if [[ $ours == 1 ]]; then
  programs+=(corvellan-restore)
  tools=(corvellan-restore "7z")
fi
for program in "${programs[@]}"; do
  if [[ ! -x $build/bin/$program ]]; then
    echo "Building $program in $build ..." >&2
    cmake --build "$build" --target "$program" >/dev/null
  fi
done
corvellan_zip=$build/bin/corvellan-zip
corvellan_restore=$build/bin/corvellan-restore

# The corpora are made anew only when a part is missing or short, e.g. after an interrupted run.
mkdir -p "$corpus/big"
if [[ $(stat -c %s "$corpus/big/server.log" 2>/dev/null || echo 0) != $((1 << 30)) ]]; then
  echo "Making the big file in $corpus ..." >&2
  python3 "$root/bench/make_corpus.py" "$corpus" big
fi
if [[ $(find "$corpus/tree" -type f 2>/dev/null | wc -l) != 20000 ]]; then
  echo "Making the tree in $corpus ..." >&2
  rm -rf "$corpus/tree"
  python3 "$root/bench/make_corpus.py" "$corpus" tree
fi

rm -rf "$scratch"
mkdir -p "$scratch/archives"
trap 'rm -rf "$scratch"' EXIT
key_file=$scratch/key.txt
(umask 077 && printf '%s' "$password" >"$key_file")

echo "Packing the archives with corvellan-zip ..." >&2
for name in big tree; do
  "$corvellan_zip" "$scratch/archives/$name-plain.zip" "$corpus/$name" >&2
  "$corvellan_zip" -k "$password" "$scratch/archives/$name-aes.zip" "$corpus/$name" >&2
done

declare -A bytes
bytes[big]=$(stat -c %s "$corpus/big/server.log")
bytes[tree]=$(find "$corpus/tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')

# Every tool reads the archives from the page cache, not some from the disk and some not.
cat "$scratch"/archives/*.zip >/dev/null

# The command line of one tool for one action on one archive, into the array `command`.
command_for() { # tool action kind archive out
  local tool=$1 action=$2 kind=$3 archive=$4 out=$5
  if [[ $tool == corvellan-restore ]]; then
    command=("$corvellan_restore" "$action")
    [[ $kind == aes ]] && command+=(--key-file "$key_file")
    [[ -n ${THREADS:-} ]] && command+=(--threads "$THREADS")
    [[ $action == extract ]] && command+=(--to "$out")
    command+=("$archive")
  else
    command=("$sevenzip")
    if [[ $action == test ]]; then command+=(t); else command+=(x -y "-o$out"); fi
    [[ $kind == aes ]] && command+=("-p$password")
    command+=("$archive")
  fi
}

# The extracted copy of a corpus under `out`, wherever the tool put the archive's stored path.
extracted() { # corpus-name out
  if [[ $1 == big ]]; then
    find "$2" -type f -name server.log -path '*/big/server.log' | head -n 1
  else
    find "$2" -type d -path '*/tree/p00' -printf '%h\n' | head -n 1
  fi
}

check_extraction() { # tool corpus-name out
  local found
  found=$(extracted "$2" "$3")
  if [[ -z $found ]]; then
    echo "$1 extracted no copy of the $2 corpus under $3" >&2
    exit 1
  fi
  if [[ $2 == big ]]; then
    cmp -s "$corpus/big/server.log" "$found" || {
      echo "$1: $found differs from the source" >&2
      exit 1
    }
  else
    diff -rq "$corpus/tree" "$found" >&2 || {
      echo "$1: $found differs from the source" >&2
      exit 1
    }
  fi
}

# A test that reads nothing would be fast too: each tool must first find one flipped byte in the data of a
# small archive, plain and encrypted, or the run stops.
mkdir -p "$scratch/damaged"
head -c 300000 "$corpus/big/server.log" >"$scratch/damaged/sample.log"
for kind in plain aes; do
  damaged=$scratch/archives/damaged-$kind.zip
  if [[ $kind == aes ]]; then
    "$corvellan_zip" -k "$password" "$damaged" "$scratch/damaged" >/dev/null
  else
    "$corvellan_zip" "$damaged" "$scratch/damaged" >/dev/null
  fi
  python3 - "$damaged" <<'FLIP'
import os, sys
with open(sys.argv[1], 'r+b') as archive:
    archive.seek(os.path.getsize(sys.argv[1]) // 2)
    byte = archive.read(1)
    archive.seek(-1, os.SEEK_CUR)
    archive.write(bytes([byte[0] ^ 0x01]))
FLIP
  for tool in "${tools[@]}"; do
    command_for "$tool" test "$kind" "$damaged" ""
    if "${command[@]}" >/dev/null 2>&1; then
      echo "$tool: test passed an archive with a flipped byte: ${command[*]}" >&2
      exit 1
    fi
  done
  rm -f "$damaged"
done
rm -rf "$scratch/damaged"

declare -A best_wall best_row checked
order=()
run() { # tool corpus-name kind action
  local tool=$1 name=$2 kind=$3 action=$4
  local archive=$scratch/archives/$name-$kind.zip out=$scratch/out log=$scratch/tool.log
  rm -rf "$out"
  mkdir -p "$out"
  command_for "$tool" "$action" "$kind" "$archive" "$out"
  # Unwritten pages of the run before must not land on this one.
  sync
  if ! /usr/bin/time -v -o "$scratch/time.txt" "${command[@]}" >"$log" 2>&1; then
    echo "failed: ${command[*]}" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  local slot="$name/$kind/$action/$tool"
  if [[ $action == extract && -z ${checked[$slot]:-} ]]; then
    check_extraction "$tool" "$name" "$out"
    checked[$slot]=1
  fi
  local wall cpu rss seconds row
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$scratch/time.txt")
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$scratch/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$scratch/time.txt")
  seconds=$(awk -v t="$wall" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; printf "%.2f", s }')
  row=$(printf '%-18s %-6s %-5s %-8s %8s %8s %8.1f' "$tool" "$name" "$kind" "$action" "$seconds" "$cpu" \
    "$(awk -v b="${bytes[$name]}" -v s="$seconds" 'BEGIN { print (s > 0 ? b / 1e6 / s : 0) }')")
  printf '%s %9.1f\n' "$row" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" >&2
  if [[ -z ${best_wall[$slot]:-} ]]; then
    order+=("$slot")
  elif ! awk -v a="$seconds" -v b="${best_wall[$slot]}" 'BEGIN { exit !(a < b) }'; then
    return
  fi
  best_wall[$slot]=$seconds
  best_row[$slot]="$row|$rss"
}

for round in $(seq "$rounds"); do
  echo "Round $round of $rounds" >&2
  for name in big tree; do
    for kind in plain aes; do
      for action in test extract; do
        for tool in "${tools[@]}"; do
          run "$tool" "$name" "$kind" "$action"
        done
      done
    done
  done
done
rm -rf "$scratch/out"

echo
printf '%-18s %-6s %-5s %-8s %8s %8s %8s %8s %9s\n' tool corpus kind action seconds "cpu s" MB/s "vs 7z" \
  "peak MiB"
for slot in "${order[@]}"; do
  reference=${slot%/*}/7z
  row=${best_row[$slot]%|*}
  rss=${best_row[$slot]#*|}
  printf '%s %8.2f %9.1f\n' "$row" \
    "$(awk -v r="${best_wall[$reference]}" -v s="${best_wall[$slot]}" 'BEGIN { print (s > 0 ? r / s : 0) }')" \
    "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
done
echo
echo "vs 7z: 7-Zip's seconds on the same archive and action / these seconds (above 1.00: faster than 7-Zip)."
echo "Fastest of $rounds rounds; MB/s over the uncompressed bytes: big ${bytes[big]} in 1 file, tree" \
  "${bytes[tree]} in 20000 files. Archives by corvellan-zip ($(stat -c %s "$scratch/archives/big-plain.zip")" \
  "and $(stat -c %s "$scratch/archives/tree-plain.zip") bytes plain); $sevenzip; $(nproc) cores."
