#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; then the unit tests once more, built
# with AddressSanitizer and UndefinedBehaviorSanitizer (that build runs beside the suite, at the lowest
# priority, so it takes only the time the suite leaves idle).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The benchmarks are built too (not run): they drive the engine's ports, which change, and a benchmark
# that no longer builds is found here rather than on the day its figures are needed.
"$root/scripts/build.sh" -DCORVELLAN_BUILD_TESTS=ON -DCORVELLAN_WERROR=ON -DCORVELLAN_BUILD_BENCH=ON
build_dir=${CORVELLAN_BUILD_DIR:-$root/build}
sanitized_dir=$build_dir-sanitized

(cmake -S "$root" -B "$sanitized_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVELLAN_BUILD_TESTS=ON \
   -DCORVELLAN_WERROR=ON -DCORVELLAN_SANITIZE=ON >/dev/null &&
 nice -n 19 cmake --build "$sanitized_dir" --target corvellan_unit_tests --parallel 2) \
  >"$sanitized_dir.log" 2>&1 &
sanitized_build=$!

status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel 2 || status=$?

if ! wait "$sanitized_build"; then
  tail -n 50 "$sanitized_dir.log"
  echo "the sanitizer build failed" >&2
  exit 1
fi
echo "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer:"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$sanitized_dir/tests/corvellan_unit_tests" --gtest_brief=1 || status=$?
exit "$status"
