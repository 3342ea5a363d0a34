// The pacer on a clock the test drives: drawing a frame, the swap and the pacer's sleeps each move
// it by a known amount, so the times between swaps are exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d8/FramePacer.h"
#include "platform/win32/base/Win32Time.h"

namespace {

using Platform::FramePacer;

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kPeriod = 1'000'000'000 / 60;

// The clock of the time calls, moved by the test and by the pacer's sleeps.
class DrivenClock {
public:
    DrivenClock() {
        Platform::TimeSource source;
        source.nanoseconds = [this] { return now; };
        source.sleep = [this](std::int64_t ns) {
            now += ns + oversleep;
            slept += ns;
        };
        m_previous = Platform::SetTimeSource(source);
    }
    ~DrivenClock() { Platform::SetTimeSource(m_previous); }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    std::int64_t now = 5'000 * kMs;
    std::int64_t slept = 0;
    std::int64_t oversleep = 0;  // a real sleep ends a little late

private:
    Platform::TimeSource m_previous;
};

enum class Swap { Immediate, WaitsForRetrace };

// Draws `frames` frames of `drawNs` each and returns the times at which their swaps ended.
std::vector<std::int64_t> DrawFrames(DrivenClock& clock, FramePacer& pacer, Swap swap, int frames,
                                     std::int64_t drawNs) {
    std::vector<std::int64_t> shown;
    for (int i = 0; i < frames; ++i) {
        clock.now += drawNs;
        pacer.BeforeSwap();
        clock.now += 100'000;  // the copy to the window
        if (swap == Swap::WaitsForRetrace) clock.now = (clock.now / kPeriod + 1) * kPeriod;
        pacer.AfterSwap();
        shown.push_back(clock.now);
    }
    return shown;
}

TEST(FramePacer, FramesOfASwapThatDoesNotWaitComeNoFasterThanTheRefreshRate) {
    const struct {
        const char* what;
        bool retrace, intervalTaken;
        Swap swap;
        bool paced;
    } cases[] = {
        {"vsync asked, the interval taken but not kept", true, true, Swap::Immediate, true},
        {"vsync asked, the interval refused", true, false, Swap::Immediate, true},
        {"vsync off", false, true, Swap::Immediate, false},
        {"a swap that waits for the retrace", true, true, Swap::WaitsForRetrace, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrivenClock clock;
        clock.oversleep = 50'000;
        FramePacer pacer;
        pacer.Reset(c.retrace, kPeriod, c.intervalTaken);
        DrawFrames(clock, pacer, c.swap, 20, 2 * kMs);  // long enough to tell how the swap behaves
        EXPECT_EQ(pacer.Pacing(), c.paced);

        clock.slept = 0;
        const std::vector<std::int64_t> shown = DrawFrames(clock, pacer, c.swap, 120, 2 * kMs);
        for (std::size_t i = 1; i < shown.size(); ++i) {
            const std::int64_t gap = shown[i] - shown[i - 1];
            if (c.swap == Swap::WaitsForRetrace) {
                ASSERT_EQ(gap, kPeriod) << "frame " << i;  // no retrace missed because of a sleep
            } else if (c.paced) {
                ASSERT_GE(gap, kPeriod) << "frame " << i;
            } else {
                ASSERT_EQ(gap, 2 * kMs + 100'000) << "frame " << i << " was held back";
            }
        }
        if (c.paced)
            EXPECT_LE(shown.back() - shown.front(), 119 * (kPeriod + clock.oversleep));
        else
            EXPECT_EQ(clock.slept, 0);
    }
}

TEST(FramePacer, SlowFramesAreNeverHeldAndASwapThatStartsWaitingEndsThePacing) {
    DrivenClock clock;
    FramePacer pacer;
    pacer.Reset(true, kPeriod, true);
    // Frames slower than the display are not paced at all.
    DrawFrames(clock, pacer, Swap::Immediate, 30, 20 * kMs);
    EXPECT_FALSE(pacer.Pacing());
    EXPECT_EQ(clock.slept, 0);

    // Once fast they are. A swap that starts waiting for the retrace (a window shown again) would
    // have its frames pushed past the retrace by the sleeps, a little later each time: the first
    // swap that waits a whole period ends the pacing, so at most one retrace is missed.
    clock.oversleep = 200'000;
    DrawFrames(clock, pacer, Swap::Immediate, 30, 1 * kMs);
    ASSERT_TRUE(pacer.Pacing());
    const std::vector<std::int64_t> shown = DrawFrames(clock, pacer, Swap::WaitsForRetrace, 120, 1 * kMs);
    EXPECT_FALSE(pacer.Pacing());
    int missed = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const std::int64_t gap = shown[i] - shown[i - 1];
        ASSERT_TRUE(gap == kPeriod || gap == 2 * kPeriod) << "frame " << i << ": " << gap;
        if (gap != kPeriod) ++missed;
    }
    EXPECT_LE(missed, 1);
}

TEST(FramePacer, AnUnknownRefreshRateIsSixtyHertz) {
    EXPECT_EQ(FramePacer::PeriodNanoseconds(0), kPeriod);
    EXPECT_EQ(FramePacer::PeriodNanoseconds(-1), kPeriod);
    EXPECT_EQ(FramePacer::PeriodNanoseconds(144), 1'000'000'000 / 144);
}

}  // namespace
