/*
 * Drives a scene's sound manager over the fixture's sound library in 100 ms frames and checks,
 * after each frame, the manager's entry for one sound against the library's state for it. The
 * fixture writes three tones and an audio list, builds the library and runs one frame; each scene
 * frame then runs the manager's update before the test's calls. Tests cover the flags through
 * play, stop, mute, pause and one-shots, group volume, saving and loading state, and a manager
 * with no library.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gametools/sound/SoundLibrary.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/sounds/SceneSoundManagerState.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"

namespace {

using GameTools::SoundLibrary;
using SceneTools::SceneSoundManager;
using SceneTools::SceneSoundManagerState;
using SoundLibraryTest::ToneWav;

constexpr int kPlaying = SoundLibrary::kPlaying;
constexpr int kPaused = SoundLibrary::kPaused;
constexpr int kStopped = SoundLibrary::kStopped;

// A sound's entry in the scene's table.
struct Flags {
    bool active, completed, playing;
    // The defaulted comparison lets EXPECT_EQ compare whole entries, and the operator below prints
    // them on failure.
    bool operator==(const Flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Flags& flags) {
    return out << "{active " << flags.active << ", completed " << flags.completed << ", playing " << flags.playing
               << "}";
}

class SceneSoundManagerTest : public SoundLibraryTest::LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        WriteData("data\\audio\\loop.wav", ToneWav(440, 2.0));
        WriteData("data\\audio\\shot.wav", ToneWav(660, 0.25));
        WriteData("data\\audio\\long.wav", ToneWav(330, 3.0));
        // The names loop, shot and kept are what the tests play; loop='1' makes loop.wav loop and
        // save_state='1' keeps kept in saved state even though it does not loop.
        WriteAudioList(
            "<audio>"
            "<loop file_name='loop.wav' loop='1'/>"
            "<shot file_name='shot.wav'/>"
            "<kept file_name='long.wav' save_state='1'/>"
            "</audio>");
        MakeLibrary();
        // No sound can start in the first 0.02 s of the clock.
        Frame(100);
    }

    // One 100 ms frame in which the scene player updates its sounds, then its scripts act.
    void SceneFrame(SceneSoundManager& scene, const std::function<void()>& scripts = {}) {
        // The manager's update runs before the calls, so right after a call the flags show only
        // what the call itself set; playing follows at the next frame's update.
        Frame(100, [&] {
            scene.Update();
            if (scripts) scripts();
        });
    }

    // A sound the scene never recorded reads as all false, just like an entry after its one
    // completed update.
    static Flags FlagsOf(const SceneSoundManager& scene, const std::string& name) {
        const auto found = scene.GetSounds().find(name);
        if (found == scene.GetSounds().end()) return {false, false, false};
        return {found->second.active, found->second.completed, found->second.playing};
    }
};

TEST_F(SceneSoundManagerTest, FlagsFollowTheScenesCallsAndTheLibrary) {
    SceneSoundManager scene(library.get());
    // Each step is one scene frame with its action after the update, then the named sound's entry
    // and library state are checked. Read down, the table shows: a stop or pause with fade 0 sets
    // completed at once and the library reaches its end state a frame later; completed lasts one
    // update; muting keeps the sound playing through four fading frames before it pauses; plays in
    // a muted group or while the scene is paused are dropped, and a stop while paused is ignored;
    // a one-shot is still flagged playing in the frame the library stops it.
    const struct {
        const char* step;
        std::function<void(SceneSoundManager&)> action;
        const char* name;  // the sound whose entry and library state are checked
        Flags flags;
        int state;
    } steps[] = {
        {"play", [](auto& s) { s.PlaySound("loop", 1); }, "loop", {true, false, false}, kPlaying},
        {"update", {}, "loop", {true, false, true}, kPlaying},
        {"stop", [](auto& s) { s.StopSound("loop", 0); }, "loop", {false, true, true}, kPlaying},
        {"the fade ends", {}, "loop", {false, true, false}, kStopped},
        {"completed for one update", {}, "loop", {false, false, false}, kStopped},
        {"play again", [](auto& s) { s.PlaySound("loop", 1); }, "loop", {true, false, false}, kPlaying},
        {"mute", [](auto& s) { s.SetGroupMuted(1, true); }, "loop", {true, false, true}, kPlaying},
        {"muting fades", {}, "loop", {true, false, true}, kPlaying},
        {"muting fades", {}, "loop", {true, false, true}, kPlaying},
        {"muting fades", {}, "loop", {true, false, true}, kPlaying},
        {"muting fades", {}, "loop", {true, false, true}, kPlaying},
        {"muted: paused", {}, "loop", {true, false, false}, kPaused},
        {"play in a muted group", [](auto& s) { s.PlaySound("shot", 1); }, "shot", {false, false, false}, kStopped},
        {"unmute", [](auto& s) { s.SetGroupMuted(1, false); }, "loop", {true, false, false}, kPlaying},
        {"the muted play stays unplayed", {}, "shot", {false, false, false}, kStopped},
        {"pause the scene", [](auto& s) { s.SetPaused(true); }, "loop", {true, false, true}, kPaused},
        {"stop while paused", [](auto& s) { s.StopSound("loop", 0); }, "loop", {true, false, false}, kPaused},
        {"play while paused", [](auto& s) { s.PlaySound("shot", 2); }, "shot", {false, false, false}, kStopped},
        {"resume the scene", [](auto& s) { s.SetPaused(false); }, "loop", {true, false, false}, kPlaying},
        {"pause the sound", [](auto& s) { s.PauseSound("loop", 0); }, "loop", {false, true, true}, kPlaying},
        {"the fade ends", {}, "loop", {false, true, false}, kPaused},
        {"completed for one update", {}, "loop", {false, false, false}, kPaused},
        {"a one-shot", [](auto& s) { s.PlaySound("shot", 2); }, "shot", {true, false, false}, kPlaying},
        {"plays", {}, "shot", {true, false, true}, kPlaying},
        {"plays", {}, "shot", {true, false, true}, kPlaying},
        {"runs out", {}, "shot", {true, false, true}, kStopped},
        {"completed", {}, "shot", {false, true, false}, kStopped},
        {"for one update", {}, "shot", {false, false, false}, kStopped},
    };
    for (const auto& step : steps) {
        SceneFrame(scene, [&] {
            if (step.action) step.action(scene);
        });
        EXPECT_EQ(FlagsOf(scene, step.name), step.flags) << step.step;
        EXPECT_EQ(library->GetSoundState(step.name), step.state) << step.step;
    }
    // Sounds played in a muted group or while paused were never recorded.
    EXPECT_EQ(scene.GetSounds().size(), 2u);
    // The one-shot's entry keeps the group of its recorded play, 2, not the 1 of the dropped muted
    // play.
    EXPECT_EQ(scene.GetSounds().at("shot").group, 2);
}

TEST_F(SceneSoundManagerTest, GroupMultipliersSetTheScenesVolumeFactor) {
    SceneSoundManager scene(library.get());
    SceneFrame(scene, [&] { scene.PlaySound("loop", 4); });
    EXPECT_FLOAT_EQ(library->FindSound("loop")->sceneVolumeFactor, 1.0f);
    // Setting a group's multiplier reaches a sound already playing in that group at once.
    SceneFrame(scene, [&] { scene.SetGroupVolumeMultiplier(4, 0.25f); });
    EXPECT_FLOAT_EQ(library->FindSound("loop")->sceneVolumeFactor, 0.25f);
    // A later play in the group takes the group's multiplier.
    library->FindSound("loop")->sceneVolumeFactor = 1.0f;
    SceneFrame(scene, [&] { scene.PlaySound("loop", 4); });
    EXPECT_FLOAT_EQ(library->FindSound("loop")->sceneVolumeFactor, 0.25f);
}

TEST_F(SceneSoundManagerTest, SavedStateKeepsLoopingAndSaveStateSoundsAndMutedGroups) {
    SceneSoundManagerState state;
    {
        SceneSoundManager scene(library.get());
        SceneFrame(scene, [&] {
            scene.PlaySound("loop", 1);
            scene.PlaySound("shot", 2);
            scene.PlaySound("kept", 3);
            scene.SetGroupMuted(9, true);
            scene.SetGroupMuted(5, true);
            scene.SetGroupMuted(6, true);
            scene.SetGroupMuted(6, false);
        });
        for (int i = 0; i < 5; ++i) SceneFrame(scene);
        scene.SaveState(state);
        // shot neither loops nor is marked save_state, so only kept and loop are saved, in name
        // order.
        ASSERT_EQ(state.sounds.size(), 2u);
        EXPECT_EQ(state.sounds[0].name, "kept");
        EXPECT_EQ(state.sounds[0].group, 3);
        EXPECT_GT(state.sounds[0].time, 0.4f);
        EXPECT_EQ(state.sounds[1].name, "loop");
        EXPECT_EQ(state.sounds[1].group, 1);
        // A looping sound is saved at time 0, while kept keeps its position.
        EXPECT_EQ(state.sounds[1].time, 0.0f);
        // Muted groups are saved in ascending order, group 6, unmuted again, is left out, and
        // groups 5 and 9 count though no sound plays in them.
        EXPECT_EQ(state.mutedGroups, (std::vector<std::int32_t>{5, 9}));
        // The scene's end stops its sounds with a fade.
    }
    // Fourteen bare frames, 1.4 s, let the end-of-scene fade finish with no manager left.
    for (int i = 0; i < 14; ++i) Frame(100);
    EXPECT_EQ(library->GetSoundState("loop"), kStopped);
    EXPECT_EQ(library->GetSoundState("kept"), kStopped);

    SceneSoundManager scene(library.get());
    // A group muted before loading still keeps its sounds from being played by the load.
    scene.SetGroupMuted(1, true);
    SceneFrame(scene, [&] { scene.LoadState(state); });
    // loop belongs to group 1, which is muted, so the load neither plays nor records it.
    EXPECT_EQ(scene.GetSounds().count("loop"), 0u);
    EXPECT_EQ(library->GetSoundState("loop"), kStopped);
    EXPECT_EQ(FlagsOf(scene, "kept"), (Flags{true, false, false}));
    EXPECT_EQ(library->GetSoundState("kept"), kPlaying);
    // The kept sound goes on from where it was.
    EXPECT_GE(library->GetSoundTime("kept"), state.sounds[0].time);
    // The load replaces the group table with the saved muted groups, so group 1, muted just
    // before, is no longer listed.
    ASSERT_EQ(scene.GetGroups().size(), 2u);
    EXPECT_TRUE(scene.GetGroups().at(5).muted);
    EXPECT_TRUE(scene.GetGroups().at(9).muted);

    SceneSoundManager fresh(library.get());
    SceneFrame(fresh, [&] { fresh.LoadState(state); });
    EXPECT_EQ(FlagsOf(fresh, "loop"), (Flags{true, false, false}));
    EXPECT_EQ(library->GetSoundState("loop"), kPlaying);
}

// Every call is a no-op without a library: nothing is recorded, SetPaused has no effect, SaveState
// leaves the given state as it was, and the fixture's library plays nothing.
TEST_F(SceneSoundManagerTest, WithoutALibraryNothingHappens) {
    SceneSoundManager scene(nullptr);
    SceneSoundManagerState state;
    state.sounds.push_back({"loop", 1, 0.0f});
    state.mutedGroups.push_back(3);
    SceneFrame(scene, [&] {
        scene.PlaySound("loop", 1);
        scene.StopSound("shot", 0);
        scene.SetGroupMuted(2, true);
        scene.SetPaused(true);
        scene.LoadState(state);
        scene.SaveState(state);
    });
    EXPECT_TRUE(scene.GetSounds().empty());
    EXPECT_TRUE(scene.GetGroups().empty());
    EXPECT_FALSE(scene.IsPaused());
    EXPECT_EQ(state.sounds.size(), 1u);
    EXPECT_EQ(library->GetSoundState("loop"), kStopped);
}

}  // namespace
