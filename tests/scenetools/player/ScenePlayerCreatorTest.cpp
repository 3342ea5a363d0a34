// The creator: players made with the shared values and named by the caller, their scripts loaded
// at once with the game's initialiser, and the profile told under the file-safe scene name.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/scenetools/player/ProfileDouble.h"
#include "tests/scenetools/scripts/ScriptRecorder.h"
#include "tests/support/TestStrings.h"

namespace ScenePlayerTest {
namespace {

using Halvorn::FatalError;
using SceneTools::ScenePlayer;
using SceneTools::ScenePlayerCreatorBase;
using SceneToolsTest::ScriptRecorder;
using TestSupport::ThrownText;

// Every player made through Values() shares this fixture's keeper and variable manager; m_recorder
// is a script initialiser built with the scene player's Lua type name.
class Creator : public PlayerFixture {
protected:
    // Only resources and variables are set; each test adds the profile or script initialiser it
    // checks.
    ScenePlayerCreatorBase::Values Values() {
        ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        values.variables = &m_variables;
        return values;
    }

    SceneTools::SceneVariableManager m_variables;
    ScriptRecorder m_recorder{{ScenePlayer::kLuaTypeName}};
};

TEST_F(Creator, PlayersAreNamedByTheCallerAndShareTheCreatorsValues) {
    // No script initialiser is set, so CreateScene does not load scripts. The final true argument
    // shows up as IsGrouped, and the name passed in replaces the root element's name.
    ScenePlayerCreatorBase creator(Values());
    ScenePlayer& player = Adopt(creator.CreateScene("hall/door", WriteScene("room.xml", {.scripts = {Script("a.lua")}}),
                                                    Gui().middleLayer, nullptr, nullptr, true));
    EXPECT_EQ(player.GetName(), "hall/door");
    EXPECT_EQ(player.GetVariables(), &m_variables);
    EXPECT_FALSE(player.OwnsVariables());
    EXPECT_EQ(player.GetResources(), &Keeper());
    EXPECT_TRUE(player.IsGrouped());
    EXPECT_EQ(player.playState, ScenePlayer::kCreated) << "the caller starts it";
    EXPECT_FALSE(player.AreScriptsLoaded()) << "without an initialiser the player loads them at Start";
    EXPECT_EQ(player.GetCreator(), nullptr);
}

TEST_F(Creator, AScriptInitialiserLoadsTheScriptsAtCreation) {
    // startup calls record with the scene, so exactly one recorded call after the first frame
    // shows that startup ran once and received the player.
    WriteData("data\\scenes\\a.lua", "function startup(s) record('startup', s) end\n");
    ScenePlayerCreatorBase::Values values = Values();
    values.scriptInitialiser = &m_recorder;
    ScenePlayerCreatorBase creator(values);
    ScenePlayer& player = Adopt(creator.CreateScene("room", WriteScene("room.xml", {.scripts = {Script("a.lua")}}),
                                                    Gui().middleLayer, nullptr, nullptr, false));
    EXPECT_TRUE(player.AreScriptsLoaded());
    // The one recorder state is already there before Start, because the initialiser loaded the
    // scripts during CreateScene.
    EXPECT_EQ(m_recorder.GetStates().size(), 1u);
    player.Start();
    Frame(player);
    ASSERT_EQ(ScriptRecorder::Calls().size(), 1u);
    EXPECT_EQ(ScriptRecorder::Calls()[0].object, &player) << "the scene player as a user object";
    EXPECT_TRUE(ScriptRecorder::Calls()[0].isScene);
    EXPECT_EQ(m_recorder.GetStates().size(), 1u) << "Start does not load them again";

    // Since scripts load at creation, a missing script file fails CreateScene itself; the message
    // names the scene file, not the script.
    const std::string broken = WriteScene("broken.xml", {.scripts = {Script("missing.lua")}});
    EXPECT_EQ(ThrownText<FatalError>(
                  [&] { creator.CreateScene("broken", broken, Gui().middleLayer, nullptr, nullptr, false); }),
              L"ScenePlayerCreatorBase::CreateScene() - Can't load script for scene: data\\scenes\\broken.xml");
}

// The creator maps entering a scene to a profile restore and leaving it to a store.
TEST_F(Creator, TheProfileHearsOfLeftAndEnteredScenesUnderFileSafeNames) {
    ProfileDouble profile(TestSupport::W(m_dir / "save"));
    ScenePlayerCreatorBase::Values values = Values();
    values.profile = &profile;
    ScenePlayerCreatorBase creator(values);
    const std::string file = WriteScene("room.xml", {});
    // The profile name is the player's name with slashes turned into dots: "a/b" gives L"a.b"; a
    // name without slashes, such as "plain", stays as it is.
    ScenePlayer& nested = Adopt(creator.CreateScene("a/b", file, Gui().middleLayer, nullptr, nullptr, false));
    ScenePlayer& plain = Adopt(creator.CreateScene("plain", file, Gui().middleLayer, nullptr, nullptr, false));
    creator.OnSceneEnter(&nested);
    creator.OnSceneExit(&plain);
    ASSERT_EQ(profile.calls.size(), 2u);
    EXPECT_EQ(profile.calls[0].what, "restore");
    EXPECT_EQ(profile.calls[0].player, &nested);
    // A name with a slash shows the conversion: "a/b" was given and L"a.b" is expected.
    EXPECT_EQ(profile.calls[0].name, L"a.b");
    EXPECT_EQ(profile.calls[1].what, "store");
    EXPECT_EQ(profile.calls[1].name, L"plain");

    // With the profile cleared, OnSceneEnter and OnSceneExit record nothing, so the call count
    // stays at 2.
    creator.SetProfile(nullptr);
    creator.OnSceneEnter(&nested);
    creator.OnSceneExit(&nested);
    EXPECT_EQ(profile.calls.size(), 2u) << "without a profile nothing happens";
}

}  // namespace
}  // namespace ScenePlayerTest
