#!/usr/bin/env bash
# Builds the programs and starts RvSim, the simulation build (no unit needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RV_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" --target RvSim
exec "$build/RvSim" "$@"
