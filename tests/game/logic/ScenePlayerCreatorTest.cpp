// The game's creator: a scene's "on_enter" listeners hear its entry after the profile restored it,
// and its "on_exit" listeners hear its exit before the profile keeps it and its listeners go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/logic/ScenePlayerCreator.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/logic/GameScriptFixture.h"
#include "tests/scenetools/player/ProfileDouble.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using Creator = GameScriptFixture;

TEST_F(Creator, EnteringCallsTheEnterListenersAfterTheBaseAndLeavingTheExitListenersBeforeIt) {
    // The profile and the scripts' records both append to one list, so their calls come out in the
    // order they happened.
    ScenePlayerTest::ProfileDouble profile(TestSupport::W(m_dir / "save"));
    m_creator->SetProfile(&profile);
    std::vector<std::string> order;
    profile.onCall = [&](const ScenePlayerTest::ProfileDouble::Call& call) { order.push_back(call.what); };
    RecordingInitialiser::OnRecord() = [&](const std::string& text) { order.push_back(text); };

    SceneTools::ScenePlayer& room =
        MakeScene("room", {.layers = {Box("door", "0 0", "20 20")}, .scripts = {Script("room.lua")}},
                  {{"room.lua",
                    "function _event_listener_callback(s, event, name) record(event .. ' ' .. name) end\n"
                    "function startup(s)\n"
                    "  _halvorn:add_listener(s, 'on_enter') _halvorn:add_listener(s, 'on_exit')\n"
                    "  _halvorn:add_listener(s, 'on_frame')\n"
                    "end\n"}});
    // Frame runs startup, so the three listeners are pending; the order so far is cleared.
    Frame();
    order.clear();
    m_creator->OnSceneEnter(&room);
    // The profile restores the scene before its pending "on_enter" hears the entry, with the
    // scene's name as argument.
    EXPECT_EQ(order, (std::vector<std::string>{"restore", "on_enter room"}));

    // Update makes the listeners active, since only active ones hear an exit.
    m_listeners.Update();
    order.clear();
    m_creator->OnSceneExit(&room);
    // "on_exit" comes before the profile stores the scene, and then every listener of the scene
    // goes, "on_frame" included.
    EXPECT_EQ(order, (std::vector<std::string>{"on_exit room", "store"}));
    EXPECT_TRUE(m_listeners.GetActive().empty());
    EXPECT_TRUE(m_listeners.GetPending().empty());
    // Detaches the profile before the local double goes out of scope.
    m_creator->SetProfile(nullptr);
}

}  // namespace
}  // namespace GameLogicTest
