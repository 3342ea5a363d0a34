// The scene player: loading and its fatal texts, the order of scripts and events in the first
// updates, the play states, nested players, the layers' effects and the queries of scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/script/LuaScript.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/effects/SceneEffectBase.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/events/SceneEvent.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/HoveredLayerRegistry.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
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
using Halvorn::GUIWindow;
using SceneTools::SceneLayer;
using SceneTools::ScenePlayer;
using TestSupport::ThrownText;

// Scripts that append the names of the functions called to the global table "calls".
const char kRecordingScript[] =
    "calls = {}\n"
    "function init() calls[#calls + 1] = 'init' end\n"
    "function startup() calls[#calls + 1] = 'startup' end\n"
    "function update() calls[#calls + 1] = 'update' end\n";

// What a script's state evaluates the expression to, as text.
std::string Evaluate(const ScenePlayer& player, const std::string& script, const std::string& expression) {
    // Scripts are keyed by the file name as written in the scene, for example "main.lua", not by
    // the full data path.
    const auto& scripts = player.GetScripts().GetScripts();
    const auto found = scripts.find(script);
    // A missing script gives a marker text, so the test's comparison fails with a readable value
    // instead of crashing.
    if (found == scripts.end()) return "<no script " + script + ">";
    lua_State* state = found->second->GetState();
    // The expression is wrapped in tostring so that numbers, nil and strings all come back as
    // text. On a syntax or runtime error, luaL_dostring returns nonzero and leaves the message on
    // the stack.
    if (luaL_dostring(state, ("return tostring(" + expression + ")").c_str()) != 0) {
        std::string message = lua_tostring(state, -1);
        // Each path pops its one value, so the script's stack stays balanced for the player's
        // later calls into it.
        lua_pop(state, 1);
        return "<error " + message + ">";
    }
    std::string text = lua_tostring(state, -1);
    lua_pop(state, 1);
    return text;
}

// The name of the config integer that the player reads on each update to decide whether to log the
// scripts' memory.
const char kPrintScriptsMemoryName[] = "d_print_frame_scripts_memory";

// Joins the recorded names with spaces, for example {"init","startup","update"} gives "init
// startup update"; an empty table gives "".
std::string Calls(const ScenePlayer& player, const std::string& script = "main.lua") {
    return Evaluate(player, script, "table.concat(calls, ' ')");
}

class Player : public PlayerFixture {};

// Start only moves the player to kPlaying; no script function runs until the first Frame, which
// runs init, startup and update in that order.
TEST_F(Player, TheFirstUpdateAfterStartRunsInitStartupAndUpdateThenOnlyUpdate) {
    WriteData("data\\scenes\\main.lua", kRecordingScript);
    ScenePlayer& player =
        Make(WriteScene("room.xml", {.layers = {Box("a", "0 0", "10 10")}, .scripts = {Script("main.lua")}}));
    EXPECT_EQ(player.GetName(), "room") << "the root element's name";
    EXPECT_EQ(player.playState, ScenePlayer::kCreated);
    EXPECT_FALSE(player.AreScriptsLoaded()) << "scripts load with Start";

    player.Start();
    EXPECT_EQ(player.playState, ScenePlayer::kPlaying);
    EXPECT_EQ(Calls(player), "");
    Frame(player);
    EXPECT_EQ(Calls(player), "init startup update");
    EXPECT_FALSE(player.IsInitPending());
    Frame(player);
    EXPECT_EQ(Calls(player), "init startup update update");
    // Each played frame adds kFrame, so two frames give 0.04.
    EXPECT_NEAR(player.sceneTime, 2 * kFrame, 1e-4);

    // A second Start keeps the time and the loaded scripts and runs "startup" once more.
    player.Start();
    EXPECT_NEAR(player.sceneTime, 2 * kFrame, 1e-4);
    Frame(player);
    Frame(player);
    // The second Start adds one "startup" before the next "update", but init does not run again
    // and the script is not loaded a second time.
    EXPECT_EQ(Calls(player), "init startup update update startup update update");
    EXPECT_EQ(player.GetScripts().GetScripts().size(), 1u);
    EXPECT_NEAR(player.sceneTime, 4 * kFrame, 1e-4);
}

