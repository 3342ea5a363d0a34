#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "platform/win32/base/Win32Time.h"

namespace {

using namespace Halvorn;

constexpr float kNominalFrame = 0.033333335f;  // 1/30 s as a float

// Drives the engine clock: time moves only when the test says so, or by a fixed amount on every
// reading, so that the frame wait can be watched spinning.
class FakeClock {
public:
    explicit FakeClock(std::int64_t startMs = 1000, bool counterReadable = true) : m_ns(startMs * 1'000'000) {
        Platform::TimeSource source;
        source.nanoseconds = [this] {
            m_ns += stepPerReadNs;
            ++reads;
            return m_ns;
        };
        source.counterReadable = counterReadable;
        m_previous = Platform::SetTimeSource(source);
    }
    ~FakeClock() { Platform::SetTimeSource(m_previous); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void AdvanceMs(std::int64_t ms) { m_ns += ms * 1'000'000; }
    void SetMs(std::int64_t ms) { m_ns = ms * 1'000'000; }

    std::int64_t stepPerReadNs = 0;
    std::int64_t reads = 0;

private:
    std::int64_t m_ns;
    Platform::TimeSource m_previous;
};

TEST(Timer, StepIsElapsedTimeTimesSpeedAndStallsCountAsOneFrame) {
    struct Case {
        float speed;
        std::int64_t ms;
        bool highResolution;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 50, true, 0.1f},
        {2.0f, 50, false, 0.1f},
        {2.0f, 150, true, kNominalFrame},  // 0.3 s exceeds 0.2 s
        {1.0f, 200, false, 0.2f},          // exactly 0.2 s still counts in full
        {1.0f, 201, true, kNominalFrame},
        {0.5f, 3, true, 0.0015f},
        {1.0f, 0, true, 0.0f},
        {-1.0f, 50, true, 0.0f},  // a negative speed never runs time backwards
        {1.0f, 86'400'000, false, kNominalFrame},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        TimerManager manager;
        Timer* timer = manager.CreateTimer(c.highResolution, 0.0);
        timer->speed = c.speed;
        clock.AdvanceMs(c.ms);
        timer->Update();
        EXPECT_EQ(timer->time, static_cast<double>(c.expected)) << c.speed << " x " << c.ms << " ms";
    }
}

TEST(Timer, PausedTimerStandsAndResumesWithoutThePause) {
    FakeClock clock;
    TimerManager manager;
    Timer* timer = manager.CreateTimer(true, 1.0);
    clock.AdvanceMs(20);
    timer->Update();
    EXPECT_EQ(timer->time, 1.0 + 0.02f);

    timer->paused = true;
    for (int i = 0; i < 5; ++i) {
        clock.AdvanceMs(100);
        timer->Update();
    }
    EXPECT_EQ(timer->time, 1.0 + 0.02f);

    timer->paused = false;
    clock.AdvanceMs(10);
    timer->Update();
    EXPECT_EQ(timer->time, 1.0 + 0.02f + 0.01f);
}

TEST(Timer, ClockGoingBackAddsNothingAndResynchronises) {
    struct Case {
        std::int64_t startMs, laterMs;
    };
    const Case cases[] = {
        {10'000, 5'000},                            // the clock went back
        {(std::int64_t{1} << 32) - 10, 1LL << 32},  // the millisecond count wrapped
    };
    for (const Case& c : cases) {
        FakeClock clock(c.startMs);
        TimerManager manager;
        Timer* timer = manager.CreateTimer(true, 0.0);
        clock.SetMs(c.laterMs);
        timer->Update();
        EXPECT_EQ(timer->time, 0.0);
        EXPECT_EQ(timer->lastMs, static_cast<std::uint32_t>(c.laterMs));
        clock.AdvanceMs(30);
        timer->Update();
        EXPECT_EQ(timer->time, static_cast<double>(0.03f));
    }
}

TEST(Timer, HighResolutionFallsBackToTheMultimediaTimer) {
    FakeClock clock(5'000, /*counterReadable=*/false);
    EXPECT_EQ(GetTimeMs(true), 5'000u);
    TimerManager manager;
    Timer* timer = manager.CreateTimer(true, 0.0);
    clock.AdvanceMs(50);
    timer->Update();
    EXPECT_EQ(timer->time, static_cast<double>(0.05f));
}

TEST(TimerManager, CreatesOwnsAndDeletesTimers) {
    FakeClock clock;
    TimerManager manager;
    ASSERT_NE(manager.globalTimer, nullptr);
    EXPECT_TRUE(manager.globalTimer->highResolution);
    EXPECT_EQ(manager.timers.size(), 1u);

    manager.defaultSpeed = 3.0f;
    Timer* timer = manager.CreateTimer(false, 2.5);
    EXPECT_EQ(timer->time, 2.5);  // the speed is set only after the start time
    EXPECT_EQ(timer->speed, 3.0f);
    EXPECT_FALSE(timer->paused);
    EXPECT_FALSE(timer->highResolution);
    EXPECT_EQ(manager.timers.size(), 2u);

    Timer stranger;
    manager.DeleteTimer(&stranger);
    manager.DeleteTimer(nullptr);
    EXPECT_EQ(manager.timers.size(), 2u);
    manager.DeleteTimer(timer);
    EXPECT_EQ(manager.timers.size(), 1u);

    manager.CreateTimer(true, 0.0);  // left for the destructor (checked by the leak sanitizer)
}

TEST(TimerManager, FrameWaitsForOneMillisecondOfGlobalTime) {
    FakeClock clock;
    clock.stepPerReadNs = 250'000;  // the clock moves a quarter millisecond per reading
    TimerManager manager;
    manager.Update();
    for (int frame = 0; frame < 3; ++frame) {
        const double before = manager.globalTimer->time;
        const std::int64_t readsBefore = clock.reads;
        manager.Update();
        EXPECT_EQ(manager.frameTime, 0.001f);
        EXPECT_NEAR(manager.globalTimer->time - before, 0.001, 1e-9);
        EXPECT_GE(clock.reads - readsBefore, 3);  // it spun until the millisecond was complete
        EXPECT_EQ(manager.lastGlobalTime, manager.globalTimer->time);
    }
}

TEST(TimerManager, FrameTimeOfAStallIsOneNominalFrame) {
    FakeClock clock;
    TimerManager manager;
    clock.AdvanceMs(150);
    manager.Update();
    EXPECT_EQ(manager.frameTime, 0.15f);
    clock.AdvanceMs(250);
    manager.Update();
    EXPECT_EQ(manager.frameTime, kNominalFrame);
}

TEST(TimerManager, FramesPerSecondCountsTheLastCompletedSecond) {
    FakeClock clock;
    TimerManager manager;
    // Runs frames of the given length; until the last one the previous count stands.
    auto runFrames = [&](int count, std::int64_t ms, std::uint32_t shownBefore) {
        for (int frame = 1; frame <= count; ++frame) {
            clock.AdvanceMs(ms);
            manager.Update();
            if (frame < count) {
                EXPECT_EQ(manager.framesPerSecond, shownBefore) << frame;
            }
        }
    };
    // The seventh frame of 150 ms ends with 1.05 s accumulated: the second is complete and
    // 0.05 s carries over.
    runFrames(7, 150, 0);
    EXPECT_EQ(manager.framesPerSecond, 7u);
    EXPECT_EQ(manager.frameCount, 0u);
    EXPECT_NEAR(manager.fpsAccumulator, 0.05f, 1e-5f);

    // 0.05 + 23 x 0.04 = 0.97 s; the 24th frame completes the second.
    runFrames(24, 40, 7);
    EXPECT_EQ(manager.framesPerSecond, 24u);
}

TEST(TimerManager, GlobalTimeKeepsTakingMillisecondStepsAfterTenHours) {
    FakeClock clock;
    TimerManager manager;
    // Ten hours of running, reached quickly with 100 ms frames: what matters is the size of the
    // global time that the next millisecond is added to.
    clock.stepPerReadNs = 100'000'000;
    for (int frame = 0; frame < 10 * 3600 * 10; ++frame) manager.Update();
    EXPECT_NEAR(manager.globalTimer->time, 36000.0, 0.01);

    // A timer that no longer took the step would leave the frame wait below spinning for ever.
    clock.stepPerReadNs = 0;
    Timer* probe = manager.CreateTimer(true, manager.globalTimer->time);
    const double probeBefore = probe->time;
    clock.AdvanceMs(1);
    probe->Update();
    ASSERT_NEAR(probe->time - probeBefore, 0.001, 1e-9);

    clock.stepPerReadNs = 1'000'000;
    manager.Update();
    for (int frame = 0; frame < 2000; ++frame) {
        const double before = manager.globalTimer->time;
        const std::int64_t readsBefore = clock.reads;
        manager.Update();
        ASSERT_EQ(manager.frameTime, 0.001f) << frame;
        ASSERT_NEAR(manager.globalTimer->time - before, 0.001, 1e-9) << frame;
        ASSERT_EQ(clock.reads - readsBefore, 1) << frame;  // no extra spinning
    }
    EXPECT_NEAR(manager.framesPerSecond, 1000u, 1u);
}

}  // namespace
