// Listeners that scene scripts register through "_halvorn": which of them are merged, when a new
// one is first heard, what reaches pending and active ones, the click and mouse events under an
// injected mouse, the order of a scene's scripts, failing callbacks, and scenes that are left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "game/logic/LuaEventListeners.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/logic/GameScriptFixture.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using SceneTools::ScenePlayer;
using Records = std::vector<std::string>;

// Records "<tag> <event>[ <argument>]"; the frame time of "on_frame" as its type.
std::string Callback(const std::string& tag) {
    // Builds the Lua source of "_event_listener_callback" for one tag. It records "not my scene"
    // whenever the scene it is handed is not the script's global "scene". It replaces the frame
    // time of "on_frame" by its type, so records do not vary with the clock. The "arg and ... or
    // ''" form adds nothing when the argument is nil. Example: tag "room" with event
    // "click_on_door" and no argument records "room click_on_door".
    return "function _event_listener_callback(s, event, arg)\n"
           "  if s ~= scene then record('not my scene') end\n"
           "  if event == 'on_frame' then arg = type(arg) end\n"
           "  record('" +
           tag +
           " ' .. event .. (arg and (' ' .. tostring(arg)) or ''))\n"
           "end\n";
}

// The layers "door" at (0, 0) and "wall" at (100, 100), 20 x 20 each.
class Listeners : public GameScriptFixture {
protected:
    // The name serves as the scene's name, its script's file name and the callback's tag, so
    // "room" and "hall" record apart. The given script follows the callback, so it can capture and
    // wrap it.
    ScenePlayer& MakeRoom(const std::string& script, const std::string& name = "room") {
        return MakeScene(name,
                         {.name = name,
                          .layers = {Box("door", "0 0", "20 20"), Box("wall", "100 100", "20 20")},
                          .scripts = {Script(name + ".lua")}},
                         {{name + ".lua", Callback(name) + script}});
    }

    // Runs one whole game frame and drains the records, so each call returns only what that frame
    // heard.
    Records FrameRecords() {
        GameFrame();
        return TakeRecords();
    }
};

// Duplicate scene-level listeners merge while layer listeners do not: the two "on_frame" (one
// naming "door") count once, the two "click_on_layer" twice and the two "on_click" once, 1 + 2 + 1
// = 4 active.
TEST_F(Listeners, SceneEventsAreAddedOncePerSceneAndLayerEventsOncePerCall) {
    MakeRoom(
        "function startup(s)\n"
        "  _halvorn:add_listener(s, 'on_frame') _halvorn:add_listener(s, 'on_frame', 'door')\n"
        "  _halvorn:add_listener(s, 'click_on_layer', 'door') _halvorn:add_listener(s, 'click_on_layer', 'door')\n"
        "  _halvorn:add_listener(s, 'on_click') _halvorn:add_listener(s, 'on_click')\n"
        "end\n");
    // Away from both layers, so the first frame hears nothing but "on_frame".
    CursorAt(200, 200);
    // Startup's listeners are already active for the dispatch of the frame that ran startup.
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"})) << "added by startup, heard in the same frame";
    EXPECT_EQ(m_listeners.GetActive().size(), 4u);
    EXPECT_TRUE(m_listeners.GetPending().empty());

    // Resting on the door without a press fires no click event.
    CursorAt(10, 10);
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"}));
    // The press on the door reaches both "click_on_layer" listeners and the one merged "on_click",
    // which gets the layer's name as its argument.
    SetMouseButton(true);
    EXPECT_EQ(FrameRecords(),
              (Records{"room on_frame number", "room click_on_door", "room click_on_door", "room on_click door"}));
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"})) << "held, not pressed again";
    SetMouseButton(false);

    // A click on nothing of the scene reaches no click listener.
    CursorAt(200, 200);
    // A frame with the button up, whose records are dropped, so that the press below is a new
    // press and not the earlier one still held.
    GameFrame();
    TakeRecords();
    SetMouseButton(true);
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"}));
    SetMouseButton(false);
}

