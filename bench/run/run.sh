#!/usr/bin/env bash
# Times one backup run of the ~20,000-file tree to a local folder against what it is made of at least:
# corvellan-zip over the same files plus cp of the archive into a folder. The run's own work (listing,
# catalogue, log files, retention) is the difference; the target is less than 15 % of the baseline.
#
#   bench/run/run.sh [CORPUS_DIR]     (default /tmp/corvellan-bench; its tree is made when missing)
#
# BUILD names the build folder (default build-bench); ROUNDS the runs of each (default 3, fastest kept).
set -euo pipefail

source "$(dirname "$0")/../common.sh"
build_bench_targets corvellan_bench_run corvellan-zip corvellan_template

if [[ ! -d $corpus/tree ]]; then
  echo "Making the tree in $corpus ..." >&2
  mkdir -p "$corpus"
  python3 "$root/bench/make_corpus.py" "$corpus" tree
fi
tree=$corpus/tree
scratch=$corpus/run-bench
files=$(find "$tree" -type f | wc -l)
bytes=$(find "$tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
find "$tree" -type f -exec cat {} + >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }

baseline() {
  rm -rf "$scratch" && mkdir -p "$scratch/out/copy"
  sync
  local start
  start=$(now_ms)
  (cd "$tree" && "$build/bin/corvellan-zip" "$scratch/out/copia.zip" . >/dev/null)
  cp "$scratch/out/copia.zip" "$scratch/out/copy/"
  echo $(($(now_ms) - start))
}

backup_run() {
  bench_backup_run "$scratch" "$tree"
}

best_base=
best_run=
for round in $(seq "$rounds"); do
  base=$(baseline)
  run=$(backup_run)
  echo "round $round: corvellan-zip + cp ${base} ms, backup run ${run} ms" >&2
  [[ -z $best_base || $base -lt $best_base ]] && best_base=$base
  [[ -z $best_run || $run -lt $best_run ]] && best_run=$run
done
rm -rf "$scratch"

awk -v b="$best_base" -v r="$best_run" -v n="$files" -v s="$bytes" 'BEGIN {
  printf "tree: %d files, %d bytes\n", n, s
  printf "corvellan-zip + cp:  %d ms\n", b
  printf "backup run:          %d ms  (overhead %+.1f %%)\n", r, (r - b) * 100 / b
}'
