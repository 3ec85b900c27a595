#!/usr/bin/env bash
# Times one backup run to a local folder with and without reading the delivered copy back, on the
# ~20,000-file tree and on the ~1 GiB file. The target is at most 15 % more with the read-back.
#
#   bench/run/verify.sh [CORPUS_DIR]  (default /tmp/corvellan-bench; its corpora are made when missing)
#
# BUILD names the build folder (default build-bench); ROUNDS the runs of each (default 3, fastest kept).
set -euo pipefail

source "$(dirname "$0")/../common.sh"
build_bench_targets corvellan_bench_run corvellan_template

for part in tree big; do
  if [[ ! -e $corpus/$part ]]; then
    echo "Making the $part corpus in $corpus ..." >&2
    mkdir -p "$corpus/big"
    python3 "$root/bench/make_corpus.py" "$corpus" "$part"
  fi
done
scratch=$corpus/verify-bench

backup_run() { # SOURCE verify|noverify
  bench_backup_run "$scratch" "$1" "$2"
}

for part in tree big; do
  source_dir=$corpus/$part
  find "$source_dir" -type f -exec cat {} + >/dev/null
  best_plain=
  best_verified=
  for round in $(seq "$rounds"); do
    plain=$(backup_run "$source_dir" noverify)
    verified=$(backup_run "$source_dir" verify)
    echo "$part round $round: without read-back ${plain} ms, with read-back ${verified} ms" >&2
    [[ -z $best_plain || $plain -lt $best_plain ]] && best_plain=$plain
    [[ -z $best_verified || $verified -lt $best_verified ]] && best_verified=$verified
  done
  awk -v p="$best_plain" -v v="$best_verified" -v n="$part" 'BEGIN {
    printf "%-5s without read-back %6d ms, with read-back %6d ms  (%+.1f %%)\n", n, p, v, (v - p) * 100 / p
  }'
done
rm -rf "$scratch"