// A player that was never started gets no scene time, no script calls and no hovered-layer
// entries, even with the cursor over layer "a".
TEST_F(Player, APlayerNeverStartedOrPausedOnlyUpdatesItsSounds) {
    WriteData("data\\scenes\\main.lua", kRecordingScript);
    ScenePlayer& player =
        Make(WriteScene("room.xml", {.layers = {Box("a", "0 0", "10 10")}, .scripts = {Script("main.lua")}}));
    CursorAt(5, 5);
    for (int i = 0; i < 3; ++i) Frame(player);
    EXPECT_FLOAT_EQ(player.sceneTime, 0.0f);
    EXPECT_TRUE(player.IsInitPending());
    EXPECT_TRUE(SceneTools::HoveredLayerRegistry::Instance().GetEntries().empty()) << "no layer step";

    player.Start();
    Frame(player);
    // Pausing is done by setting playState directly; after that, Frame leaves sceneTime and the
    // scripts' calls as they were after the one played frame.
    player.playState = ScenePlayer::kPaused;
    const float time = player.sceneTime;
    Frame(player);
    EXPECT_FLOAT_EQ(player.sceneTime, time);
    EXPECT_EQ(Calls(player), "init startup update");
}

// Each script has its own Lua state, so each sees only its own global "order": after two frames
// b.lua holds "bb" and a.lua holds "a+a+".
TEST_F(Player, ScriptsRunInFileNameOrderWithIncludesResolvedAgainstTheSceneFile) {
    WriteData("data\\scenes\\room\\b.lua", "function update() order = (order or '') .. 'b' end\n");
    WriteData("data\\scenes\\room\\a.lua", "function update() order = (order or '') .. 'a' .. helper() end\n");
    WriteData("data\\scenes\\common\\lib.lua", "function helper() return '+' end\n");
    // The include "..\common\lib.lua" is resolved against the scene file's folder
    // data\scenes\room, which gives data\scenes\common\lib.lua, and its helper is loaded into
    // a.lua's state.
    ScenePlayer& player = Make(WriteScene(
        "room\\room.xml", {.scripts = {Script("b.lua"), Script("a.lua", {"..\\common\\lib.lua"}), Script("")}}));
    player.Start();
    EXPECT_TRUE(player.AreScriptsLoaded());
    // The third Script("") has an empty file name and creates no script.
    ASSERT_EQ(player.GetScripts().GetScripts().size(), 2u) << "a script without a file is skipped";
    // A script's path is the scene file's folder plus the name written in the scene.
    EXPECT_EQ(player.GetScripts().GetScripts().at("b.lua")->GetScriptFile(), "data\\scenes\\room\\b.lua");
    Frame(player);
    Frame(player);
    EXPECT_EQ(Evaluate(player, "b.lua", "order"),
              "b"
              "b");
    EXPECT_EQ(Evaluate(player, "a.lua", "order"), "a+a+");
    EXPECT_TRUE(player.GetScripts().HasFunction("helper"));
}

// An error in update is logged on each frame and does not stop the clock: three frames give three
// log lines and a scene time of 0.06.
TEST_F(Player, ALuaErrorInUpdateIsLoggedEveryFrameAndTheScenePlaysOn) {
    WriteData("data\\scenes\\main.lua", "function update() error('broken') end\n");
    ScenePlayer& player = Make(WriteScene("room.xml", {.scripts = {Script("main.lua")}}));
    player.Start();
    for (int i = 0; i < 3; ++i) Frame(player);
    EXPECT_EQ(Logged(L"Lua script: Error in file \"data\\scenes\\main.lua\"").size(), 3u);
    EXPECT_NEAR(player.sceneTime, 3 * kFrame, 1e-4);
}

TEST_F(Player, ASceneWithoutScriptsDefinesNoFunction) {
    ScenePlayer& player = Make(WriteScene("room.xml", {}));
    player.Start();
    player.Start();
    Frame(player);
    // With no scripts section, AreScriptsLoaded stays false after two Starts and a frame, and
    // HasFunction finds nothing.
    EXPECT_FALSE(player.AreScriptsLoaded()) << "each Start looks again";
    EXPECT_FALSE(player.GetScripts().HasFunction("update"));
    EXPECT_TRUE(player.GetScripts().GetScripts().empty());
}