TEST_F(Listeners, AListenerAddedDuringADispatchIsFirstHeardTheNextFrame) {
    // The wrapper keeps the first callback in "base" and adds an "on_frame" listener while the
    // "mouse_on_door" dispatch runs.
    MakeRoom(
        "function startup(s) _halvorn:add_listener(s, 'mouse_on_layer', 'door') end\n"
        "local base = _event_listener_callback\n"
        "function _event_listener_callback(s, event, arg)\n"
        "  base(s, event, arg)\n"
        "  if event == 'mouse_on_door' then _halvorn:add_listener(s, 'on_frame') end\n"
        "end\n");
    CursorAt(10, 10);
    EXPECT_EQ(FrameRecords(), (Records{"room mouse_on_door"}));
    // The listener added mid-dispatch waits in pending instead of joining the running dispatch.
    ASSERT_EQ(m_listeners.GetPending().size(), 1u);
    EXPECT_EQ(m_listeners.GetPending()[0].event, "on_frame");
    // Now active, it is heard; "mouse_on_door" does not repeat because the cursor has not crossed
    // the door again.
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"}));
}

TEST_F(Listeners, EnteringReachesOnlyPendingListenersAndLeavingOnlyActiveOnes) {
    ScenePlayer& room =
        MakeRoom("function startup(s) _halvorn:add_listener(s, 'on_enter') _halvorn:add_listener(s, 'on_exit') end\n");
    ScenePlayer& hall = MakeRoom(
        "function startup(s) _halvorn:add_listener(s, 'on_enter') _halvorn:add_listener(s, 'on_exit') end\n", "hall");
    // The scripts' startup runs in the players' update, before the listeners move.
    Frame();
    // Frame ran the players' update only, so all four listeners are still pending.
    m_listeners.DispatchExitAll();
    EXPECT_TRUE(TakeRecords().empty()) << "pending listeners hear no exit";
    // Entering one scene reaches only that scene's pending "on_enter"; the argument is the scene's
    // name.
    m_listeners.DispatchEnter(&room);
    EXPECT_EQ(TakeRecords(), (Records{"room on_enter room"}));
    // Entering all reaches every pending "on_enter", in the order the scenes added them.
    m_listeners.DispatchEnterAll();
    EXPECT_EQ(TakeRecords(), (Records{"room on_enter room", "hall on_enter hall"}));

    // Update makes the pending listeners active, and active ones no longer hear an entry.
    m_listeners.Update();
    m_listeners.DispatchEnterAll();
    EXPECT_TRUE(TakeRecords().empty()) << "a scene does not hear its own entry through older listeners";
    m_listeners.DispatchExitAll();
    EXPECT_EQ(TakeRecords(), (Records{"room on_exit room", "hall on_exit hall"}));
    EXPECT_EQ(m_listeners.GetActive().size(), 4u) << "the game logic's end removes nothing";

    // Exiting one scene calls its "on_exit" and then drops every listener of that scene, leaving
    // room's two.
    m_listeners.DispatchExit(&hall);
    EXPECT_EQ(TakeRecords(), (Records{"hall on_exit hall"}));
    ASSERT_EQ(m_listeners.GetActive().size(), 2u);
    EXPECT_EQ(m_listeners.GetActive()[0].scene, &room);
    EXPECT_EQ(m_listeners.GetActive()[1].scene, &room);
}

TEST_F(Listeners, RemovingAScenesListenersKeepsThoseAddedInTheSameFrame) {
    // Startup removes its own pending "on_frame" at once, and on the second update a new listener
    // is added just before the removal.
    MakeRoom(
        "frames = 0\n"
        "function startup(s) _halvorn:add_listener(s, 'on_frame') _halvorn:remove_listeners_by_scene(s) end\n"
        "function update(s)\n"
        "  frames = frames + 1\n"
        "  if frames == 2 then\n"
        "    _halvorn:add_listener(s, 'mouse_out_layer', 'door') _halvorn:remove_listeners_by_scene(s)\n"
        "  end\n"
        "end\n");
    // Removal by scene spares pending listeners, so the first frame still hears "on_frame".
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"})) << "still pending when removed";
    CursorAt(10, 10);
    // On the door, no "mouse_out_door" can fire yet, and the removed "on_frame" stays silent.
    EXPECT_EQ(FrameRecords(), Records{}) << "the active on_frame went, the new listener stays";
    ASSERT_EQ(m_listeners.GetActive().size(), 1u);
    EXPECT_EQ(m_listeners.GetActive()[0].event, "mouse_out_layer");
    CursorAt(200, 200);
    // Leaving the door is the first crossing the new listener sees.
    EXPECT_EQ(FrameRecords(), (Records{"room mouse_out_door"}));
}

