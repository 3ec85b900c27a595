#!/usr/bin/env bash
# Installs what is missing, builds, and starts Corvellan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DCORVELLAN_BUILD_TESTS=OFF
build_dir=${CORVELLAN_BUILD_DIR:-$root/build}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
  echo "No display: start Corvellan from a desktop session (or run it under xvfb-run)." >&2
  exit 1
fi
exec "$build_dir/bin/Corvellan" "$@"
