/*
 * These tests drive SceneTimerManager through the engine's TimerManager, whose frameTime is the
 * step Advance applies to every timer. A timer's duration is either the given value or drawn once
 * from the engine's random generator between the duration and the minimum, and only a draw moves
 * the seed. A timer becomes visible to IsTimer once its elapsed time reaches its duration, and it
 * stays visible until RemoveExpired runs after the scripts. LoadState swaps the whole timer set
 * for the saved one, keeping each timer's elapsed time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Random.h"
#include "engine/core/time/TimerManager.h"
#include "scenetools/timers/SceneTimerManager.h"
#include "scenetools/timers/SceneTimerManagerState.h"

namespace {

using Halvorn::TimerManager;
using SceneTools::SceneTimerManager;
using SceneTools::SceneTimerManagerState;

class SceneTimerManagerTest : public ::testing::Test {
protected:
    // Each test installs a fresh TimerManager, so frameTime never leaks from one test into the
    // next.
    void SetUp() override { TimerManager::Instance(new TimerManager()); }

    // One scene frame of the given length, as the scene player runs it: advance, then the scripts ask.
    static void Frame(SceneTimerManager& timers, float seconds) {
        TimerManager::Instance()->frameTime = seconds;
        timers.Advance();
    }

    static float Duration(const SceneTimerManager& timers, const std::string& name) {
        return timers.GetTimers().at(name)->duration;
    }
};

TEST_F(SceneTimerManagerTest, DurationsAreFixedOrDrawnFromTheEngineGenerator) {
    const struct {
        float duration, minimum;
        bool drawn;
    } cases[] = {{5, 0, false}, {5, 5, false}, {5, 5.00005f, false}, {5, 2, true}, {2, 5, true}, {5, 0.00005f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << ", " << c.minimum);
        Halvorn::randomSeed = 1234;
        SceneTimerManager timers;
        timers.CreateTimer("t", c.duration, c.minimum);
        if (!c.drawn) {
            EXPECT_EQ(Duration(timers, "t"), c.duration);
            EXPECT_EQ(Halvorn::randomSeed, 1234u);  // nothing drawn
            continue;
        }
        // One step of the engine's generator from the seed.
        const std::uint32_t state = 1234u * 1664525u + 1013904223u;
        const float unit = static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
        EXPECT_EQ(Halvorn::randomSeed, state);
        EXPECT_FLOAT_EQ(Duration(timers, "t"), c.duration + (c.minimum - c.duration) * unit);
        EXPECT_GE(Duration(timers, "t"), 2.0f);
        EXPECT_LE(Duration(timers, "t"), 5.0f);
    }
}

// "zero" expires at the first advance, and "five" after ten 0.5 steps. After that, overshoot
// counts the time past the duration: exactly 0 at 5.0 and 0.25 one quarter step later.
TEST_F(SceneTimerManagerTest, TimersRunOutByTheEngineFrameTimeAndStayUntilRemoved) {
    SceneTimerManager timers;
    timers.CreateTimer("five", 5, 0);
    timers.CreateTimer("zero", 0, 0);
    EXPECT_FALSE(timers.IsTimer("never"));

    Frame(timers, 0.5f);
    EXPECT_TRUE(timers.IsTimer("zero"));
    EXPECT_FALSE(timers.IsTimer("five"));
    // A run-out timer is seen until the clean-up after the scripts.
    Frame(timers, 0.5f);
    EXPECT_TRUE(timers.IsTimer("zero"));
    timers.RemoveExpired();
    EXPECT_FALSE(timers.IsTimer("zero"));
    EXPECT_EQ(timers.GetTimers().count("zero"), 0u);

    // Seven more steps bring "five" to 4.5 in all, just short of its 5.
    for (int i = 0; i < 7; ++i) Frame(timers, 0.5f);
    EXPECT_FALSE(timers.IsTimer("five"));  // 4.5 seconds
    Frame(timers, 0.5f);
    EXPECT_TRUE(timers.IsTimer("five"));
    EXPECT_FLOAT_EQ(timers.GetTimers().at("five")->overshoot, 0.0f);
    Frame(timers, 0.25f);
    EXPECT_FLOAT_EQ(timers.GetTimers().at("five")->overshoot, 0.25f);

    // Creating a timer again starts it afresh.
    timers.CreateTimer("five", 5, 0);
    EXPECT_FALSE(timers.IsTimer("five"));
    EXPECT_EQ(timers.GetTimers().at("five")->elapsed, 0.0f);
}

// A zero-length timer is not seen in the frame that makes it, and the clean-up of that frame keeps
// it. It is seen after its first advance, even one of 0 seconds, and removed by the next clean-up.
TEST_F(SceneTimerManagerTest, ATimerOfNoDurationRunsOutAtItsFirstAdvanceEvenOfNoTime) {
    const float steps[] = {0.0f, 0.02f};
    for (const float step : steps) {
        SCOPED_TRACE(step);
        SceneTimerManager timers;
        timers.CreateTimer("now", 0, 0);
        EXPECT_FALSE(timers.IsTimer("now")) << "not before the scripts of the next frame";
        timers.RemoveExpired();
        ASSERT_EQ(timers.GetTimers().count("now"), 1u) << "kept by the clean-up of the frame that made it";
        Frame(timers, step);
        EXPECT_TRUE(timers.IsTimer("now"));
        timers.RemoveExpired();
        EXPECT_EQ(timers.GetTimers().count("now"), 0u);
    }
}

TEST_F(SceneTimerManagerTest, LoadStateReplacesEveryTimer) {
    SceneTimerManager timers;
    timers.CreateTimer("old", 1, 0);
    SceneTimerManagerState state;
    // The fields are name, duration and elapsed. "b" stands at 1 of 3 (overshoot 1 − 3 = −2),
    // while "a" at 2 of 2 is already expired.
    state.timers.push_back(std::make_unique<SceneTools::SceneTimerState>(SceneTools::SceneTimerState{"b", 3, 1}));
    state.timers.push_back(std::make_unique<SceneTools::SceneTimerState>(SceneTools::SceneTimerState{"a", 2, 2}));
    timers.LoadState(state);
    ASSERT_EQ(timers.GetTimers().size(), 2u);
    EXPECT_EQ(timers.GetTimers().count("old"), 0u);
    EXPECT_TRUE(timers.IsTimer("a"));
    EXPECT_FALSE(timers.IsTimer("b"));
    EXPECT_EQ(timers.GetTimers().at("b")->elapsed, 1.0f);
    EXPECT_EQ(timers.GetTimers().at("b")->overshoot, -2.0f);
    // A 2-second step brings "b" to 3 of 3, so it expires.
    Frame(timers, 2.0f);
    EXPECT_TRUE(timers.IsTimer("b"));

    // A timer of no duration saved before its first advance is still seen once.
    state.timers.clear();
    state.timers.push_back(std::make_unique<SceneTools::SceneTimerState>(SceneTools::SceneTimerState{"now", 0, 0}));
    timers.LoadState(state);
    timers.RemoveExpired();
    Frame(timers, 0.02f);
    EXPECT_TRUE(timers.IsTimer("now"));
}

}  // namespace
