// Frame animation: the frames and blend that times, ranges, loops and modes give, the repair of
// times that could never wrap, the state block, and the random start time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/math/Random.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::AnimationControl;

class AnimationControlTest : public ::testing::Test {
protected:
    // Each test gets a fresh timer manager, whose frame time Run sets.
    void SetUp() override { Halvorn::TimerManager::Instance(new Halvorn::TimerManager); }
    // Updates the control `count` times, each after a frame of `seconds`.
    static void Run(AnimationControl& control, int count, float seconds) {
        // Update advances time by speed times this frame time. For example, 17 updates of 0.05 s
        // at speed 10 reach 8.5.
        Halvorn::TimerManager::Instance()->frameTime = seconds;
        for (int i = 0; i < count; ++i) control.Update();
    }
};

TEST_F(AnimationControlTest, TimesRangesAndLoopModesGiveTheFramesAndBlend) {
    struct Case {
        const char* name;
        // Speed is in frames per second. Time, current, next, factor, playing and finished are the
        // expected results after `updates` steps of `step` seconds.
        std::uint32_t frameCount, mode;
        bool hasRange;  // else the whole animation
        std::uint32_t first, last;
        bool loop;
        float speed, startTime;
        int updates;
        float step;
        float time;
        std::uint32_t current, next;
        float factor;
        bool playing, finished;
    };
    // Mode 0 loops over 9 frame steps, so 18 x 0.05 x 10 = 9.0 wraps to 0. Mode 1 also blends
    // frame 9 into frame 0 and wraps at 10. The backwards range counts down from frame 4: 4 - 1.25
    // = 2.75, giving frames 2 and 3 with factor 0.75. Speed 100 over 0.1 s asks for 10 frames,
    // past the 3-frame span of 3..6, so time stops at 3 on frame 6. In range 5..9, time 2 gives
    // frame 7.
    const Case cases[] = {
        {"looping mode 0 before its last frame", 10, 0, false, 0, 0, true, 10, 0, 17, 0.05f, 8.5f, 8, 9, 0.5f, true,
         false},
        {"looping mode 0 wraps on reaching frame 9", 10, 0, false, 0, 0, true, 10, 0, 18, 0.05f, 0.0f, 0, 1, 0.0f, true,
         false},
        {"looping mode 0 after the wrap", 10, 0, false, 0, 0, true, 10, 0, 19, 0.05f, 0.5f, 0, 1, 0.5f, true, false},
        {"looping mode 1 blends its last frame into frame 0", 10, 1, false, 0, 0, true, 10, 0, 19, 0.05f, 9.5f, 9, 0,
         0.5f, true, false},
        {"looping mode 1 wraps one frame later", 10, 1, false, 0, 0, true, 10, 0, 20, 0.05f, 0.0f, 0, 1, 0.0f, true,
         false},
        {"backwards range", 10, 0, true, 4, 0, false, 0, 1.25f, 1, 0.05f, 1.25f, 2, 3, 0.75f, false, false},
        {"range that does not loop stops at its end", 10, 0, true, 3, 6, false, 100, 0, 1, 0.1f, 3.0f, 6, 6, 0.0f,
         false, true},
        {"a range inside the animation", 20, 0, true, 5, 9, true, 4, 0, 1, 0.5f, 2.0f, 7, 8, 0.0f, true, false},
        {"speed below the threshold never advances", 10, 0, false, 0, 0, true, 0.00005f, 0, 5, 1.0f, 0.0f, 0, 1, 0.0f,
         true, false},
        {"a looping single frame finishes at once", 10, 0, true, 3, 3, true, 10, 0, 1, 0.05f, 0.0f, 3, 3, 0.0f, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationControl control(c.frameCount, c.mode);
        if (c.hasRange) {
            // The range id 7 is arbitrary; it only has to match the one selected next.
            control.AddRange(7, c.first, c.last);
            control.range = 7;
        }
        control.loop = c.loop;
        control.speed = c.speed;
        control.time = c.startTime;
        // Playing follows speed, so the speed-0 backwards case only evaluates the frames at its
        // start time without advancing.
        control.playing = c.speed > 0;
        Run(control, c.updates, c.step);
        EXPECT_FLOAT_EQ(control.time, c.time);
        EXPECT_EQ(control.currentFrame, c.current);
        EXPECT_EQ(control.nextFrame, c.next);
        EXPECT_FLOAT_EQ(control.blendFactor, c.factor);
        EXPECT_EQ(control.playing, c.playing);
        EXPECT_EQ(control.finished, c.finished);
    }
}

TEST_F(AnimationControlTest, FlagsThatShapeTheStep) {
    AnimationControl limited(10, 0);
    // With limitStep, 1000 frames asked for in one second are cut to a single frame, so time
    // reaches 1.0.
    limited.limitStep = true;
    limited.loop = true;
    limited.speed = 1000;
    limited.playing = true;
    Run(limited, 1, 1.0f);
    EXPECT_FLOAT_EQ(limited.time, 1.0f) << "one frame at most";

    AnimationControl paused(10, 0);
    paused.speed = 10;
    // Paused holds the time even though playing is set.
    paused.playing = paused.paused = true;
    Run(paused, 3, 0.05f);
    EXPECT_FLOAT_EQ(paused.time, 0.0f);

    AnimationControl unblended(10, 0);
    unblended.time = 2.5f;
    // A zero frame time leaves time at 2.5, so the update only derives frame 2 with factor 0.5.
    Run(unblended, 1, 0.0f);
    EXPECT_EQ(unblended.currentFrame, 2u);
    EXPECT_FLOAT_EQ(unblended.blendFactor, 0.5f);
    // With blending off, the factor drops to 0 while the frame stays.
    unblended.blend = false;
    Run(unblended, 1, 0.0f);
    EXPECT_FLOAT_EQ(unblended.blendFactor, 0.0f);

    AnimationControl single(1, 0);
    single.time = 5.0f;
    single.playing = true;
    single.speed = 10;
    // Speed 10 over 1 s would add 10, yet time stays 5 for a one-frame animation.
    Run(single, 1, 1.0f);
    EXPECT_FLOAT_EQ(single.time, 5.0f) << "one frame never changes";
}

TEST_F(AnimationControlTest, AnUnknownRangePlaysFrameZeroAndFinishesWithoutBeingAdded) {
    for (bool loop : {false, true}) {
        AnimationControl control(10, 0);
        // Range 42 was never added, so its lookup must neither insert it nor leave frame 0.
        control.range = 42;
        control.loop = loop;
        Run(control, 1, 0.05f);
        EXPECT_EQ(control.ranges.count(42), 0u);
        EXPECT_EQ(control.ranges.size(), 1u) << "only the whole animation";
        EXPECT_EQ(control.CurrentRangeFrames(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
        EXPECT_EQ(control.currentFrame, 0u);
        EXPECT_EQ(control.nextFrame, 0u);
        // Looping or not, the empty range finishes at once.
        EXPECT_TRUE(control.finished) << loop;
    }
}

// Times loaded from a state file or reached with an absurd speed end every update in the range.
TEST_F(AnimationControlTest, HugeAndNonFiniteTimesStillWrap) {
    struct Case {
        const char* name;
        float time, speed, step;
        float expected;
    };
    // Each case must end finite and in [0, 9), mode 0's span for ten frames.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"huge time", 1e9f, 0, 0, 1.0f},  // 1e9 = 111111111 laps of 9 frames and 1
        {"largest float", std::numeric_limits<float>::max(), 0, 0, -1.0f},
        {"infinite time", inf, 0, 0, 0.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 0, 0.0f},
        {"negative time", -3.0f, 0, 0, 0.0f},
        {"speed that overflows the step", 0.0f, std::numeric_limits<float>::max(), 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationControl control(10, 0);
        control.loop = true;
        control.time = c.time;
        control.speed = c.speed;
        control.playing = c.speed > 0;
        Run(control, 1, c.step);
        ASSERT_TRUE(std::isfinite(control.time));
        EXPECT_GE(control.time, 0.0f);
        EXPECT_LT(control.time, 9.0f);
        // A negative expected value checks only the bounds, since the exact wrap of the largest
        // float is not pinned.
        if (c.expected >= 0) {
            EXPECT_FLOAT_EQ(control.time, c.expected);
        }
        EXPECT_LT(control.currentFrame, 10u);
        EXPECT_LT(control.nextFrame, 10u);
    }
}

TEST_F(AnimationControlTest, RangesOverTheWholeFrameNumberSpaceStayInTheAnimation) {
    AnimationControl control(10, 1);
    // A backwards range from 0xFFFFFFFF to 0 covers the whole frame number space. With time 3e9,
    // the frames must still be limited to the ten that exist.
    control.AddRange(1, 0xFFFFFFFFu, 0);
    control.range = 1;
    control.loop = true;
    control.time = 3e9f;
    Run(control, 1, 0.0f);
    EXPECT_LT(control.currentFrame, 10u);
    EXPECT_LT(control.nextFrame, 10u);
}

TEST_F(AnimationControlTest, SaveAndLoadCarryTheStateBlock) {
    AnimationControl saved(10, 1);
    saved.speed = 12.5f;
    saved.time = 3.25f;
    saved.loop = true;
    // Every field is set away from its default so that each one is proven to round-trip.
    saved.blend = false;
    saved.playing = true;
    saved.finished = true;
    saved.range = -7;
    saved.currentFrame = 3;
    saved.nextFrame = 4;
    saved.blendFactor = 0.25f;
    saved.paused = true;

    TestSupport::TempDir dir;
    const std::wstring path = TestSupport::W(dir / "state.bin");
    {
        // The scope ends the writer before the file is measured and read back.
        Halvorn::FileBinary file(path, 1, 0);
        saved.Save(file);
    }
    // The saved block is exactly kStateSize bytes.
    EXPECT_EQ(TestSupport::TempDir::Read(dir / "state.bin").size(), AnimationControl::kStateSize);

    // Frame count 4 and mode 0 differ from the saved control on purpose: Load must keep what
    // construction gave.
    AnimationControl loaded(4, 0);
    loaded.paused = false;
    {
        Halvorn::FileBinary file(path, 0, 1024);
        loaded.Load(file);
    }
    EXPECT_FLOAT_EQ(loaded.speed, 12.5f);
    EXPECT_FLOAT_EQ(loaded.time, 3.25f);
    EXPECT_TRUE(loaded.loop);
    EXPECT_FALSE(loaded.blend);
    EXPECT_TRUE(loaded.playing);
    EXPECT_TRUE(loaded.finished);
    EXPECT_EQ(loaded.range, -7);
    EXPECT_EQ(loaded.currentFrame, 3u);
    EXPECT_EQ(loaded.nextFrame, 4u);
    EXPECT_FLOAT_EQ(loaded.blendFactor, 0.25f);
    EXPECT_FALSE(loaded.paused) << "not part of the block";
    EXPECT_EQ(loaded.frameCount, 4u);
    EXPECT_EQ(loaded.mode, 0u);

    // A block cut short is the binary file's read error.
    const std::string whole = TestSupport::TempDir::Read(dir / "state.bin");
    // Only 20 bytes are written, too few for a whole block, so Load must fail with the file's read
    // error.
    dir.Write("short.bin", whole.substr(0, 20));
    Halvorn::FileBinary shortFile(TestSupport::W(dir / "short.bin"), 0, 1024);
    EXPECT_THROW(loaded.Load(shortFile), Halvorn::FileError);
}

TEST_F(AnimationControlTest, RandomTimeInRangeDrawsOnceOverTheRangesSpan) {
    AnimationControl control(20, 0);
    control.AddRange(3, 4, 14);
    control.range = 3;
    // A fixed seed makes both the draw and the next seed state fixed values.
    Halvorn::randomSeed = 1235;
    Halvorn::PickRandomTimeInRange(control);
    EXPECT_EQ(Halvorn::randomSeed, 3069592598u);
    // The range 4..14 spans 10 frames, and the draw is scaled by 1/32767 over that span.
    EXPECT_FLOAT_EQ(control.time, 10.0f * (14070.0f / 32767.0f));

    // A backwards range is as long as the forward one.
    control.AddRange(4, 14, 4);
    control.range = 4;
    // Resetting to the same seed gives the same draw, so equal times prove the backwards span also
    // equals 10.
    Halvorn::randomSeed = 1235;
    Halvorn::PickRandomTimeInRange(control);
    EXPECT_FLOAT_EQ(control.time, 10.0f * (14070.0f / 32767.0f));

    // Unknown range 99 has a span of 0, so time becomes 0 whatever it was.
    control.range = 99;
    control.time = 5.0f;
    Halvorn::PickRandomTimeInRange(control);
    EXPECT_FLOAT_EQ(control.time, 0.0f);
    EXPECT_EQ(control.ranges.count(99), 0u) << "looking a range up adds nothing";
    EXPECT_NE(Halvorn::randomSeed, 3069592598u) << "the draw still steps the state";
}

}  // namespace
