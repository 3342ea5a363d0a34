# Sourced by the commands that run the test build's tests (scripts/test.sh, scripts/display-stress.sh),
# from the repository's root: the environment the tests run in.
# llvmpipe starts a worker thread per core in every process; one is enough for our small frames, and
# fewer threads leave LeakSanitizer less to stop at exit on a loaded machine.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# The sanitizer's record of dynamic TLS blocks can hold a bogus range for the GL driver's modules,
# and LeakSanitizer's tracer then faults at exit depending only on the binary's layout; without the
# record LeakSanitizer can only report more, never less.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
