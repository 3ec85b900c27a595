#!/bin/sh
# Times the listing of a 100,000-file tree with incremental state (a first listing in which every file
# is new, then an unchanged second one) against `find` over the same tree, and prints the ratios.
# The listing should stay within 3 times find's time in both cases.
#   BUILD=<build folder> (default build-bench), WORK=<scratch folder in /tmp>, FILES=<count, multiple of 1000>,
#   REPETITIONS=<runs per figure; medians are printed>
set -eu

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$SOURCE/build-bench}
WORK=${WORK:-/tmp/corvellan-listing-bench}
FILES=${FILES:-100000}
REPETITIONS=${REPETITIONS:-3}
TREE=$WORK/tree

cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCORVELLAN_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --target corvellan_bench_listing >/dev/null

# 1,000 folders three levels deep with FILES/1000 files each; made once and kept for later runs.
if [ "$(cat "$WORK/files" 2>/dev/null || true)" != "$FILES" ]; then
    rm -rf "$TREE"
    per_folder=$((FILES / 1000))
    for a in 0 1 2 3 4 5 6 7 8 9; do
        for b in 0 1 2 3 4 5 6 7 8 9; do
            for c in 0 1 2 3 4 5 6 7 8 9; do
                folder=$TREE/Area$a/Proyecto$b/Datos$c
                mkdir -p "$folder"
                (cd "$folder" && seq -f "documento_%05g.txt" 1 "$per_folder" | xargs touch)
            done
        done
    done
    echo "$FILES" >"$WORK/files"
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Once to fill the cache, then the timed runs.
find "$TREE" -type f -printf '%T@ %s %p\n' >/dev/null
find_times=""
i=0
while [ "$i" -lt "$REPETITIONS" ]; do
    start=$(now_ms)
    find "$TREE" -type f -printf '%T@ %s %p\n' >/dev/null
    find_times="$find_times $(($(now_ms) - start))"
    i=$((i + 1))
done
find_ms=$(echo $find_times | tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

set -- $("$BUILD/bench/corvellan_bench_listing" "$TREE" "$REPETITIONS")
first_ms=$1
second_ms=$2
listed=$3

awk -v f="$find_ms" -v a="$first_ms" -v b="$second_ms" -v n="$listed" 'BEGIN {
    if (f < 1) f = 1
    printf "files listed:                 %d\n", n
    printf "find -type f -printf:         %d ms\n", f
    printf "first listing (all new):      %d ms  ratio %.2f\n", a, a / f
    printf "second listing (unchanged):   %d ms  ratio %.2f\n", b, b / f
}'
