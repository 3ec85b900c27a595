#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format 14 makes of it. The version is
# pinned because each release formats a little differently: a newer one would fail files nobody touched.
# With --fix it rewrites the files instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${CLANG_FORMAT:-clang-format-14}
if ! "$tool" --version | grep -q 'version 14\.'; then
  echo "check-format: $tool is not clang-format 14" >&2
  exit 2
fi
cd "$root"
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  "$tool" -i "${files[@]}"
else
  "$tool" --dry-run --Werror "${files[@]}"
fi
