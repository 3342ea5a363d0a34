// A scene player's state saved to its file and restored into a freshly built player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneFadeSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/sounds/SceneSoundManagerState.h"
#include "scenetools/state/SceneState.h"
#include "scenetools/timers/SceneTimerManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TestStrings.h"

namespace ScenePlayerTest {
namespace {

using SceneTools::ScenePlayer;
using SceneTools::SceneState;

// A scene whose layer "door" fades in on "_init" and whose layer "wall" stands still.
class ScenePlayerStateTest : public PlayerFixture {
protected:
    // The scene written here is shared by every test. The door's map "start" plays animation
    // "appear" on the "_init" event, and that fade takes alpha from 0 to 1 over time 1, so a
    // player a few frames in sits strictly between the two.
    void SetUp() override {
        PlayerFixture::SetUp();
        m_scene = WriteScene(
            "room.xml",
            {.layers = {Box("door", "0 0", "20 20", {{"maps", "start"}}), Box("wall", "30 0", "20 20")},
             .maps = {XmlElement{"start", {}, {XmlElement{"s", {{"event", "_init"}, {"animation", "appear"}}, {}}}}},
             .animations = {XmlElement{"appear", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}}}}});
        // Only resources are set, so these players have no sound library; the looping-sound test
        // replaces m_creator with one that has a library.
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
    }

    // Each player is built under the scene name "room", which its state file carries; a player
    // built under another name refuses the file. Start alone leaves the "_init" handling pending,
    // which later checks depend on.
    ScenePlayer& MakeStarted() {
        ScenePlayer& player =
            Adopt(m_creator->CreateScene("room", m_scene, Gui().middleLayer, nullptr, nullptr, false));
        player.Start();
        return player;
    }

    // CreateState prepares a state shaped for this player, SaveState fills it and Save writes it.
    // Returning the whole file lets tests compare two saves byte for byte.
    std::string Saved(const ScenePlayer& player, const std::string& file) {
        std::unique_ptr<SceneState> state = player.CreateState();
        player.SaveState(*state);
        state->Save(Path(file));
        return TestSupport::TempDir::Read(m_dir / file);
    }

    std::wstring Path(const std::string& file) const { return TestSupport::W(m_dir / file); }

    // The sprite's alpha is the value the "appear" fade drives, so it shows how far the fade has
    // run.
    static float Alpha(const ScenePlayer& player, const std::string& layer) {
        return player.GetLayer(layer)->GetSprite()->color.a;
    }

    void TearDown() override {
        // The players stop their sounds through the library, which goes before its back end.
        DestroyPlayers();
        // Only the looping-sound test sets m_library, so the other tests skip this step.
        if (m_library) {
            m_library.reset();
            SoundTest::ParkSound();
        }
        PlayerFixture::TearDown();
    }

    std::string m_scene;
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<GameTools::SoundLibrary> m_library;  // for the tests that play sounds
};

// Saving mid-fade and restoring must reproduce the exact file and continue the fade. For this, the
// restored player must have consumed its pending init and kept the timer.
TEST_F(ScenePlayerStateTest, ARestoredPlayerSavesTheSameBytesAndFadesOnFromTheSameAlpha) {
    ScenePlayer& first = MakeStarted();
    // Fifteen frames put the fade partway along, which the two asserts below require before
    // anything is saved.
    for (int i = 0; i < 15; ++i) Frame(first);
    // Duration 2 with minimum 0 gives a fixed duration, so both files hold the same timer.
    first.GetTimers().CreateTimer("blink", 2.0f, 0.0f);
    const std::string bytes = Saved(first, "room.scstf");
    const float alpha = Alpha(first, "door");
    ASSERT_GT(alpha, 0.0f);
    ASSERT_LT(alpha, 1.0f);

    // The second player is started too, so its own "_init" is pending until LoadState takes the
    // saved state over it.
    ScenePlayer& second = MakeStarted();
    std::unique_ptr<SceneState> state = second.CreateState();
    state->Load(Path("room.scstf"));
    ASSERT_TRUE(state->filled);
    second.LoadState(*state);
    EXPECT_FALSE(second.IsInitPending());
    EXPECT_EQ(second.GetTimers().GetTimers().size(), 1u);
    // Saving the restored player again must give the first file's bytes exactly, so every saved
    // field was carried into the player.
    EXPECT_EQ(Saved(second, "again.scstf"), bytes);

    // Both players advance in one shared frame, so their alphas stay comparable. The restored
    // alpha must match and exceed the saved one, so the fade resumed rather than restarted from 0.
    Frame({&first, &second});
    EXPECT_FLOAT_EQ(Alpha(second, "door"), Alpha(first, "door"));
    EXPECT_GT(Alpha(second, "door"), alpha);
    EXPECT_TRUE(second.GetLayer("door")->GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFade)->IsPlaying());
}

// Loading a missing file logs one error and leaves the state unfilled. LoadState then changes
// nothing: the wall keeps its position and window size, and "_init" stays pending.
TEST_F(ScenePlayerStateTest, AMissingFileChangesNothing) {
    ScenePlayer& player = MakeStarted();
    const GameTools::Sprite2D& wall = *player.GetLayer("wall")->GetSprite();
    const float x = wall.GetPosition()->x;
    std::unique_ptr<SceneState> state = player.CreateState();
    state->Load(Path("missing.scstf"));
    player.LoadState(*state);
    EXPECT_EQ(wall.GetPosition()->x, x);
    EXPECT_NE(wall.window->size.x, 0.0f);
    EXPECT_TRUE(player.IsInitPending());
    EXPECT_EQ(LogErrors().size(), 1u);
}