TEST_F(Player, AnUnreadableScriptEndsStart) {
    ScenePlayer& player = Make(WriteScene("room.xml", {.scripts = {Script("missing.lua")}}));
    // A script file that cannot be read throws from Start, and the message names the scene file.
    EXPECT_EQ(ThrownText<FatalError>([&] { player.Start(); }),
              L"ScenePlayer::Start() - Can't load script for scene: data\\scenes\\room.xml");
}

TEST_F(Player, LoadingFailuresAreFatal) {
    struct Case {
        const char* what;
        SceneSetup setup;
        std::wstring text;
    };
    // Each case writes over the same bad.xml before Make is tried, so no case depends on another.
    const Case cases[] = {
        {"no maps",
         {.withMaps = false},
         L"Scene 'data\\scenes\\bad.xml': Error loading: Scene 'data\\scenes\\bad.xml': Does not contain 'maps' node!"},
        {"a map twice",
         {.maps = {XmlElement{"m", {}, {}}, XmlElement{"n", {}, {}}, XmlElement{"m", {}, {}}}},
         L"Scene 'data\\scenes\\bad.xml': Error loading: Scene 'data\\scenes\\bad.xml': Map 'm' is duplicated!"},
        {"a layer twice",
         {.layers = {Layer("a"), Layer("a")}},
         L"Scene 'data\\scenes\\bad.xml': Error loading: Duplicate layer found 'a'!"},
    };
    // The window count taken before the loop checks that a failed construction leaves no windows
    // in the GUI manager.
    const std::size_t windows = Gui().windows.Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = WriteScene("bad.xml", c.setup);
        EXPECT_EQ(ThrownText<FatalError>([&] { Make(file); }), c.text);
        EXPECT_EQ(Gui().windows.Count(), windows) << "nothing left in the GUI manager";
    }
}

// A host scene whose layer "frame/host" carries the nested scene "inner" of the library.
class NestedPlayers : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The library maps the name "inner" to inner.xml; the host's root "include" attribute
        // brings the library in, and the layer's "scene_player" attribute names "inner".
        WriteSceneData("lib.xml", "<lib><inner file_name='inner.xml'/></lib>");
        WriteData("data\\scenes\\inner.lua", kRecordingScript);
        WriteScene("inner.xml",
                   {.name = "inner", .layers = {Box("panel", "0 0", "20 20")}, .scripts = {Script("inner.lua")}});
        m_host = WriteScene(
            "room.xml",
            {.rootAttributes = {{"include", "lib.xml"}},
             .layers = {Layer("frame", {}, {Box("host", "10 10", "100 100", {{"scene_player", "inner"}})})}});
    }

    static ScenePlayer* Nested(const ScenePlayer& host) {
        // Only the first nested entry is used. An entry can exist with no player while its layer
        // is closed, and that case gives nullptr here.
        return host.GetNestedPlayers().empty() ? nullptr : host.GetNestedPlayers()[0].player.get();
    }
    // Dereferences without a check; setup always creates "frame/host".
    static SceneLayer& HostLayer(const ScenePlayer& host) { return *host.GetLayer("frame/host"); }

    std::string m_host;
};

