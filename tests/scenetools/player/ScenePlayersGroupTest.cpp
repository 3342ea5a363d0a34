// Groups of scene players: made through the creator on the group's events, updated in four passes
// (so every script sees the frame before any layer moves), paused, shown and hidden together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneFadeSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/timers/SceneTimer.h"
#include "scenetools/timers/SceneTimerManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/scenetools/scripts/ScriptRecorder.h"

namespace ScenePlayerTest {
namespace {

using SceneTools::ScenePlayer;
using SceneTools::ScenePlayersGroup;
using SceneToolsTest::RecordedCall;
using SceneToolsTest::ScriptRecorder;

// A scene whose layer "door" fades in on "_init" over 10 s; its script starts a long timer and
// reports every "update" with its scene.
class Groups : public PlayerFixture {
protected:
    // The bindings go in before the creator loads any script, so main.lua can call scene
    // functions. "startup" makes timer 't' of 100 s, which outlasts every test here, so Elapsed
    // can read it after the first frame. "update" records its scene object once per call. The
    // group is handed the creator and m_events, and each player it makes is expected to use both.
    void SetUp() override {
        PlayerFixture::SetUp();
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        WriteData("data\\scenes\\main.lua",
                  "function startup() scene:create_timer('t', 100) end\n"
                  "function update() record('update', scene) end\n");
        m_scene = WriteScene(
            "room.xml",
            {.layers = {Box("door", "0 0", "20 20", {{"maps", "start"}})},
             .scripts = {Script("main.lua")},
             .maps = {XmlElement{"start", {}, {XmlElement{"s", {{"event", "_init"}, {"animation", "appear"}}, {}}}}},
             .animations = {XmlElement{"appear", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "10"}}, {}}}}}});
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        values.scriptInitialiser = &m_recorder;
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
        m_group = std::make_unique<ScenePlayersGroup>(m_creator.get(), &m_events);
    }

    // The group goes first, deleting its players while the bindings and the fixture's GUI still
    // exist; only then are the bindings removed.
    void TearDown() override {
        m_group.reset();
        GameTools::LuaScript::SetSceneScriptBindings(nullptr);
        PlayerFixture::TearDown();
    }

    // The group keeps the player, so the reference lasts until m_group is reset. The player is
    // left in kCreated, so each test starts it itself.
    ScenePlayer& Create(const std::string& name) {
        return *m_group->CreatePlayer(name, m_scene, Gui().middleLayer, nullptr);
    }

    // One game frame with the group in place of single players.
    void GroupFrame() {
        // Same order as a game frame, but m_group->Update() takes the place of updating single
        // players, and pressed input is cleared last.
        Tick(kFrame);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        Manager().Update();
        m_group->Update();
        Gui().UpdateVisuals();
        Input().ResetPressed();
    }

    static float DoorClock(const ScenePlayer& player) { return player.GetLayer("door")->clock; }
    // at() throws std::out_of_range while 't' does not exist, that is, before "startup" has run in
    // the player's first frame.
    static float Elapsed(const ScenePlayer& player) { return player.GetTimers().GetTimers().at("t")->elapsed; }
    static const SceneTools::SceneFadeSubAnimation& DoorFade(const ScenePlayer& player) {
        return dynamic_cast<const SceneTools::SceneFadeSubAnimation&>(
            *player.GetLayer("door")->GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFade));
    }
    // Each "update" records its scene, so counting recorded calls whose object is this player
    // counts that player's update calls; the bool comparison adds 0 or 1.
    static int Updates(const ScenePlayer& player) {
        int count = 0;
        for (const RecordedCall& call : ScriptRecorder::Calls()) count += call.object == &player;
        return count;
    }

    std::string m_scene;
    // Serves as the creator's script initialiser; what it records is read back through the static
    // ScriptRecorder::Calls().
    ScriptRecorder m_recorder{{}};
    SceneTools::SceneEventManager m_events;
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<ScenePlayersGroup> m_group;
};

TEST_F(Groups, PlayersAreMadeGroupedOnTheGroupsEventsAndListed) {
    // Counted before any player exists, so the last check shows that destroying the group removed
    // every window its players made.
    const std::size_t windows = Gui().windows.Count();
    ScenePlayer& first = Create("first");
    ScenePlayer& unnamed = Create("");
    EXPECT_TRUE(first.IsGrouped());
    EXPECT_EQ(first.GetCreator(), m_creator.get());
    EXPECT_EQ(first.GetEventManager(), &m_events);
    EXPECT_EQ(unnamed.GetEventManager(), &m_events);
    EXPECT_TRUE(first.AreScriptsLoaded()) << "the creator has a script initialiser";
    EXPECT_EQ(first.playState, ScenePlayer::kCreated) << "the caller starts it";
    // The second name is read back through GetName(), so the check holds whatever name the unnamed
    // player ended up with.
    EXPECT_EQ(m_group->GetNames(), (std::vector<std::string>{"first", unnamed.GetName()}));
    EXPECT_EQ(m_group->GetSceneFiles(), (std::vector<std::string>{m_scene, m_scene}));
    ASSERT_EQ(m_group->GetPlayers().size(), 2u);
    EXPECT_EQ(m_group->GetPlayers()[1].get(), &unnamed);

    m_group.reset();
    EXPECT_EQ(Gui().windows.Count(), windows) << "the group deleted its players";
}

