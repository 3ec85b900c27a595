# Sourced by the bench scripts: their shared settings and the one backup run they time.
#
# CORPUS_DIR is the script's first argument (default /tmp/corvellan-bench); BUILD names the build folder
# (default build-bench); ROUNDS the rounds of each measurement (default 3, fastest kept).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=${1:-/tmp/corvellan-bench}
build=${BUILD:-$root/build-bench}
rounds=${ROUNDS:-3}

# Configures the bench build and builds the given targets.
build_bench_targets() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLAN_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

# One timed backup run in a fresh installation under SCRATCH; prints its milliseconds.
#   bench_backup_run SCRATCH SOURCE [verify|noverify]
bench_backup_run() {
  local scratch=$1
  shift
  rm -rf "$scratch" && mkdir -p "$scratch/work" "$scratch/destino"
  cp "$build/bin/Corvellan_base.dll" "$scratch/work/"
  printf '[Software\\Varnholt\\Corvellan]\nDirectorioTrabajo=%s\nValorDebug=0\n' "$scratch/work" >"$scratch/hklm.ini"
  sync
  CORVELLAN_HKLM=$scratch/hklm.ini CORVELLAN_HKCU=$scratch/hkcu.ini \
    "$build/bench/corvellan_bench_run" "$scratch/work" "$1" "$scratch/destino" "${@:2}"
}