TEST_F(NestedPlayers, AnOpenedLayerGetsAStartedUpdatedPlayerWhoseScriptsInitAndCloseDeletesIt) {
    ScenePlayer& host = Make(m_host);
    host.Start();
    Frame(host);
    ASSERT_EQ(host.GetNestedPlayers().size(), 1u);
    // The nested entry is set up by the first frame, before any request, with the layer's path and
    // the library's file resolved under data\scenes.
    EXPECT_EQ(host.GetNestedPlayers()[0].layerPath, "frame/host");
    EXPECT_EQ(host.GetNestedPlayers()[0].sceneFile, "data\\scenes\\inner.xml");
    EXPECT_EQ(Nested(host), nullptr) << "closed until the layer asks";
    const std::size_t windows = Gui().windows.Count();

    // The request takes effect on the next host frame, which creates, starts and updates the
    // nested player, so its scene time is one kFrame.
    HostLayer(host).requestedPlayerState = "open";
    Frame(host);
    ScenePlayer* nested = Nested(host);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetName(), "inner");
    EXPECT_EQ(nested->playState, ScenePlayer::kPlaying);
    EXPECT_FLOAT_EQ(nested->sceneTime, static_cast<float>(kFrame)) << "updated in the update that opened it";
    EXPECT_FALSE(nested->IsInitPending());
    EXPECT_TRUE(nested->IsGrouped());
    EXPECT_EQ(nested->GetVariables(), host.GetVariables()) << "the host's variables are shared";
    EXPECT_EQ(nested->GetEffectsFactory(), host.GetEffectsFactory());
    // The nested root window hangs under the host layer's window, which places the nested scene
    // inside that layer.
    EXPECT_EQ(nested->GetRootWindow()->parent, HostLayer(host).GetWindow());
    EXPECT_EQ(Calls(*nested, "inner.lua"), "") << "its scripts run inside the host's";

    // Its scripts' first pass, inside the host's next one, runs "init" once, as a scene of its own does.
    Frame(host);
    EXPECT_EQ(Calls(*nested, "inner.lua"), "init startup update");
    Frame(host);
    EXPECT_EQ(Calls(*nested, "inner.lua"), "init startup update update");
    host.SetSoundVolume("none", 1.0f);

    // Closing deletes the nested player together with every window it made, so the count returns
    // to its value before opening.
    HostLayer(host).requestedPlayerState = "close";
    Frame(host);
    EXPECT_EQ(Nested(host), nullptr);
    EXPECT_EQ(Gui().windows.Count(), windows) << "every window of the nested scene is gone";

    // Opened again and left open while the host goes.
    HostLayer(host).requestedPlayerState = "open";
    Frame(host);
    ASSERT_NE(Nested(host), nullptr);
    // Destroys the host while its nested player is still open, so host teardown is run with a live
    // nested player.
    DestroyPlayers();
}

TEST_F(NestedPlayers, TheCreatorMakesNestedPlayersAndTheProfileSeesThemWhole) {
    ProfileDouble profile(TestSupport::W(m_dir / "save"));
    SceneTools::ScenePlayerCreatorBase::Values values;
    values.resources = &Keeper();
    values.profile = &profile;
    SceneTools::ScenePlayerCreatorBase creator(values);
    // With SetCreator, the host's nested players are made by this creator. Their names are the
    // host name plus the layer path, "room/frame/host", which the profile sees as
    // "room.frame.host".
    ScenePlayer& host = Adopt(creator.CreateScene("room", m_host, Gui().middleLayer, nullptr, nullptr, false));
    host.SetCreator(&creator);
    host.Start();

    HostLayer(host).requestedPlayerState = "open";
    Frame(host);
    ScenePlayer* nested = Nested(host);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetName(), "room/frame/host");
    EXPECT_EQ(nested->GetCreator(), &creator);
    EXPECT_FLOAT_EQ(nested->sceneTime, static_cast<float>(kFrame));
    // The creator has no variables of its own, so the nested player owns its variables and does
    // not share the host's.
    EXPECT_TRUE(nested->OwnsVariables()) << "a creator without variables gives each player its own";
    ASSERT_EQ(profile.calls.size(), 1u);
    EXPECT_EQ(profile.calls[0].what, "restore");
    EXPECT_EQ(profile.calls[0].player, nested);
    EXPECT_EQ(profile.calls[0].name, L"room.frame.host");

    // When the host goes, the profile keeps the nested scene while all of it still stands.
    bool whole = false;
    // Runs inside the store call. It checks that the nested root still hangs under the host
    // layer's window, that both windows are each listed exactly once in the GUI manager, and that
    // the panel layer's window still has a parent.
    profile.onCall = [&](const ProfileDouble::Call& call) {
        GUIWindow* root = call.player->GetRootWindow();
        GUIWindow* hostWindow = HostLayer(host).GetWindow();
        const auto& listed = Gui().windows.Objects();
        whole = root->parent == hostWindow && std::count(listed.begin(), listed.end(), root) == 1 &&
                std::count(listed.begin(), listed.end(), hostWindow) == 1 && call.player->GetLayer("panel") &&
                call.player->GetLayer("panel")->GetWindow()->parent;
    };
    // Destroying the host leads to the profile storing the nested scene.
    DestroyPlayers();
    ASSERT_EQ(profile.calls.size(), 2u);
    EXPECT_EQ(profile.calls[1].what, "store");
    EXPECT_EQ(profile.calls[1].name, L"room.frame.host");
    EXPECT_TRUE(whole);
}
class Queries : public PlayerFixture {};

