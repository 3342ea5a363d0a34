/*
 * Tests the rapid-click manager against a clock the test drives. SetUp swaps the platform time
 * source for one that returns m_ns and installs a new timer manager; TearDown installs another
 * timer manager and restores the time source. An update right after a click is rapid when the
 * newest clicks, as many as the manager's count, fall within its window of unpaused time. The flag
 * lasts only that one update.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/time/TimerManager.h"
#include "platform/win32/base/Win32Time.h"
#include "questengine/clicks/RapidClickManager.h"

namespace {

// Before each click: milliseconds of play, then milliseconds paused, then the click; the manager
// is updated after every 100 ms frame and after the click, whose update must show `rapid`.
struct Click {
    int runMs;
    int pausedMs;
    bool rapid;
};

struct Case {
    std::string name;
    std::vector<Click> clicks;
};

class RapidClickManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::TimeSource source;
        // The clock reads m_ns, so time moves only when Frames adds to it.
        source.nanoseconds = [this] { return m_ns; };
        m_previous = Platform::SetTimeSource(source);
        // Replaces the timer manager with a new one, so each test starts from its own timer state.
        Halvorn::TimerManager::Instance(new Halvorn::TimerManager);
    }
    void TearDown() override {
        Halvorn::TimerManager::Instance(new Halvorn::TimerManager);
        Platform::SetTimeSource(m_previous);
    }

    void Frames(QuestEngine::RapidClickManager& manager, int ms, bool paused) {
        // Advances in steps of at most 100 ms with an update after each step, so 250 ms runs as
        // 100, 100 and 50 ms, and 0 ms runs no frame at all.
        for (; ms > 0; ms -= 100) {
            m_ns += std::int64_t{ms < 100 ? ms : 100} * 1'000'000;
            manager.Update(paused);
        }
    }

    std::int64_t m_ns = 5'000'000'000;
    Platform::TimeSource m_previous;
};

TEST_F(RapidClickManagerTest, FlagsTheLastCountClicksWithinTheWindowOfUnpausedTime) {
    // With a window of 1.2 s and a count of 5, the fifth click is rapid when it comes within 1.2 s
    // of the click four before it. Four gaps of 300 ms make exactly 1.2 s and count, while 300 +
    // 300 + 300 + 400 ms make 1.3 s and do not.
    const Case cases[] = {
        {"five within 1.0 s", {{0, 0, false}, {250, 0, false}, {250, 0, false}, {250, 0, false}, {250, 0, true}}},
        {"spread over 2 s, then judged against the four before",
         {{0, 0, false}, {1000, 0, false}, {100, 0, false}, {100, 0, false}, {100, 0, false}, {100, 0, true}}},
        {"four quick clicks", {{0, 0, false}, {100, 0, false}, {100, 0, false}, {100, 0, false}}},
        {"exactly the window", {{0, 0, false}, {300, 0, false}, {300, 0, false}, {300, 0, false}, {300, 0, true}}},
        {"just over the window", {{0, 0, false}, {300, 0, false}, {300, 0, false}, {300, 0, false}, {400, 0, false}}},
        {"a pause between clicks does not count",
         {{0, 0, false}, {250, 0, false}, {250, 5000, false}, {250, 0, false}, {250, 0, true}}},
        {"a long gap is not one nominal frame",
         {{0, 0, false}, {2000, 0, false}, {100, 0, false}, {100, 0, false}, {100, 0, false}}},
    };
    for (const Case& c : cases) {
        QuestEngine::RapidClickManager manager(1.2f, 5);
        manager.Update(false);
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            Frames(manager, c.clicks[i].runMs, false);
            Frames(manager, c.clicks[i].pausedMs, true);
            manager.RegisterClick();
            manager.Update(false);
            EXPECT_EQ(manager.rapid, c.clicks[i].rapid) << c.name << ", click " << i + 1;
        }
        // After a judgment only the newest click times, at most one fewer than the count, are
        // kept.
        EXPECT_LE(manager.clickTimes.size(), 4u) << c.name;
        manager.Update(false);
        EXPECT_FALSE(manager.rapid) << c.name << ": the flag lasts one update";
    }
}

TEST_F(RapidClickManagerTest, MoreClicksThanTheCountBetweenUpdatesAreJudgedByTheNewest) {
    QuestEngine::RapidClickManager manager(1.2f, 3);
    // Everything up to the last update runs paused, and the twelve clicks come with no time
    // passing between them.
    manager.Update(true);
    Frames(manager, 2000, true);
    for (int i = 0; i < 12; ++i) manager.RegisterClick();
    // A paused update trims the click times but judges nothing. The next unpaused update finds the
    // newest three clicks at one instant, flags them and keeps two.
    manager.Update(true);
    EXPECT_FALSE(manager.rapid);
    EXPECT_EQ(manager.clickTimes.size(), 3u) << "trimmed while paused as well";
    manager.Update(false);
    EXPECT_TRUE(manager.rapid);
    EXPECT_EQ(manager.clickTimes.size(), 2u);
}

}  // namespace
