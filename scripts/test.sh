#!/usr/bin/env bash
# Builds everything and runs every test (widgets offscreen).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RV_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
# A locale with a decimal comma for the locale-independence tests, built
# into the build folder so that no system locale has to be generated.
if [ ! -d "$build/locale/de_DE.UTF-8" ]; then
  mkdir -p "$build/locale"
  localedef -i de_DE -f UTF-8 "$build/locale/de_DE.UTF-8" || true
fi
cd "$build"
ctest --output-on-failure -j "${RV_JOBS:-$(nproc)}" "$@"