TEST_F(Queries, MouseQueriesFollowTheFrontHoveredLayerAndThisFramesClick) {
    ScenePlayer& player = Make(WriteScene(
        "room.xml", {.layers = {Box("a", "0 0", "50 50"), Box("b", "60 0", "50 50", {}, {Box("c", "0 0", "20 20")})}}));
    player.Start();
    // (10, 10) lies inside "a", which spans 0 to 50 on both axes, and outside "b", which starts at
    // x = 60.
    CursorAt(10, 10);
    Frame(player);
    EXPECT_TRUE(player.IsMouseOnLayer("a"));
    EXPECT_FALSE(player.IsMouseOnLayer("b"));
    EXPECT_FALSE(player.IsClickedOnLayer("a")) << "no button went down";
    // The button goes down between frames, and the click counts at once, with no new frame needed.
    // Key names are matched in any letter case, so "mouse1" and "MOUSE1" both work.
    SetMouseButton(true);
    EXPECT_TRUE(player.IsClickedOnLayer("a"));
    EXPECT_TRUE(player.IsKeyPressed("mouse1"));
    EXPECT_TRUE(player.IsKeyPressedOnce("MOUSE1"));
    // While mouse input is disabled on the layers, every mouse query answers false, including the
    // key query for MOUSE1.
    player.GetLayers().mouseInputEnabled = false;
    EXPECT_FALSE(player.IsClickedOnLayer("a"));
    EXPECT_FALSE(player.IsMouseOnLayer("a"));
    EXPECT_FALSE(player.IsKeyPressed("MOUSE1"));
    player.GetLayers().mouseInputEnabled = true;
    // The previous frame reset the pressed state, so the held button still counts as pressed but
    // not as clicked or pressed once.
    Frame(player);
    EXPECT_FALSE(player.IsClickedOnLayer("a")) << "held, not pressed again";
    EXPECT_TRUE(player.IsKeyPressed("MOUSE1"));
    EXPECT_FALSE(player.IsKeyPressedOnce("MOUSE1"));
    SetMouseButton(false);

    // "b" spans x 60 to 110 and its child "c" at 0 0 inside it spans 60 to 80, so (65, 5) hits
    // "c", and only the child is reported.
    CursorAt(65, 5);
    Frame(player);
    EXPECT_TRUE(player.IsMouseOnLayer("b/c")) << "the child in front of its parent";
    EXPECT_FALSE(player.IsMouseOnLayer("b"));
    EXPECT_FLOAT_EQ(player.GetCursorX(), 65.0f);
    EXPECT_FLOAT_EQ(player.GetCursorY(), 5.0f);

    // Another scene in front takes the mouse from this one.
    ScenePlayer& front = Make(WriteScene("front.xml", {.name = "front", .layers = {Box("cover", "0 0", "300 200")}}));
    // Depth layer 10 puts "front" in front; its cover spans 0 to 300 by 0 to 200. Frame() with no
    // argument updates both players in their order of creation.
    front.GetRootWindow()->SetDepthLayer(10);
    front.Start();
    Frame();
    EXPECT_FALSE(player.IsMouseOnLayer("b/c"));
    EXPECT_TRUE(front.IsMouseOnLayer("cover"));
}

