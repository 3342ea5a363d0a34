#!/usr/bin/env bash
# Builds the test configuration (sanitizers, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

source scripts/build-env.sh

# Sources are kept exactly as .clang-format lays them out.
# Each batch names its own files, so the lines of batches run at once do not mix.
unformatted=$(git ls-files '*.h' '*.cpp' '*.c' |
  xargs -r -n 64 -P "$CMAKE_BUILD_PARALLEL_LEVEL" sh -c \
    'clang-format --dry-run "$@" 2>&1 | grep -o "^[^:]*:[0-9]*:[0-9]*: warning" | cut -d: -f1 | sort -u' sh |
  sort -u || true)
if [ -n "$unformatted" ]; then
  echo "These files differ from what .clang-format makes of them (run clang-format -i on them):" >&2
  echo "$unformatted" >&2
  exit 1
fi

BUILD=${BUILD_DIR:-build/test}
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALVORN_SANITIZE=ON -DHALVORN_WERROR=ON -DHALVORN_TESTS=ON -DHALVORN_BENCH=ON >/dev/null
cmake --build "$BUILD"

# Every bench program must also build with the tests off, as the README's bench command builds them:
# configuring that build checks that no bench links a library only the tests define, without
# compiling the libraries a second time.
BENCH_BUILD=${BENCH_BUILD_DIR:-build/bench-check}
cmake -S . -B "$BENCH_BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALVORN_SANITIZE=ON -DHALVORN_WERROR=ON -DHALVORN_TESTS=OFF -DHALVORN_BENCH=ON >/dev/null

source scripts/test-env.sh
# The tests of a suite share one process (cmake/HalvornSuites.cmake), each writing GoogleTest's report
# here; what they hold says how many test cases the binaries ran.
rm -rf "$BUILD/test-results"
# The tests that play a program on a virtual display keep a player's time limits: they run after the
# others, two at a time, where each has about a core of its own on the smallest machine we build on
# (those with limits of a second, marked to run alone, one at a time).
display_jobs=$(( CMAKE_BUILD_PARALLEL_LEVEL < 2 ? CMAKE_BUILD_PARALLEL_LEVEL : 2 ))
status=0
ctest --test-dir "$BUILD" --output-on-failure -j "$CMAKE_BUILD_PARALLEL_LEVEL" -LE '^display$' "$@" || status=$?
ctest --test-dir "$BUILD" --output-on-failure -j "$display_jobs" -L '^display$' "$@" || status=$?
ran=0 skipped=0 reports=0
if [ -d "$BUILD/test-results" ]; then
  reports=$(find "$BUILD/test-results" -name '*.xml' | wc -l)
  ran=$(find "$BUILD/test-results" -name '*.xml' -exec cat {} + | grep -c '<testcase .*status="run"' || true)
  skipped=$(find "$BUILD/test-results" -name '*.xml' -exec cat {} + | grep -c '<testcase .*result="skipped"' || true)
fi
echo "GoogleTest test cases run: $ran ($skipped of them skipped) in $reports processes"
exit $status
