// The entry point of every test binary. A test case run alone from its binary, as a developer runs
// one, meets what scripts/test.sh gives the whole run: no display or sound card needed, one software
// GL worker, and the sanitizers' options. What the environment sets itself wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

// Read by the sanitizers' runtimes before main; the same options as scripts/test.sh exports (it says
// why), which override these when set.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HALVORN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

int main(int argc, char** argv) {
    for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "offscreen"}, std::pair{"SDL_AUDIODRIVER", "dummy"},
                                      std::pair{"LP_NUM_THREADS", "0"}})
        setenv(name, value, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
