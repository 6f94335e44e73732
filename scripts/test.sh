#!/usr/bin/env bash
# Builds everything and runs every test (widgets offscreen).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RV_BUILD_DIR:-$root/build}"
# Includes against the layer order fail at once (docs/LAYERS.md).
"$root/scripts/check-layers.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "${RV_JOBS:-$(nproc)}" "$@"