TEST_F(Queries, LayersSlidersAndEditBoxesAnswerAsText) {
    ScenePlayer& player = Make(WriteScene(
        "room.xml", {.layers = {Box("box", "30 40", "20 20", {}, {Box("inner", "5 6", "5 5")}),
                                Box("volume", "0 100", "100 10", {{"type", "slider"}}),
                                Box("name", "0 150", "100 20", {{"type", "edit_box"}}), Box("plain", "0 0", "1 1")}}));
    EXPECT_TRUE(player.IsLayer("box/inner"));
    EXPECT_FALSE(player.IsLayer("inner"));
    // A position is the layer's own plus its parents': inner is at 30 + 5 = 35 and 40 + 6 = 46.
    EXPECT_FLOAT_EQ(player.GetLayerX("inner"), 35.0f) << "its own position and its parents'";
    EXPECT_FLOAT_EQ(player.GetLayerY("inner"), 46.0f);
    // GetLayerX looks for the first layer whose path holds the text, so "inner" finds "box/inner",
    // while IsLayer needs the whole path; no match gives 0.
    EXPECT_FLOAT_EQ(player.GetLayerX("box"), 30.0f) << "the first layer whose path holds the text";
    EXPECT_FLOAT_EQ(player.GetLayerX("nothing"), 0.0f);

    auto* slider = dynamic_cast<Halvorn::GUISlider*>(player.GetLayer("volume")->GetWindow());
    ASSERT_NE(slider, nullptr);
    // The slider's values are set directly on its window and come back from the player as decimal
    // text.
    slider->tickCount = 5;
    slider->tick = 3;
    EXPECT_EQ(player.GetSliderTick("volume"), "3");
    EXPECT_EQ(player.GetSliderTickCount("volume"), "5");

    auto* editBox = dynamic_cast<Halvorn::GUIEditBox*>(player.GetLayer("name")->GetWindow());
    ASSERT_NE(editBox, nullptr);
    editBox->inputText = L"Anna";
    EXPECT_EQ(player.GetEditBoxValue("name"), "Anna");
    player.GetLayers().mouseInputEnabled = false;
    // While mouse input is disabled, GetEditBoxValue returns "" before any lookup, so even a
    // missing layer is not fatal.
    EXPECT_EQ(player.GetEditBoxValue("name"), "");
    EXPECT_EQ(player.GetEditBoxValue("missing"), "") << "without input nothing is looked up";
    player.GetLayers().mouseInputEnabled = true;

    // GetVariable reads through the player's variable manager; a name that was never set gives "".
    player.GetVariables()->SetVariable("_door", "open");
    EXPECT_EQ(player.GetVariable("_door"), "open");
    EXPECT_EQ(player.GetVariable("_never"), "");

    // Wrong or missing names are fatal. The edit box query checks that the layer exists first and
    // then that its window is an edit box.
    const struct {
        std::function<void()> call;
        std::wstring text;
    } fatal[] = {
        {[&] { player.GetSliderTick("name"); }, L"SceneLayerContainer::GetSliderTick: Cannot find slider 'name'!"},
        {[&] { player.GetSliderTickCount("x"); }, L"SceneLayerContainer::GetSliderTick: Cannot find slider 'x'!"},
        {[&] { player.GetEditBoxValue("missing"); },
         L"Scene 'room'. Function GetEditBoxValue(): Can't find layer 'missing' in scene!"},
        {[&] { player.GetEditBoxValue("box/inner"); },
         L"Scene 'room'. Function GetEditBoxValue(): Layer 'inner' is not an editbox!"},
    };
    for (const auto& c : fatal) EXPECT_EQ(ThrownText<FatalError>(c.call), c.text);
}

