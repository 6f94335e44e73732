#!/usr/bin/env bash
# Fails when an include runs against the layer order (docs/LAYERS.md): a file
# of a library folder includes only headers of its own folder and of the
# folders below it, and the protocol-and-model library includes no Qt Widgets
# header. Reads src/ and tools/unitsim/; prints every offending line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The folders each library folder may include, itself first.
declare -A allowed=(
  [platform]="platform"
  [shared]="shared platform"
  [device]="device shared platform"
  [forms]="forms device shared platform"
  [mainwin]="mainwin forms device shared platform"
  [charts]="charts forms device shared platform"
  [tuner]="tuner charts forms device shared platform"
  [maintenance]="maintenance tuner charts forms device shared platform"
  [ddeclient]="ddeclient shared platform"
  [transfer]="transfer shared platform"
  [unitsim]="unitsim device shared platform"
  [dlsim]="dlsim platform"
)
# Library folders that must not include Qt Widgets headers.
no_widgets="device"

qt_headers="$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)"
[ -d "$qt_headers/QtWidgets" ] || qt_headers=/usr/include/x86_64-linux-gnu/qt6

fail=0
report() {
  echo "layer check: $1" >&2
  fail=1
}

check_folder() {
  local layer="$1" dir="$2"
  [ -d "$dir" ] || return 0
  local ok=" ${allowed[$layer]} "
  local file line inc target name
  while IFS= read -r file; do
    while IFS= read -r line; do
      inc="${line#*:}"
      if [[ "$inc" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([A-Za-z0-9_]+)/ ]]; then
        target="${BASH_REMATCH[1]}"
        # The download server's stand-in is a library of its own.
        [[ "$inc" =~ \"unitsim/download/ ]] && target=dlsim
        [[ -n "${allowed[$target]+x}" ]] || continue
        [[ "$ok" == *" $target "* ]] ||
          report "${file#"$root"/}:${line%%:*}: $layer includes $target: ${inc#"${inc%%[![:space:]]*}"}"
      elif [[ " $no_widgets " == *" $layer "* &&
              "$inc" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z0-9_]*)\> ]]; then
        name="${BASH_REMATCH[1]}"
        [ -e "$qt_headers/QtWidgets/$name" ] &&
          report "${file#"$root"/}:${line%%:*}: $layer includes the Qt Widgets header <$name>"
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  done < <(find "$dir" -mindepth 1 -path "$root/tools/unitsim/download" -prune -o -type f \
             \( -name '*.h' -o -name '*.cpp' \) -print | sort)
}

for layer in "${!allowed[@]}"; do
  if [ "$layer" = unitsim ]; then
    check_folder "$layer" "$root/tools/unitsim"
  elif [ "$layer" = dlsim ]; then
    check_folder "$layer" "$root/tools/unitsim/download"
  else
    check_folder "$layer" "$root/src/$layer"
  fi
done

if [ "$fail" -ne 0 ]; then
  echo "layer check failed: see docs/LAYERS.md for the order" >&2
  exit 1
fi
echo "layer check: every include follows the layer order"
