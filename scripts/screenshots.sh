#!/usr/bin/env bash
# Renders the desktop program's windows under Xvfb in Spanish and English into docs/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${CORVELLAN_BUILD_DIR:-$root/build}
cmake --build "$build_dir" --target corvellan_screenshots >/dev/null
out=${1:-$root/docs/screenshots}
mkdir -p "$out"
for language in es en; do
  CORVELLAN_SCREENSHOTS_DIR=$out CORVELLAN_LANGUAGE=$language QT_QPA_PLATFORM=xcb \
    LANG=$([[ $language == es ]] && echo es_ES.UTF-8 || echo en_US.UTF-8) \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build_dir/tests/corvellan_screenshots"
done
ls "$out"