TEST_F(Listeners, ACallbackThatRemovesItsScenesListenersSilencesTheRestOfTheFrame) {
    // Each call of the callback clears its scene's listeners and adds one "on_click".
    MakeRoom(
        "function startup(s) _halvorn:add_listener(s, 'on_frame') _halvorn:add_listener(s, 'mouse_on_layer', 'door') "
        "end\n"
        "local base = _event_listener_callback\n"
        "function _event_listener_callback(s, event, arg)\n"
        "  base(s, event, arg)\n"
        "  _halvorn:remove_listeners_by_scene(s) _halvorn:add_listener(s, 'on_click')\n"
        "end\n");
    CursorAt(10, 10);
    // The first dispatch ("on_frame") removes "mouse_on_layer", so the cursor on the door is never
    // reported that frame.
    EXPECT_EQ(FrameRecords(), (Records{"room on_frame number"}));
    EXPECT_TRUE(m_listeners.GetActive().empty());
    // Only one "on_click" is pending, since the callback ran only once.
    ASSERT_EQ(m_listeners.GetPending().size(), 1u);
    EXPECT_EQ(m_listeners.GetPending()[0].event, "on_click");
}

TEST_F(Listeners, MouseEventsFireOncePerCrossingAndUnresolvedLayersNever) {
    // Listeners for a missing layer, an empty layer name, a click without a layer and an unknown
    // event are registered next to the door's two.
    MakeRoom(
        "function startup(s)\n"
        "  _halvorn:add_listener(s, 'mouse_on_layer', 'door') _halvorn:add_listener(s, 'mouse_out_layer', 'door')\n"
        "  _halvorn:add_listener(s, 'mouse_on_layer', 'nowhere') _halvorn:add_listener(s, 'mouse_on_layer', '')\n"
        "  _halvorn:add_listener(s, 'click_on_layer', 'nowhere') _halvorn:add_listener(s, 'click_on_layer')\n"
        "  _halvorn:add_listener(s, 'no_such_event')\n"
        "end\n");
    // Each step puts the cursor at (x, y), sets the button and names the records its frame must
    // give.
    const struct {
        float x, y;
        bool click;
        Records records;
    } steps[] = {
        {200, 200, false, {}}, {10, 10, false, {"room mouse_on_door"}},
        {12, 12, true, {}},    {110, 110, false, {"room mouse_out_door"}},
        {105, 105, true, {}},  {5, 5, false, {"room mouse_on_door"}},
    };
    // The button follows each step: pressed on the door at (12, 12), released on the wall, pressed
    // on the wall at (105, 105), released back on the door.
    for (const auto& step : steps) {
        CursorAt(step.x, step.y);
        SetMouseButton(step.click);
        EXPECT_EQ(FrameRecords(), step.records) << step.x << " " << step.y;
    }
    SetMouseButton(false);
    // Nothing unresolved or unknown is dropped: all seven stay active.
    EXPECT_EQ(m_listeners.GetActive().size(), 7u);
    // Index 2 names "nowhere", so it has no layer, and index 5 is the click listener without a
    // layer name.
    EXPECT_EQ(m_listeners.GetActive()[2].layer, nullptr);
    EXPECT_EQ(m_listeners.GetActive()[5].layer, nullptr);
}

TEST_F(Listeners, EveryScriptThatDefinesTheCallbackHearsItInNameOrderEvenAfterAFailure) {
    // Shared head of each script's callback; "a" records and then raises an error.
    const std::string tell = "function _event_listener_callback(s, event) record(";
    MakeScene("room",
              {.layers = {Box("door", "0 0", "20 20")},
               .scripts = {Script("c.lua"), Script("a.lua"), Script("b.lua"), Script("d.lua")}},
              {{"c.lua", tell + "'c ' .. event) end\n"
                                "function startup(s) _halvorn:add_listener(s, 'on_frame') end\n"},
               {"a.lua", tell + "'a ' .. event) error('a broke') end\n"},
               {"b.lua", tell + "'b ' .. event) end\n"},
               {"d.lua", "-- no callback\n"}});
    // Scripts are heard in name order a, b, c, whatever their listed order; "a"'s error does not
    // stop "b" and "c", and "d" without a callback is passed over.
    EXPECT_EQ(FrameRecords(), (Records{"a on_frame", "b on_frame", "c on_frame"}));
    EXPECT_EQ(Logged(L"a broke").size(), 1u);
    // The failing script keeps its listener: every frame logs the error once more.
    EXPECT_EQ(FrameRecords(), (Records{"a on_frame", "b on_frame", "c on_frame"}));
    EXPECT_EQ(Logged(L"a broke").size(), 2u);
}

