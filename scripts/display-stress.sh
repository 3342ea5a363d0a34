#!/usr/bin/env bash
# Runs the display tests (ctest -L '^display$', two at a time as scripts/test.sh runs them) again and
# again on two pinned cores while a load keeps other cores busy, and counts the runs that failed:
#
#   bash scripts/display-stress.sh [RUNS] [ctest arguments...]
#
#   RUNS         how many runs, 5 by default;
#   TEST_CORES   the cores the tests run on (a taskset list), "0,1" by default;
#   LOAD_CORES   the cores kept busy (a taskset list), every other core by default; "none" for no load.
#                The load is stress-ng, a CPU worker per load core at the lowest priority (nice 19),
#                so that other work on a shared machine keeps its share of those cores.
#
# Extra arguments go to ctest: "-R DemoSaver" runs the screen saver's tests alone. The tests are those of
# the test build that scripts/test.sh makes (BUILD_DIR, build/test by default), brought up to date
# first. Each run's output is kept in $BUILD_DIR/display-stress/cores-TEST_CORES/run-N.log, so that runs
# on other cores may go on at the same time.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
BUILD=${BUILD_DIR:-build/test}
if [ ! -f "$BUILD/CTestTestfile.cmake" ]; then
  echo "No test build in $BUILD: run scripts/test.sh once first" >&2
  exit 2
fi
bash scripts/install-deps.sh stress-ng
source scripts/build-env.sh
cmake --build "$BUILD"
source scripts/test-env.sh

cores=$(nproc --all)
test_cores=${TEST_CORES:-0,1}
# The cores of a taskset list, one a line.
expand() {
  local part
  for part in ${1//,/ }; do
    if [[ "$part" == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
if [ -z "${LOAD_CORES:-}" ]; then
  LOAD_CORES=$(seq 0 $((cores - 1)) | grep -vxF -f <(expand "$test_cores") | paste -sd, || true)
fi
load_pid=
stop_load() { if [ -n "$load_pid" ]; then kill "$load_pid" 2>/dev/null || true; wait "$load_pid" 2>/dev/null || true; fi; }
trap stop_load EXIT
load="none"
if [ "$LOAD_CORES" != "none" ] && [ -n "$LOAD_CORES" ]; then
  workers=$(expand "$LOAD_CORES" | wc -l)
  # A time limit of its own, should this script be killed before it can stop the load.
  nice -n 19 stress-ng --cpu "$workers" --taskset "$LOAD_CORES" --timeout "$((runs * 900))s" --quiet &
  load_pid=$!
  load="stress-ng, $workers CPU workers on cores $LOAD_CORES at nice 19"
fi
echo "Display tests on cores $test_cores, $runs runs; load: $load"

logs="$BUILD/display-stress/cores-$test_cores"
rm -rf "$logs"
mkdir -p "$logs"
failed_runs=0
failed_tests=0
for run in $(seq 1 "$runs"); do
  start=$(date +%s)
  status=0
  taskset -c "$test_cores" ctest --test-dir "$BUILD" --output-on-failure -j 2 -L '^display$' "$@" \
    >"$logs/run-$run.log" 2>&1 || status=$?
  summary=$(grep -E 'tests passed, [0-9]+ tests failed' "$logs/run-$run.log" || echo "no summary (ctest: $status)")
  echo "run $run: $summary, $(($(date +%s) - start)) s"
  if [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    failing=$(grep -E '^[[:space:]]+[0-9]+ - .* \(' "$logs/run-$run.log" || true)
    failed_tests=$((failed_tests + $(printf '%s' "$failing" | grep -c . || true)))
    printf '%s\n' "$failing" | sed 's/^[[:space:]]*/  /'
  fi
done
echo "Display stress: $runs runs, $failed_runs with a failure ($failed_tests failed tests); load: $load"
[ "$failed_runs" -eq 0 ]
