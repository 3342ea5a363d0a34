// The sound manager's own rules over a back end with few channels: handles, requests held while the
// application is inactive, and the retry that frees a channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui_sound/sound/SoundManager.h"
#include "tests/engine/gui_sound/FakeSoundSystem.h"

namespace {

using namespace Halvorn;
using SoundTest::FakeFixture;
using SoundTest::FakeSound;

// Tests reach the manager, the back end and Create through FakeFixture, and read the manager's
// sounds and pendingCommands and the system's counters directly.
class SoundManagerTest : public FakeFixture {};

// Worked trace: a, b and c take handles 0, 1 and 2. Releasing b frees 1, and d takes it instead of
// growing the table. The handle is reused, but d goes to the end of liveHandles, giving {0, 2, 1}.
TEST_F(SoundManagerTest, ReleasedHandlesAreReusedLastReleasedFirstAndComeLast) {
    FakeSound& a = Create("a.wav");
    FakeSound& b = Create("b.wav");
    FakeSound& c = Create("c.wav");
    EXPECT_EQ(manager->sounds.liveHandles, (std::vector<std::uint32_t>{0, 1, 2}));
    manager->ReleaseSound(&b);
    FakeSound& d = Create("d.wav");
    EXPECT_EQ(manager->sounds.byHandle[1].get(), &d);
    EXPECT_EQ(manager->sounds.liveHandles, (std::vector<std::uint32_t>{0, 2, 1}));

    // c (2) is freed before a (0), so 0 is the last one freed and e is expected to take it. That
    // leaves {1, 0}.
    manager->ReleaseSound(&c);
    manager->ReleaseSound(&a);
    EXPECT_EQ(Create("e.wav").name, "e.wav");
    EXPECT_EQ(manager->sounds.liveHandles, (std::vector<std::uint32_t>{1, 0}));
    // The table keeps its three slots after releases; a freed slot waits to be reused rather than
    // being erased.
    EXPECT_EQ(manager->sounds.byHandle.size(), 3u);

    // Null and sounds the manager does not hold are ignored.
    FakeSound stranger(*system, "x.wav", false, false);
    manager->ReleaseSound(nullptr);
    manager->ReleaseSound(&stranger);
    // Only d and e remain; neither the null nor the unknown sound removed an entry.
    EXPECT_EQ(manager->sounds.liveHandles.size(), 2u);
}

// Each case follows the same steps. The sound is brought to `before` through the manager, the
// application turns inactive, the requests arrive, and then two active updates follow. The last
// request wins. In "stop then play" the held Play runs once as a fresh start (1 start, 0 resumes).
// In "play then stop" the Stop cancels the held Play, so nothing starts.
TEST_F(SoundManagerTest, RequestsWhileInactiveWaitAndTheLastOneWinsAcrossTheResume) {
    enum Request { Play, Pause, Stop };
    const struct {
        const char* what;
        std::int32_t before;  // the sound's state when the application turns inactive
        std::vector<Request> requests;
        std::int32_t after;
        int starts, resumes;  // counted from the moment the application turned inactive
    } cases[] = {
        {"playing, no request: plays on", Sound::kPlaying, {}, Sound::kPlaying, 0, 1},
        {"paused by the game: stays paused", Sound::kPaused, {}, Sound::kPaused, 0, 0},
        {"stopped: stays stopped", Sound::kStopped, {}, Sound::kStopped, 0, 0},
        {"playing, then stopped: stays stopped", Sound::kPlaying, {Stop}, Sound::kStopped, 0, 0},
        {"playing, then paused: stays paused", Sound::kPlaying, {Pause}, Sound::kPaused, 0, 0},
        {"playing, then played: goes on once", Sound::kPlaying, {Play}, Sound::kPlaying, 0, 1},
        {"play then stop: never starts", Sound::kStopped, {Play, Stop}, Sound::kStopped, 0, 0},
        {"stop then play: starts once", Sound::kStopped, {Stop, Play}, Sound::kPlaying, 1, 0},
        {"play then pause: never starts", Sound::kStopped, {Play, Pause}, Sound::kStopped, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSound& sound = Create("x.wav");
        // A paused `before` is reached by playing first and then pausing, as a game would.
        if (c.before != Sound::kStopped) manager->Play(&sound, true);
        if (c.before == Sound::kPaused) manager->Pause(&sound);
        ASSERT_EQ(sound.state, c.before);
        // Starts made while reaching `before` become the baseline, so c.starts counts only starts
        // caused across the inactivity.
        const int starts = sound.starts;

        // Turning inactive must silence a playing sound without ending in kPlaying.
        manager->Update(false);
        EXPECT_NE(sound.state, Sound::kPlaying);
        for (Request request : c.requests) {
            if (request == Play) manager->Play(&sound, true);
            if (request == Pause) manager->Pause(&sound);
            if (request == Stop) manager->Stop(&sound);
        }
        // A second inactive update must still hold the requests back: no start and no resume
        // happens while inactive.
        manager->Update(false);
        EXPECT_EQ(sound.starts, starts);
        EXPECT_EQ(sound.resumes, 0);

        // Two active updates, with the queue expected empty afterwards, show a held request is
        // applied once and not replayed by the second update.
        manager->Update(true);
        manager->Update(true);
        EXPECT_EQ(sound.state, c.after);
        EXPECT_EQ(sound.starts - starts, c.starts);
        EXPECT_EQ(sound.resumes, c.resumes);
        EXPECT_TRUE(manager->pendingCommands.empty());
        // Releasing the sound keeps the next case from sharing any state with this one.
        manager->ReleaseSound(&sound);
    }
}

// Play with false only queues the request, so later stays stopped until an active update.
// Releasing dropped removes its queued request, leaving one, so only later.wav reaches the system.
TEST_F(SoundManagerTest, PlayNotNowStartsAtTheNextUpdateAndReleaseDropsThePendingRequest) {
    FakeSound& later = Create("later.wav");
    FakeSound& dropped = Create("dropped.wav");
    manager->Play(&later, false);
    manager->Play(&dropped, false);
    EXPECT_EQ(later.state, Sound::kStopped);
    manager->ReleaseSound(&dropped);
    EXPECT_EQ(manager->pendingCommands.size(), 1u);
    manager->Update(true);
    EXPECT_EQ(later.state, Sound::kPlaying);
    EXPECT_EQ(system->started, (std::vector<std::string>{"later.wav"}));
}

// Three channels are held by music (looping), voice, and paused, which was played and then paused.
// stopped never played, so it holds none. click needs a fourth channel. The expected victim is
// voice: the earliest played sound that holds a channel and does not loop. A paused sound still
// counts as holding its channel.
TEST_F(SoundManagerTest, WithEveryChannelBusyTheOldestNonLoopingSoundMakesRoom) {
    system->freeChannels = 3;
    FakeSound& music = Create("music.ogg");
    music.SetLooped(true);
    FakeSound& stopped = Create("stopped.wav");
    FakeSound& voice = Create("voice.wav");
    FakeSound& paused = Create("paused.wav");
    for (FakeSound* sound : {&music, &voice, &paused}) manager->Play(sound, true);
    manager->Pause(&paused);

    FakeSound& click = Create("click.wav");
    manager->Play(&click, true);
    EXPECT_EQ(click.state, Sound::kPlaying);
    EXPECT_EQ(voice.state, Sound::kStopped);
    EXPECT_EQ(music.state, Sound::kPlaying);
    EXPECT_EQ(paused.state, Sound::kPaused);
    EXPECT_EQ(stopped.state, Sound::kStopped);

    // When every other sound that holds a channel loops, the play fails and nothing stops.
    paused.SetLooped(true);
    click.SetLooped(true);
    FakeSound& other = Create("other.wav");
    manager->Play(&other, true);
    EXPECT_EQ(other.state, Sound::kStopped);
    EXPECT_EQ(music.state, Sound::kPlaying);
    EXPECT_EQ(click.state, Sound::kPlaying);
    EXPECT_EQ(paused.state, Sound::kPaused);
}

// The sound named missing.wav fails to play. voice.starts staying at 1 shows voice was neither
// stopped nor restarted on its behalf.
TEST_F(SoundManagerTest, SoundThatCannotLoadStopsNothingElse) {
    system->freeChannels = 1;
    FakeSound& voice = Create("voice.wav");
    manager->Play(&voice, true);
    FakeSound& missing = Create("missing.wav");
    manager->Play(&missing, true);
    EXPECT_EQ(missing.state, Sound::kStopped);
    EXPECT_EQ(voice.state, Sound::kPlaying);
    EXPECT_EQ(voice.starts, 1);
}

}  // namespace