TEST_F(Listeners, AFatalReportInACallbackLeavesTheUpdateAndTheRegistryUsable) {
    ScenePlayer& room = MakeRoom(
        "function startup(s) _halvorn:add_listener(s, 'on_frame') _halvorn:add_listener(s, 'on_exit') end\n"
        "local base = _event_listener_callback\n"
        "function _event_listener_callback(s, event, arg)\n"
        "  base(s, event, arg)\n"
        "  if event == 'on_frame' and fail then fail = false s:is_button_pushed('nothing') end\n"
        "end\n");
    GameFrame();
    TakeRecords();
    // Sets the script's global "fail"; Run returns the chunk's result as text.
    EXPECT_EQ(Run(room, "room.lua", "fail = true return fail"), "true");
    // Frame runs the players only, so the failing dispatch happens in the listeners' Update below,
    // where the report escapes.
    Frame();
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { m_listeners.Update(); }),
              L"Scene 'room'. Function IsButtonPushed(): Can't find button 'nothing' in scene!");
    // The callback recorded before it failed.
    EXPECT_EQ(TakeRecords(), (Records{"room on_frame number"}));
    // The registry still works after the throw: "on_exit" is heard and room's listeners are
    // removed straight away.
    m_listeners.DispatchExit(&room);
    EXPECT_EQ(TakeRecords(), (Records{"room on_exit room"}));
    EXPECT_TRUE(m_listeners.GetActive().empty()) << "removed at once: no dispatch is running any more";
}

TEST_F(Listeners, DispatchCallsANamedFunctionWithTheSceneAndOneText) {
    ScenePlayer& room = MakeRoom("function ON_ITEM_ANIMATION_COMPLETE(s, text) record(s == scene, text) end\n");
    GameFrame();
    TakeRecords();
    // Dispatch calls a global function of that name with the scene and one text; a name no script
    // defines is ignored without a record or a throw.
    TheGame::LuaEventListeners::Dispatch(room, "ON_ITEM_ANIMATION_COMPLETE", "gem/ruby");
    TheGame::LuaEventListeners::Dispatch(room, "NOT_DEFINED", "x");
    EXPECT_EQ(TakeRecords(), (Records{"true gem/ruby"}));
}

// A host scene whose layer "frame/host" carries the nested scene "inner".
TEST_F(Listeners, ANestedSceneClosedInTheFrameItAddedAListenerLeavesNoRecord) {
    // The library maps the name "inner" to its scene file, which the host layer's "scene_player"
    // attribute names.
    WriteSceneData("lib.xml", "<lib><inner file_name='inner.xml'/></lib>");
    WriteData(
        "data\\scenes\\inner.lua",
        Callback("inner") +
            "function update(s) record('inner update') _halvorn:add_listener(s, 'mouse_on_layer', 'panel') end\n");
    WriteScene("inner.xml",
               {.name = "inner", .layers = {Box("panel", "0 0", "20 20")}, .scripts = {Script("inner.lua")}});
    ScenePlayer& host =
        MakeScene("room",
                  {.rootAttributes = {{"include", "lib.xml"}},
                   .layers = {Layer("frame", {}, {Box("host", "10 10", "100 100", {{"scene_player", "inner"}})})}},
                  {});
    SceneTools::SceneLayer& hostLayer = *host.GetLayer("frame/host");
    // Outside the host layer, so the inner panel is not under the cursor while it opens.
    CursorAt(200, 200);
    hostLayer.requestedPlayerState = "open";
    GameFrame();
    ASSERT_NE(host.GetNestedPlayers()[0].player, nullptr);
    // Over these two frames inner updated once and left one active listener.
    GameFrame();
    EXPECT_EQ(TakeRecords(), (Records{"inner update"}));
    EXPECT_EQ(m_listeners.GetActive().size(), 1u);

    hostLayer.requestedPlayerState = "close";
    // The cursor is now over the nested scene's layers while it is asked to close.
    CursorAt(15, 15);
    GameFrame();
    EXPECT_EQ(host.GetNestedPlayers()[0].player, nullptr);
    // The closing frame still runs inner's update, which adds a listener, yet no "mouse_on_panel"
    // follows and both lists end empty.
    EXPECT_EQ(TakeRecords(), (Records{"inner update"})) << "it added a listener in its last frame";
    EXPECT_TRUE(m_listeners.GetActive().empty());
    EXPECT_TRUE(m_listeners.GetPending().empty());
    GameFrame();
    EXPECT_TRUE(TakeRecords().empty());
}

}  // namespace
}  // namespace GameLogicTest
