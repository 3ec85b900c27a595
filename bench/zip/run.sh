#!/usr/bin/env bash
# Times corvellan-zip against zip -6 and 7-Zip's ZIP writer on two corpora made here: one ~1 GiB
# compressible file and ~20,000 small compressible files in nested folders; on the big file also against
# pigz -6 -p2, which makes no ZIP archive but is the speed to beat for one large file. Prints one table row
# per run: wall seconds, CPU seconds (user + system), throughput over the input, archive bytes and peak
# memory, as /usr/bin/time -v measures. Other load on the machine shows as wall time well above CPU time /
# cores. At the end, each corpus's bytes by the way corvellan-zip compresses them: whole, in one libdeflate
# call (files up to its whole-entry limit), or in libdeflate pieces that the workers share and that are
# joined into one stream (larger files).
#
#   bench/zip/run.sh [CORPUS_DIR] [OTHER_TREE]
#
#   CORPUS_DIR   default /tmp/corvellan-bench; removed and made anew
#   OTHER_TREE   a folder of your own to time as a third corpus ("other"), e.g. documentation and
#                binaries that are not log text; read, never changed
#
# CORVELLAN_BUILD_DIR names the build whose bin/corvellan-zip is timed (default: build/ of this tree).
# CORES, e.g. CORES=2,3, runs every tool under taskset on those cores alone, to stand for a smaller machine.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
corpus=${1:-/tmp/corvellan-bench}
other=${2:-}
if [[ -n $other ]]; then
  [[ -d $other ]] || {
    echo "no such folder: $other" >&2
    exit 2
  }
  other=$(cd "$other" && pwd)
fi
pin=()
[[ -n ${CORES:-} ]] && pin=(taskset -c "$CORES")
build_dir=${CORVELLAN_BUILD_DIR:-$root/build}
corvellan_zip=$build_dir/bin/corvellan-zip

need=()
command -v zip >/dev/null || need+=(zip)
# pigz is only the benchmark's reference, not something Corvellan needs.
command -v pigz >/dev/null || need+=(pigz)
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
names=(big tree)
if [[ -n $other ]]; then
  find "$other" -type f -exec cat {} + > /dev/null
  names+=(other)
fi
# The folder each corpus is packed from.
declare -A folder=([big]=$corpus/big [tree]=$corpus/tree [other]=$other)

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
  /usr/bin/time -v -o "$corpus/time.txt" "${pin[@]}" "$@" > /dev/null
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

declare -A bytes files
for name in "${names[@]}"; do
  bytes[$name]=$(find "${folder[$name]}" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  files[$name]=$(find "${folder[$name]}" -type f | wc -l)
done
for round in $(seq "$rounds"); do
  echo "Round $round of $rounds" >&2
  for name in "${names[@]}"; do
    input=${bytes[$name]}
    cd "${folder[$name]}"
    run "corvellan-zip" "$name" "$input" "$corvellan_zip" "$corpus/out/a.zip" .
    run "corvellan-zip -k" "$name" "$input" "$corvellan_zip" -k bench-password "$corpus/out/a.zip" .
    run "zip -6 -r" "$name" "$input" zip -6 -r -q "$corpus/out/a.zip" .
    run "7z a -tzip -mx=5 -mmt=2" "$name" "$input" "$sevenzip" a -tzip -mx=5 -mmt=2 "$corpus/out/a.zip" .
    if [[ $name == big ]]; then
      run "pigz -6 -p2" "$name" "$input" bash -c 'pigz -6 -p2 -c server.log > "$0"' "$corpus/out/a.gz"
    fi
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
# Speed against the references: their seconds / ours (above 1.00: faster).
for name in "${names[@]}"; do
  for tool in "corvellan-zip" "corvellan-zip -k"; do
    line="$(printf '%-17s %-6s' "$tool" "$name") $(awk -v r="${best_wall[$name/zip -6 -r]}" \
      -v s="${best_wall[$name/$tool]}" 'BEGIN { printf "%.2fx zip -6", r / s }')"
    [[ $name == big ]] && line+=$(awk -v r="${best_wall[$name/pigz -6 -p2]}" -v s="${best_wall[$name/$tool]}" \
      'BEGIN { printf ", %.2fx pigz -6 -p2", r / s }')
    echo "$line"
  done
done
echo
# corvellan-zip compresses a file up to this size whole, a larger one in pieces.
limit=$(sed -n 's/.*WholeEntryLimit = \([0-9]*\) \* 1024 \* 1024;.*/\1/p' "$root/src/zip/ArchiveBuilder.h")
limit_bytes=$((${limit:-0} * 1024 * 1024))
for name in "${names[@]}"; do
  find "${folder[$name]}" -type f -printf '%s\n' | awk -v l="$limit_bytes" -v n="$name" '
    { if ($1 <= l) { wf++; wb += $1 } else { pf++; pb += $1 } }
    END { printf "%-6s whole (<= %d MiB): %d files, %.0f MB; in pieces: %d files, %.0f MB\n",
                 n, l / 1048576, wf, wb / 1e6, pf, pb / 1e6 }'
done
echo
summary="Fastest of $rounds rounds. Input: big ${bytes[big]} bytes in 1 file; tree ${bytes[tree]} bytes in"
summary+=" ${files[tree]} files;"
[[ -n $other ]] && summary+=" other ($other) ${bytes[other]} bytes in ${files[other]} files;"
summary+=" $(nproc) cores"
[[ -n ${CORES:-} ]] && summary+=", every tool pinned to cores $CORES"
echo "$summary."
