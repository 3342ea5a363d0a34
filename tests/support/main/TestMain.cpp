// The entry point of every test binary. A test case run alone from its binary, as a developer runs
// one, meets what scripts/test.sh gives the whole run: no display or sound card needed, one software
// GL worker, and the sanitizers' options. What the environment sets itself wins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

// The same options as scripts/test-env.sh exports for the whole run (it says why).
constexpr const char* kAsanOptions = "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
constexpr const char* kLsanOptions = "suppressions=" HALVORN_LSAN_SUPPRESSIONS ":print_suppressions=0";
constexpr const char* kUbsanOptions = "print_stacktrace=1:halt_on_error=1";

}  // namespace

// Read by the sanitizers' runtimes before main; the environment's options override these.
extern "C" const char* __asan_default_options() { return kAsanOptions; }
extern "C" const char* __lsan_default_options() { return kLsanOptions; }
extern "C" const char* __ubsan_default_options() { return kUbsanOptions; }

int main(int argc, char** argv) {
    // Set in the environment too, so that the programs a test starts (the game, the screen saver, a
    // child that faults) run with them as well.
    for (const auto& [name, value] :
         {std::pair{"SDL_VIDEODRIVER", "offscreen"}, std::pair{"SDL_AUDIODRIVER", "dummy"},
          std::pair{"LP_NUM_THREADS", "0"}, std::pair{"ASAN_OPTIONS", kAsanOptions},
          std::pair{"LSAN_OPTIONS", kLsanOptions}, std::pair{"UBSAN_OPTIONS", kUbsanOptions}})
        setenv(name, value, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
