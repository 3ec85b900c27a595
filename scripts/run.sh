#!/usr/bin/env bash
# Installs what is missing, builds, and starts Corvellan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DCORVELLAN_BUILD_TESTS=OFF
build_dir=${CORVELLAN_BUILD_DIR:-$root/build}
# The desktop program is not part of this build yet: the service program runs in this terminal
# instead (Ctrl+C stops it).
echo "Starting the service program CorvellanSvc in the foreground (the desktop program is not built yet)."
exec "$build_dir/bin/CorvellanSvc" /FOREGROUND