TEST_F(Groups, APausedPlayerStillRunsUpdateButItsTimeTimersAndLayersStandStill) {
    ScenePlayer& first = Create("first");
    ScenePlayer& second = Create("second");
    first.Start();
    second.Start();
    GroupFrame();
    GroupFrame();
    // Two frames: each runs "update" once, and the door's fade, started on "_init", has moved its
    // clock past 0, so a frozen clock is a real change.
    ASSERT_EQ(Updates(second), 2);
    const float time = second.sceneTime;
    const float elapsed = Elapsed(second);
    const float clock = DoorClock(second);
    EXPECT_GT(clock, 0.0f);

    // Set directly on one player, not through the group, so first keeps playing.
    second.playState = ScenePlayer::kPaused;
    // Three paused frames bring the update count to 2 + 3 = 5, while time, timer and clock keep
    // the values read before the pause.
    for (int i = 0; i < 3; ++i) GroupFrame();
    EXPECT_EQ(Updates(second), 5) << "\"update\" every frame";
    EXPECT_FLOAT_EQ(second.sceneTime, time);
    EXPECT_FLOAT_EQ(Elapsed(second), elapsed);
    EXPECT_FLOAT_EQ(DoorClock(second), clock);
    EXPECT_NEAR(first.sceneTime, 5 * kFrame, 1e-4) << "the other plays on";
    EXPECT_NEAR(Elapsed(first), 4 * kFrame, 1e-4) << "made by \"startup\" in the first frame";
}

TEST_F(Groups, EveryScriptSeesTheTimersOfThisFrameAndTheLayersOfTheLast) {
    ScenePlayer& first = Create("first");
    ScenePlayer& second = Create("second");
    first.Start();
    second.Start();
    GroupFrame();

    // What the scripts of both players see in the next frames.
    struct Seen {
        float firstClock, secondClock, firstTimer, secondTimer;
    };
    std::vector<Seen> seen;
    // The hook runs inside each script's record call, so it samples both players in the middle of
    // the group's update, after timers advance and before layers move.
    ScriptRecorder::OnRecord() = [&](const RecordedCall&) {
        seen.push_back({DoorClock(first), DoorClock(second), Elapsed(first), Elapsed(second)});
    };
    for (int frame = 0; frame < 3; ++frame) {
        const float firstClock = DoorClock(first);
        const float secondClock = DoorClock(second);
        // One base serves both timers: the two players started in the same frame, so their elapsed
        // times match.
        const float timer = Elapsed(first);
        seen.clear();
        GroupFrame();
        // One record per player per frame.
        ASSERT_EQ(seen.size(), 2u);
        for (const Seen& s : seen) {
            EXPECT_FLOAT_EQ(s.firstClock, firstClock) << "no layer has moved";
            EXPECT_FLOAT_EQ(s.secondClock, secondClock);
            EXPECT_NEAR(s.firstTimer, timer + kFrame, 1e-5) << "every timer has advanced";
            EXPECT_NEAR(s.secondTimer, timer + kFrame, 1e-5);
        }
        // After the frame the layer has moved, so the unchanged clocks the scripts saw were those
        // of the last frame.
        EXPECT_GT(DoorClock(first), firstClock);
    }
}

TEST_F(Groups, SetPausedSwitchesPlayingAndPausedPlayersAndTheirAnimations) {
    ScenePlayer& playing = Create("playing");
    ScenePlayer& created = Create("created");
    playing.Start();
    GroupFrame();
    ASSERT_TRUE(DoorFade(playing).IsPlaying());

    // Pausing reaches the playing fade sub-animation as well as the play state, and the player
    // that was never started is skipped.
    m_group->SetPaused(true);
    EXPECT_EQ(playing.playState, ScenePlayer::kPaused);
    EXPECT_TRUE(DoorFade(playing).paused);
    EXPECT_EQ(created.playState, ScenePlayer::kCreated);
    m_group->SetPaused(false);
    EXPECT_EQ(playing.playState, ScenePlayer::kPlaying);
    EXPECT_FALSE(DoorFade(playing).paused);
    EXPECT_EQ(created.playState, ScenePlayer::kCreated) << "a player never started stays at 0";
    // A second unpause of a group that is already playing changes nothing.
    m_group->SetPaused(false);
    EXPECT_EQ(playing.playState, ScenePlayer::kPlaying);
}

TEST_F(Groups, SetVisibleShowsAndHidesEveryRootWindow) {
    ScenePlayer& first = Create("first");
    ScenePlayer& second = Create("second");
    // Hidden first and then shown, so each value is checked after a change; the door window's
    // effectiveVisible follows its root window.
    for (bool visible : {false, true}) {
        m_group->SetVisible(visible);
        for (const ScenePlayer* player : {&first, &second}) {
            EXPECT_EQ(player->GetRootWindow()->visible, visible);
            EXPECT_EQ(player->GetRootWindow()->effectiveVisible, visible);
            EXPECT_EQ(player->GetLayer("door")->GetWindow()->effectiveVisible, visible);
        }
    }
}

}  // namespace
}  // namespace ScenePlayerTest
