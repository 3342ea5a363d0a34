#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs one of them for a while:
#
#   bash scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
#
# NAME is a harness, fuzz/NAME_fuzz.cpp; without arguments the harnesses are listed. The run starts
# from build/fuzz/corpus/NAME, which keeps what earlier runs found, with the harness's seeds and saved
# crash inputs copied in. An input that crashes is written to build/fuzz/artifacts/NAME/; once its
# fault is mended, copy it to fuzz/crashes/NAME/ so that the test build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

harnesses() { ls fuzz/*_fuzz.cpp | sed 's|fuzz/\(.*\)_fuzz.cpp|\1|'; }
if [ $# -lt 2 ] || [ ! -f "fuzz/$1_fuzz.cpp" ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: bash scripts/fuzz.sh NAME SECONDS [libFuzzer options...]; NAME is one of:" >&2
  harnesses | sed 's/^/  /' >&2
  exit 2
fi
name=$1
seconds=$2
shift 2

# Debian 12's clang is clang 14; libFuzzer and the sanitizer runtimes come with its compiler-rt, and
# llvm-symbolizer (in llvm-14) puts file names and lines into the reports.
bash scripts/install-deps.sh clang libclang-rt-14-dev llvm-14

source scripts/build-env.sh
BUILD=build/fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORN_FUZZ=ON -DHALVORN_TESTS=OFF -DHALVORN_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "${name}_fuzz"

corpus="$BUILD/corpus/$name"
artifacts="$BUILD/artifacts/$name"
mkdir -p "$corpus" "$artifacts"
find "fuzz/seeds/$name" "fuzz/crashes/$name" -type f ! -name '.gitkeep' -exec cp {} "$corpus/" \; 2>/dev/null || true

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$BUILD/logs/$name.log"
mkdir -p "$(dirname "$log")"
status=0
"$BUILD/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" 2>&1 | tee "$log" || status=$?

echo
echo "Log: $log"
echo "Corpus: $corpus ($(ls "$corpus" | wc -l) inputs)"
if [ -n "$(ls -A "$artifacts")" ]; then
  echo "Inputs that crashed, hung or leaked (replay one with $BUILD/fuzz/${name}_fuzz FILE):"
  ls -t "$artifacts" | sed "s|^|  $artifacts/|"
fi
exit "$status"