TEST_F(Queries, TheScriptsMemoryIsLoggedEveryUpdateWhileTheVariableIsSet) {
    WriteData("data\\scenes\\main.lua", kRecordingScript);
    ScenePlayer& player = Make(WriteScene("room.xml", {.scripts = {Script("main.lua")}}));
    player.Start();
    Frame(player);
    EXPECT_TRUE(Logged(L"Scripts Memory Used").empty()) << "an unregistered variable reads as 0";

    std::int32_t* value = nullptr;
    // Registering with the text "1" turns the logging on. The pointer filled in here refers to the
    // config's value, so writing through it later turns the logging off.
    Halvorn::Config::Instance()->RegisterInt(&value, "1", kPrintScriptsMemoryName, false);
    // The memory line is written even while paused, so the logging does not depend on the play
    // state.
    player.playState = ScenePlayer::kPaused;
    Frame(player);
    const std::vector<std::wstring> lines = Logged(L"Scripts Memory Used");
    ASSERT_EQ(lines.size(), 1u) << "whatever the play state";
    // Bytes divided by 1048576 and shown with two decimals; for example 3145728 bytes gives
    // "3.00".
    const float megabytes = static_cast<float>(player.GetScripts().GetMemoryUsage()) / 1048576.0f;
    EXPECT_EQ(lines[0], L"Scene 'room' Scripts Memory Used: " + Halvorn::FloatToWString(megabytes, 2) + L" Mb");
    *value = 0;
    Frame(player);
    EXPECT_EQ(Logged(L"Scripts Memory Used").size(), 1u);
}
// A scene whose layer "door" fades in on "_init" and on "ON_OPEN", and whose layer "wall" has no
// maps; its script reports each call to the recorder.
class Events : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        WriteData("data\\scenes\\main.lua",
                  "function init() record('init') end\n"
                  "function startup() record('startup') end\n"
                  "function update() record('update') end\n");
        // "door" subscribes to the maps "start" and "open". "start" links "_init" to "appear" and
        // "open" links "ON_Open" to it, and "appear" fades alpha from 0 to 1 over 1 time unit.
        m_scene = WriteScene(
            "room.xml",
            {.layers = {Box("door", "0 0", "20 20", {{"maps", "start|open"}}), Box("wall", "30 0", "20 20")},
             .scripts = {Script("main.lua")},
             .maps = {XmlElement{"start", {}, {XmlElement{"s", {{"event", "_init"}, {"animation", "appear"}}, {}}}},
                      XmlElement{"open", {}, {XmlElement{"s", {{"event", "ON_Open"}, {"animation", "appear"}}, {}}}}},
             .animations = {XmlElement{"appear", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}}}}});
    }

    // A started player made by a creator that loads the scripts with the recorder.
    ScenePlayer& MakeRecorded(SceneTools::SceneEventManager* events = nullptr) {
        // The recorder as script initialiser loads the scripts at creation, so their record calls
        // reach the ScriptRecorder. The creator is kept in the fixture so that a test can make
        // more players from it.
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        values.scriptInitialiser = &m_recorder;
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
        ScenePlayer& player = Adopt(m_creator->CreateScene("room", m_scene, Gui().middleLayer, events, nullptr, false));
        player.Start();
        return player;
    }

    static bool Fading(const ScenePlayer& player, const std::string& layer) {
        // Dereferences the layer, its animation and the fade sub-animation without checks; callers
        // pass only layers made in SetUp.
        return player.GetLayer(layer)->GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFade)->IsPlaying();
    }

    std::string m_scene;
    SceneToolsTest::ScriptRecorder m_recorder{{ScenePlayer::kLuaTypeName}};
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
};

TEST_F(Events, TheScriptsRunBeforeTheInitEventStartsItsSubscribers) {
    ScenePlayer& player = MakeRecorded();
    std::vector<std::string> seen;
    // The callback takes the door's fade state at each script call, which shows when "_init"
    // reached the door compared with the scripts.
    SceneToolsTest::ScriptRecorder::OnRecord() = [&](const SceneToolsTest::RecordedCall& call) {
        seen.push_back(call.text + (Fading(player, "door") ? " fading" : ""));
    };
    EXPECT_FALSE(Fading(player, "door"));
    Frame(player);
    // In the first frame none of the three calls sees the door fading, yet it is fading once the
    // frame ends, so the scripts ran before "_init" started its subscriber.
    EXPECT_EQ(seen, (std::vector<std::string>{"init", "startup", "update"}));
    EXPECT_TRUE(Fading(player, "door")) << "\"_init\" reached its subscriber in the same update";
    EXPECT_FALSE(Fading(player, "wall"));
    Frame(player);
    EXPECT_EQ(seen, (std::vector<std::string>{"init", "startup", "update", "update fading"}));
    EXPECT_TRUE(player.GetEventManager()->FindEvent("_init")->fired);
    EXPECT_TRUE(player.OwnsEventManager());
}

