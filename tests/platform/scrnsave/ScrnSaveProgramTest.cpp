// The library's entry, window and message loop, seen from a screen saver over it (program/) that
// reports what its callbacks see. These run with SDL's offscreen driver.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scrnsave/ScrnSave.h"
#include "tests/platform/scrnsave/SaverProcess.h"

namespace {

using ScrnSaveTest::ChildProcess;
using ScrnSaveTest::SaverProgram;

// Limits for a child under the sanitizers on a busy machine; a working saver takes a fraction.
constexpr int kLimitMs = 30'000;

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<long> TimerTimes(const std::vector<std::string>& lines) {
    std::vector<long> times;
    for (const std::string& l : lines)
        if (l.rfind("timer ", 0) == 0) times.push_back(std::stol(l.substr(6)));
    return times;
}

TEST(ScreenSaverProgram, ConfiguresWithoutAWindowAndExitsZero) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{}, {"/c"}, {"/c:123"}}) {
        ChildProcess saver(SaverProgram(), arguments, {});
        ASSERT_TRUE(saver.Started());
        const std::vector<std::string> lines = saver.ReadRest(kLimitMs);
        EXPECT_EQ(lines, (std::vector<std::string>{"classes", "configure"})) << ::testing::PrintToString(arguments);
        EXPECT_EQ(saver.Wait(kLimitMs), 0);
    }
}

TEST(ScreenSaverProgram, BadCommandLinesAndPasswordsExitOne) {
    const std::vector<std::vector<std::string>> cases = {{"/p", "12x"}, {"-window-id", "0"}, {"/q"}, {"/a", "5"}};
    for (const std::vector<std::string>& arguments : cases) {
        ChildProcess saver(SaverProgram(), arguments, {});
        ASSERT_TRUE(saver.Started());
        EXPECT_TRUE(saver.ReadRest(kLimitMs).empty()) << ::testing::PrintToString(arguments);
        EXPECT_EQ(saver.Wait(kLimitMs), 1) << ::testing::PrintToString(arguments);
    }
}

// Over 0.5 s of the test clock, one WM_TIMER about every 10 ms and never a second one waiting.
TEST(ScreenSaverProgram, RunsItsTimerAndClosesOnInput) {
    struct InputCase {
        const char* input;
        bool closes;
    };
    for (const InputCase& c :
         {InputCase{"key", true}, InputCase{"button", true}, InputCase{"move:40", true}, InputCase{"move:2", false}}) {
        ChildProcess saver(SaverProgram(), {"/s"}, {{"SAVER_TEST_CLOCK", "ticking"}, {"SAVER_TEST_INPUT", c.input}});
        ASSERT_TRUE(saver.Started());
        const auto upToInput = saver.ReadUntil("input", kLimitMs);
        ASSERT_TRUE(upToInput.has_value()) << c.input;
        ASSERT_FALSE(upToInput->empty());
        EXPECT_EQ(upToInput->front(), "create 1 0") << c.input;
        EXPECT_FALSE(Has(*upToInput, "pending")) << Joined(*upToInput);
        const std::vector<long> times = TimerTimes(*upToInput);
        ASSERT_GE(times.size(), 40u) << Joined(*upToInput);
        EXPECT_LE(times.size(), 51u) << Joined(*upToInput);
        EXPECT_GE(times.front(), 10);
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 10) << Joined(*upToInput);

        if (c.closes) {
            const auto rest = saver.ReadUntil("destroy", kLimitMs);
            ASSERT_TRUE(rest.has_value()) << c.input;
            EXPECT_FALSE(Has(*rest, "survived")) << c.input;
        } else {
            ASSERT_TRUE(saver.ReadUntil("survived", kLimitMs).has_value()) << c.input;
            kill(saver.Pid(), SIGTERM);
            EXPECT_TRUE(saver.ReadUntil("destroy", kLimitMs).has_value());
        }
        EXPECT_EQ(saver.Wait(kLimitMs), 0) << c.input;
    }
}

TEST(ScreenSaverProgram, EndsThroughItsWindowOnSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        // The real clock: the loop waits for the timer instead of running through the test clock.
        ChildProcess saver(SaverProgram(), {"/s"}, {});
        ASSERT_TRUE(saver.Started());
        ASSERT_TRUE(saver.ReadUntil("timer", kLimitMs).has_value());
        kill(saver.Pid(), signal);
        const auto rest = saver.ReadUntil("destroy", kLimitMs);
        ASSERT_TRUE(rest.has_value()) << signal;
        EXPECT_EQ(saver.Wait(kLimitMs), 0) << signal;
    }
}

}  // namespace