// The file saved by "room" is refused by "hall" even though both use the same XML. The exact error
// is logged, and LoadState leaves the player as it started: no timers, the same time and play
// state, init still pending.
TEST_F(ScenePlayerStateTest, AFileOfAnotherSceneNameIsRefusedAndThePlayerStartsFresh) {
    ScenePlayer& first = MakeStarted();
    for (int i = 0; i < 5; ++i) Frame(first);
    first.GetTimers().CreateTimer("blink", 2.0f, 0.0f);
    Saved(first, "room.scstf");

    ScenePlayer& other = Adopt(m_creator->CreateScene("hall", m_scene, Gui().middleLayer, nullptr, nullptr, false));
    other.Start();
    const float time = other.sceneTime;
    const std::int32_t playState = other.playState;
    std::unique_ptr<SceneState> state = other.CreateState();
    state->Load(Path("room.scstf"));
    EXPECT_FALSE(state->filled);
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nLoading scene state from file '" + Path("room.scstf") +
                                                     L"' filed: wrong scene name'room', expected - 'hall'!"});
    other.LoadState(*state);
    EXPECT_TRUE(other.GetTimers().GetTimers().empty());
    EXPECT_EQ(other.sceneTime, time);
    EXPECT_EQ(other.playState, playState);
    EXPECT_TRUE(other.IsInitPending());
}

// A player given an outside SceneVariableManager gets no variables part in its state. Its file is
// still read back filled, without errors, and resaves to the same bytes.
TEST_F(ScenePlayerStateTest, APlayerSharingItsVariablesWritesNoVariableBlockAndReadsItsFileBack) {
    SceneTools::SceneVariableManager shared;
    ScenePlayer& owning = Make(m_scene);
    ScenePlayer& sharing = Make(m_scene, nullptr, &shared);
    owning.Start();
    sharing.Start();
    EXPECT_EQ(sharing.CreateState()->variables, nullptr);
    const std::string bytes = Saved(sharing, "shared.scstf");
    // The owning player's file has a variable block, which is 4 bytes even when empty (see
    // SceneStateTest), so that file is at least 4 bytes longer.
    EXPECT_GE(Saved(owning, "owning.scstf").size(), bytes.size() + 4);

    std::unique_ptr<SceneState> state = sharing.CreateState();
    state->Load(Path("shared.scstf"));
    EXPECT_TRUE(state->filled);
    EXPECT_TRUE(LogErrors().empty());
    sharing.LoadState(*state);
    EXPECT_EQ(Saved(sharing, "again.scstf"), bytes);
}

// Through BASS on its "no sound" device: a looping sound the scene played is in its file and plays
// again in the scene restored from it after the first one has gone.
TEST_F(ScenePlayerStateTest, ALoopingSoundPlaysAgainInTheRestoredScene) {
    // The sound system and sound manager instances are installed before the library loads the
    // audio written below.
    Halvorn::SoundSystem::Instance(new Halvorn::SoundSystem_BASS(0));
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    const std::vector<std::uint8_t> tone = SoundLibraryTest::ToneWav(440, 2.0);
    // audio.xml declares sound "loop" from this WAV with loop='1', so it keeps playing until
    // stopped.
    WriteData("data\\audio\\loop.wav", std::string(tone.begin(), tone.end()));
    WriteData("data\\audio\\audio.xml", "<audio><loop file_name='loop.wav' loop='1'/></audio>");
    m_library = std::make_unique<GameTools::SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
    GameTools::SoundLibrary* library = m_library.get();
    library->Load();
    SceneTools::ScenePlayerCreatorBase::Values values;
    values.resources = &Keeper();
    values.soundLibrary = library;
    // The creator is rebuilt with the library, so players made from here on can play sounds.
    m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
    // The library is updated before each frame and the sound manager after it, so a sound started
    // or stopped in the frame shows up in GetSoundState.
    const auto frame = [&](ScenePlayer& player) {
        library->Update();
        Frame(player);
        Halvorn::SoundManager::Instance()->Update(true);
    };

    ScenePlayer& first = MakeStarted();
    for (int i = 0; i < 5; ++i) frame(first);
    // Group 4 is checked on the restored sound below, so the saved record carries the group.
    first.GetSounds().PlaySound("loop", 4);
    for (int i = 0; i < 5; ++i) frame(first);
    ASSERT_EQ(library->GetSoundState("loop"), GameTools::SoundLibrary::kPlaying);
    Saved(first, "room.scstf");
    // After the players are gone, 100 ticks of 0.02 (2 time units) let the loop stop. The assert
    // ensures a playing state after the restore comes from LoadState.
    DestroyPlayers();
    for (int i = 0; i < 100; ++i) {
        library->Update();
        Tick(0.02);
        Halvorn::SoundManager::Instance()->Update(true);
    }
    ASSERT_EQ(library->GetSoundState("loop"), GameTools::SoundLibrary::kStopped);

    ScenePlayer& second = MakeStarted();
    std::unique_ptr<SceneState> state = second.CreateState();
    state->Load(Path("room.scstf"));
    ASSERT_TRUE(state->filled);
    // The file must hold exactly the one sound that was playing.
    ASSERT_EQ(state->sounds->sounds.size(), 1u);
    second.LoadState(*state);
    // One frame runs the library and manager updates, so the sound restarted by LoadState is
    // reported as playing.
    frame(second);
    EXPECT_EQ(library->GetSoundState("loop"), GameTools::SoundLibrary::kPlaying);
    ASSERT_EQ(second.GetSounds().GetSounds().count("loop"), 1u);
    EXPECT_EQ(second.GetSounds().GetSounds().at("loop").group, 4);
}

}  // namespace
}  // namespace ScenePlayerTest