TEST_F(Events, EventsAreFoundInAnyLetterCaseAndUnknownOnesOnlyWarn) {
    ScenePlayer& player = MakeRecorded();
    // Event names match in any letter case: "on_OPEN" fires the map's "ON_Open", and "on_open"
    // finds it. The time given becomes the event's lastStartTime.
    player.FireEvent("on_OPEN", 0.5f);
    EXPECT_TRUE(Fading(player, "door"));
    EXPECT_FLOAT_EQ(player.GetEventManager()->FindEvent("on_open")->lastStartTime, 0.5f);
    EXPECT_TRUE(Logged(L"Trying to fire event").empty());

    // An event with no subscribers only logs a warning and adds no event, so the two events remain
    // "_init" and "ON_Open".
    player.FireEventOnLayers("wall", "ON_NOTHING", 0.0f);
    EXPECT_EQ(Logged(L"Trying to fire event"),
              (std::vector<std::wstring>{
                  L"\nScene 'room': Trying to fire event 'ON_NOTHING', but there are no layers subscribed to this "
                  L"event!!"}));
    EXPECT_EQ(player.GetEventManager()->GetEvents().size(), 2u) << "nothing is created";
}

TEST_F(Events, PlayersSharingAnEventManagerMakeOneInitEvent) {
    SceneTools::SceneEventManager events;
    ScenePlayer& first = MakeRecorded(&events);
    // With a shared event manager neither player owns it, and its "_init" event gathers the door
    // subscription of each player.
    ScenePlayer& second = Adopt(m_creator->CreateScene("again", m_scene, Gui().middleLayer, &events, nullptr, false));
    EXPECT_FALSE(first.OwnsEventManager());
    EXPECT_EQ(second.GetEventManager(), &events);
    EXPECT_EQ(events.FindEvent("_init")->GetSubscriptions().size(), 2u) << "both doors";
    // The players must go before the local event manager that they use goes out of scope.
    DestroyPlayers();
}

TEST_F(Events, PlayAnimationOnLayerShowsTheLayerAndStartsTheAnimation) {
    ScenePlayer& player = MakeRecorded();
    GUIWindow* wall = player.GetLayer("wall")->GetWindow();
    // The wall is hidden first, so the test shows that PlayAnimationOnLayer sets both visible and
    // effectiveVisible.
    wall->visible = false;
    wall->UpdateVisible();
    player.PlayAnimationOnLayer("appear", "wall");
    EXPECT_TRUE(wall->visible);
    EXPECT_TRUE(wall->effectiveVisible);
    EXPECT_TRUE(Fading(player, "wall"));
    // The animation queries take a sub-animation kind such as "fade"; a kind that the layer is not
    // playing, such as "movement", answers false.
    EXPECT_TRUE(player.IsPlayingAnimation("fade", "wall"));
    EXPECT_FALSE(player.IsAnimationComplete("fade", "wall"));
    EXPECT_FALSE(player.IsPlayingAnimation("movement", "wall")) << "another kind of the same layer";
}

TEST_F(Events, NamesThatCannotBeFoundAreFatal) {
    ScenePlayer& player = MakeRecorded();
    const struct {
        std::function<void()> call;
        std::wstring text;
    } cases[] = {
        {[&] { player.PlayAnimationOnLayer("appear", "door/none"); },
         L"Scene 'room'. Function PlayAnimationOnLayer(): Can't find layer with name 'door/none'!"},
        {[&] { player.PlayAnimationOnLayer("vanish", "door"); },
         L"Scene 'room' . Function PlayAnimationOnLayer(): Can't find animation with name 'vanish'!"},
        {[&] { player.IsAnimationComplete("fade", "none"); },
         L"Scene 'room'. Function IsAnimationComplete(): Cannot find layer 'none'!"},
        {[&] { player.IsPlayingAnimation("fade", "none"); },
         L"Scene 'room'. Function IsPlayingAnimation(): Cannot find layer 'none'!"},
        {[&] { player.IsAnimationComplete("window", "door"); },
         L"Scene 'room'. Function IsAnimationComplete(): Unknown sub animation type 'window'!"},
        {[&] { player.IsPlayingAnimation("Fade", "door"); },
         L"Scene 'room'. Function IsPlayingAnimation(): Unknown sub animation type 'Fade'!"},
    };
    for (const auto& c : cases) EXPECT_EQ(ThrownText<FatalError>(c.call), c.text);
}
}  // namespace
}  // namespace ScenePlayerTest
