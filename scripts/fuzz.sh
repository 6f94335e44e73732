#!/usr/bin/env bash
# Runs one fuzz campaign: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#
# Builds the targets with clang, libFuzzer, AddressSanitizer and UBSan into
# build-fuzz/ (or $RV_FUZZ_BUILD_DIR), installing clang first when it is
# missing, and fuzzes TARGET (a name of fuzz/<name>_fuzz.cpp) for SECONDS.
# The corpus grows in build-fuzz/corpus/TARGET, seeded from fuzz/corpus/TARGET;
# a crash is written to build-fuzz/crashes/TARGET/: copy it to
# fuzz/regressions/TARGET/ once the fault is mended, so that the replay test
# keeps it. With TARGET "list" prints the targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RV_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target="${1:-}"
seconds="${2:-60}"
if [ -z "$target" ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
if [ "$target" = list ]; then
  for f in "$root"/fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done
  exit 0
fi
if [ ! -f "$root/fuzz/${target}_fuzz.cpp" ]; then
  echo "no fuzz target $target (try: $0 list)" >&2
  exit 2
fi
shift 2 || shift $#

# clang and its runtime libraries only for fuzzing: the normal build stays lean.
if ! command -v clang++ >/dev/null || ! echo 'int main(){}' | clang++ -x c++ -fsanitize=fuzzer-no-link,address - -o /dev/null 2>/dev/null; then
  RV_EXTRA_PACKAGES="clang libclang-rt-dev" "$root/scripts/setup.sh"
else
  "$root/scripts/setup.sh"
fi

if [ ! -f "$build/build.ninja" ]; then
  san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRV_LIBFUZZER=ON \
    -DCMAKE_CXX_FLAGS="$san -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$san"
fi
cmake --build "$build" -j "${RV_JOBS:-4}" --target "fuzz_$target"

corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"
seeds=()
for d in "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"; do
  [ -d "$d" ] && seeds+=("$d")
done
export QT_QPA_PLATFORM=offscreen
# Leaks of system libraries the window targets load are not reported.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The campaign's summary (exec/s, inputs run) is libFuzzer's last lines.
"$build/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$@"
