#!/usr/bin/env bash
# Times corvellan-zip against zip -6 and 7-Zip's ZIP writer on two corpora made here: one ~1 GiB
# compressible file and ~20,000 small compressible files in nested folders. Prints one table row per run:
# wall seconds, CPU seconds (user + system), throughput over the input, archive bytes and peak memory, as
# /usr/bin/time -v measures. Other load on the machine shows as wall time well above CPU time / cores.
#
#   bench/zip/run.sh [CORPUS_DIR]        (default /tmp/corvellan-bench; removed and made anew)
#
# CORVELLAN_BUILD_DIR names the build whose bin/corvellan-zip is timed (default: build/ of this tree).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
corpus=${1:-/tmp/corvellan-bench}
build_dir=${CORVELLAN_BUILD_DIR:-$root/build}
corvellan_zip=$build_dir/bin/corvellan-zip

need=()
command -v zip >/dev/null || need+=(zip)
[[ -x /usr/bin/time ]] || need+=(time)
command -v 7zz >/dev/null || command -v 7z >/dev/null || need+=(7zip)
if [[ ${#need[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing: ${need[*]} (sudo apt-get install -y ${need[*]})" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
sevenzip=$(command -v 7zz || command -v 7z)

if [[ ! -x $corvellan_zip ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --target corvellan-zip
fi

echo "Making the corpora in $corpus ..." >&2
rm -rf "$corpus"
mkdir -p "$corpus/big" "$corpus/tree" "$corpus/out"
python3 "$root/bench/make_corpus.py" "$corpus"

# Every tool reads from the page cache, not some from the disk and some not.
cat "$corpus/big/server.log" > /dev/null
find "$corpus/tree" -type f -exec cat {} + > /dev/null

# Each run is timed ROUNDS times (default 3), the tools taking turns so that drift in the machine's other
# load falls on all of them alike; the table keeps each one's fastest run.
rounds=${ROUNDS:-3}
declare -A best_wall best_row
order=()
run() { # tool corpus-name input-bytes command...
  local tool=$1 name=$2 input=$3
  shift 3
  rm -f "$corpus"/out/*
  # Unwritten pages of the run before must not land on this one (corvellan-zip syncs its archive itself;
  # the others leave that to the system).
  sync
  /usr/bin/time -v -o "$corpus/time.txt" "$@" > /dev/null
  local wall rss seconds out cpu key row
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$corpus/time.txt")
  cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$corpus/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$corpus/time.txt")
  seconds=$(awk -v t="$wall" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; printf "%.2f", s }')
  out=$(cat "$corpus"/out/* | wc -c)
  row=$(printf '%-24s %-6s %8s %8s %8.1f %13s %9.1f' "$tool" "$name" "$seconds" "$cpu" \
    "$(awk -v b="$input" -v s="$seconds" 'BEGIN { print b / 1e6 / s }')" "$out" \
    "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')")
  echo "$row" >&2
  key="$name/$tool"
  if [[ -z ${best_wall[$key]:-} ]]; then
    order+=("$key")
    best_wall[$key]=$seconds
    best_row[$key]=$row
  elif awk -v a="$seconds" -v b="${best_wall[$key]}" 'BEGIN { exit !(a < b) }'; then
    best_wall[$key]=$seconds
    best_row[$key]=$row
  fi
}

big_bytes=$(stat -c %s "$corpus/big/server.log")
tree_bytes=$(find "$corpus/tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
for round in $(seq "$rounds"); do
  echo "Round $round of $rounds" >&2
  for name in big tree; do
    input=$big_bytes
    [[ $name == tree ]] && input=$tree_bytes
    cd "$corpus/$name"
    run "corvellan-zip" "$name" "$input" "$corvellan_zip" "$corpus/out/a.zip" .
    run "corvellan-zip -k" "$name" "$input" "$corvellan_zip" -k bench-password "$corpus/out/a.zip" .
    run "zip -6 -r" "$name" "$input" zip -6 -r -q "$corpus/out/a.zip" .
    run "7z a -tzip -mx=5 -mmt=2" "$name" "$input" "$sevenzip" a -tzip -mx=5 -mmt=2 "$corpus/out/a.zip" .
  done
done
cd "$corpus"
rm -rf "$corpus/out" "$corpus/time.txt"

echo
printf '%-24s %-6s %8s %8s %8s %13s %9s\n' tool corpus seconds "cpu s" MB/s "output bytes" "peak MiB"
for key in "${order[@]}"; do
  printf '%s\n' "${best_row[$key]}"
done
echo
echo "Fastest of $rounds rounds. Input: big $big_bytes bytes in 1 file; tree $tree_bytes bytes in 20000 files;" \
  "$(nproc) cores."
