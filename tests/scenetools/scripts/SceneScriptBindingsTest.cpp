// The functions scene scripts call, called from Lua in a scene on the test screen: their results,
// timers, events, sound groups, the input queries and their fatal texts, and what happens to a
// fatal report or a wrong first argument inside a script.
#include <gtest/gtest.h>
#include <tolua++.h>

#include <cmath>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/events/SceneEvent.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/state/SceneState.h"
#include "scenetools/timers/SceneTimerManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TestStrings.h"

namespace ScenePlayerTest {
namespace {

using Halvorn::FatalError;
using SceneTools::ScenePlayer;
using TestSupport::ThrownText;

// show(...) gives its arguments as text: strings quoted, the rest as tostring makes them.
const char kShow[] =
    "function show(...)\n"
    "  local out = {}\n"
    "  for i = 1, select('#', ...) do\n"
    "    local v = select(i, ...)\n"
    "    if type(v) == 'string' then out[#out + 1] = string.format('%q', v) else out[#out + 1] = tostring(v) end\n"
    "  end\n"
    "  return table.concat(out, ' ')\n"
    "end\n";

// A scene whose layer "door" fades in on "ON_OPEN", with a button, a check box, a slider and an
// edit box, and the script main.lua (kShow and what the test adds).
class Bindings : public PlayerFixture {
protected:
    // Bindings are installed before any scene is made, so main.lua loads with the "scene"
    // functions; the screensaver test swaps in its own set before its MakeScene.
    void SetUp() override {
        PlayerFixture::SetUp();
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
    }

    // Players are destroyed while their bindings are still installed.
    void TearDown() override {
        DestroyPlayers();
        GameTools::LuaScript::SetSceneScriptBindings(nullptr);
        PlayerFixture::TearDown();
    }

    // A started player with a sound library of no sounds: the scene's sound table still records
    // what the scripts play.
    ScenePlayer& MakeScene(const std::string& script = "") {
        // kShow goes first so that Run can always find show(); the test's script is appended after
        // it and may define update().
        WriteData("data\\scenes\\main.lua", kShow + script);
        const std::string file = WriteScene(
            "room.xml",
            {.layers = {Box("door", "0 0", "20 20", {{"maps", "open"}}), Box("wall", "30 40", "20 20"),
                        Box("button", "0 60", "20 20", {{"type", "button"}}),
                        Box("check", "30 60", "20 20", {{"type", "check_box"}}),
                        Box("volume", "0 100", "100 10", {{"type", "slider"}}),
                        Box("name", "0 150", "100 20", {{"type", "edit_box"}})},
             .scripts = {Script("main.lua")},
             .maps = {XmlElement{"open", {}, {XmlElement{"s", {{"event", "ON_OPEN"}, {"animation", "appear"}}, {}}}}},
             .animations = {XmlElement{"appear", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}}}}});
        // Kept as a member so it outlives the player that is given its pointer; DestroyPlayers in
        // TearDown runs before members are destroyed.
        m_library = std::make_unique<GameTools::SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
        ScenePlayer& player = Adopt(std::make_unique<ScenePlayer>(file, &Keeper(), Gui().middleLayer, nullptr,
                                                                  m_library.get(), nullptr, nullptr, nullptr, false));
        player.Start();
        return player;
    }

    static GameTools::LuaScript& MainScript(const ScenePlayer& player) {
        return *player.GetScripts().GetScripts().at("main.lua");
    }

    // Runs the chunk in the scene's script as the scene runs its functions (a kept exception comes
    // back out); its results as show() gives them, or "<error message>".
    static std::string Run(const ScenePlayer& player, const std::string& chunk) {
        GameTools::LuaScript& script = MainScript(player);
        lua_State* state = script.GetState();
        const int top = lua_gettop(state);
        // A load error or a run error leaves its message on top of the stack.
        if (luaL_loadstring(state, chunk.c_str()) != 0 || script.Call(0, LUA_MULTRET) != 0) {
            // Copied into a std::string before lua_settop pops the message, since the char pointer
            // is not guaranteed valid once the value leaves the stack.
            std::string message = "<error " + std::string(lua_tostring(state, -1)) + ">";
            lua_settop(state, top);
            return message;
        }
        // On success the chunk's results sit above the saved height. show is inserted beneath them
        // and called with them as its arguments. For example, "return 1, 'a'" leaves two values
        // and becomes show(1, 'a'), giving 1 "a". A chunk returning nothing gives the empty
        // string.
        const int results = lua_gettop(state) - top;
        lua_getglobal(state, "show");
        lua_insert(state, top + 1);
        lua_call(state, results, 1);
        // Same copy-before-pop reason as for the error message.
        std::string text = lua_tostring(state, -1);
        lua_settop(state, top);
        return text;
    }

    // Asks only the layer's fade sub-animation.
    static bool Fading(const ScenePlayer& player, const std::string& layer) {
        return player.GetLayer(layer)->GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationFade)->IsPlaying();
    }

    std::unique_ptr<GameTools::SoundLibrary> m_library;
};

TEST_F(Bindings, EveryFunctionGivesItsResultsAndTheStringsItWasGiven) {
    ScenePlayer& player = MakeScene();
    auto* slider = dynamic_cast<Halvorn::GUISlider*>(player.GetLayer("volume")->GetWindow());
    auto* editBox = dynamic_cast<Halvorn::GUIEditBox*>(player.GetLayer("name")->GetWindow());
    ASSERT_TRUE(slider && editBox);
    // Slider ticks and edit box text are set by hand, and one Frame runs, so the rows see one
    // frame of scene time and the cursor at 12, 34.
    slider->tickCount = 5;
    slider->tick = 3;
    editBox->inputText = L"Anna";
    CursorAt(12, 34);
    Frame(player);

    // In order: later rows see what earlier ones did.
    const struct {
        // Each row pairs a chunk with the text show() makes of its results. Most functions hand
        // back the strings they were given after their own result: get_var('never') yields "" and
        // then "never", and a number argument comes back as text, so get_var(5) ends with "5".
        const char* chunk;
        // Some expected results: the scene time is one frame's float value printed with Lua's
        // fourteen digits; is_timer is false right after creation; slider ticks come back as
        // strings; is_sound_complete turns true only after stop_sound; the three sound-group calls
        // return nothing.
        const char* results;
    } rows[] = {
        {"return Write('hello')", "\"hello\""},
        {"return scene:dbg_write('x')", "\"x\""},
        {"return scene:get_var('never')", "\"\" \"never\""},
        {"return scene:get_var()", "\"\" \"\""},
        {"return scene:get_var(5)", "\"\" \"5\""},
        {"return scene:set_var('_door', 'open')", "\"_door\" \"open\""},
        {"return scene:get_var('_door')", "\"open\" \"_door\""},
        {"return scene:create_timer('t', 3)", "\"t\""},
        {"return scene:create_timer('u', 2, 5)", "\"u\""},
        {"return scene:is_timer('t')", "false \"t\""},
        {"return scene:is_timer()", "false \"\""},
        {"return scene:get_scene_time()", "0.019999999552965"},
        {"return scene:fire_event('ON_OPEN')", "\"ON_OPEN\""},
        {"return scene:fire_event('ON_OPEN', 0.5)", "\"ON_OPEN\""},
        {"return scene:fire_event_on_layers('ON_OPEN', 'door')", "\"ON_OPEN\" \"door\""},
        {"return scene:fire_event_on_layers('ON_OPEN', 'door', 1)", "\"ON_OPEN\" \"door\""},
        {"return scene:play_animation_on_layer('appear', 'wall')", "\"appear\" \"wall\""},
        {"return scene:is_layer('door')", "true \"door\""},
        {"return scene:is_layer('none')", "false \"none\""},
        {"return scene:is_button_pushed('button')", "false \"button\""},
        {"return scene:get_check_box_state('check')", "false \"check\""},
        {"return scene:get_edit_box_value('name')", "\"Anna\" \"name\""},
        {"return scene:get_cursor_pos_x()", "12"},
        {"return scene:get_cursor_pos_y()", "34"},
        {"return scene:get_layer_pos_x('wall')", "30 \"wall\""},
        {"return scene:get_layer_pos_y('wall')", "40 \"wall\""},
        {"return scene:get_layer_pos_x('nothing')", "0 \"nothing\""},
        {"return scene:is_clicked_on_layer('door')", "false \"door\""},
        {"return scene:is_mouse_on_layer('door')", "false \"door\""},
        {"return scene:is_animation_complete('fade', 'wall')", "false \"fade\" \"wall\""},
        {"return scene:is_playing_animation('fade', 'wall')", "true \"fade\" \"wall\""},
        {"return scene:is_key_pressed('A')", "false \"A\""},
        {"return scene:is_key_pressed_once('A')", "false \"A\""},
        {"return scene:is_any_key_pressed()", "false"},
        {"return scene:is_any_key_pressed_once()", "false"},
        {"return scene:get_slider_tick('volume')", "\"3\" \"volume\""},
        {"return scene:get_slider_tick_count('volume')", "\"5\" \"volume\""},
        {"return scene:is_playing_sound('shot')", "false \"shot\""},
        {"return scene:play_sound('shot')", "\"shot\""},
        {"return scene:is_playing_sound('shot')", "true \"shot\""},
        {"return scene:play_sound_in_group('bell', 3)", "\"bell\""},
        {"return scene:set_sound_volume('shot', 0.5)", "\"shot\""},
        {"return scene:set_sound_volume('shot', 0.5, 7)", "\"shot\""},
        {"return scene:is_sound_complete('shot')", "false \"shot\""},
        {"return scene:stop_sound('shot')", "\"shot\""},
        {"return scene:is_sound_complete('shot')", "true \"shot\""},
        {"return scene:stop_sound('shot', 1)", "\"shot\""},
        {"return scene:pause_sound('bell')", "\"bell\""},
        {"return scene:pause_sound('bell', 1)", "\"bell\""},
        {"return scene:is_sound_complete('never')", "false \"never\""},
        {"return scene:mute_sounds_group(1)", ""},
        {"return scene:unmute_sounds_group(1)", ""},
        {"return scene:set_sounds_group_volume_multiplier(3, 0.25)", ""},
    };
    // Rows share one player, so order matters: '_door' is read after it is set, and 'shot' is
    // checked before play, after play and after stop.
    for (const auto& row : rows) EXPECT_EQ(Run(player, row.chunk), row.results) << row.chunk;

    // Both unset names read back the same value, so reading 'never' did not create a variable
    // holding something else.
    EXPECT_EQ(player.GetVariables()->GetVariable("never"), player.GetVariables()->GetVariable("_unset"))
        << "the manager's own empty string: reading created nothing";
    EXPECT_EQ(Logged(L"hello"), std::vector<std::wstring>{L"hello"});
    // Group 1 was muted and then unmuted; group 3 took the multiplier and is the group 'bell' was
    // played in.
    EXPECT_EQ(player.GetSounds().GetGroups().at(1).muted, false);
    EXPECT_FLOAT_EQ(player.GetSounds().GetGroups().at(3).volumeMultiplier, 0.25f);
    EXPECT_EQ(player.GetSounds().GetSounds().at("bell").group, 3);
}

TEST_F(Bindings, TimersLastTheirDurationAndIsTimerHoldsForOneRoundOfScripts) {
    // update() appends the frame number of every round in which is_timer('alarm') holds.
    ScenePlayer& player = MakeScene(
        "function update()\n"
        "  frame = (frame or 0) + 1\n"
        "  if scene:is_timer('alarm') then seen = (seen or '') .. frame .. ' ' end\n"
        "end\n");
    const SceneTools::SceneTimerManager::Timers& timers = player.GetTimers().GetTimers();
    Run(player, "scene:create_timer('three', 3)");
    Run(player, "scene:create_timer('five', 0, 5)");
    // The seed is set to the same value before the test's own draw and again before create_timer,
    // so 'between' is expected to get the very duration drawn here.
    Halvorn::randomSeed = 77;
    const float drawn = Halvorn::RandomFloatRange(5.0f, 2.0f);
    Halvorn::randomSeed = 77;
    Run(player, "scene:create_timer('between', 2, 5)");
    // A single number is the duration, and (0, 5) gives exactly 5, while (2, 5) draws a value from
    // 2 to 5.
    EXPECT_FLOAT_EQ(timers.at("three")->duration, 3.0f);
    EXPECT_FLOAT_EQ(timers.at("five")->duration, 5.0f);
    EXPECT_FLOAT_EQ(timers.at("between")->duration, drawn);
    EXPECT_TRUE(drawn >= 2.0f && drawn <= 5.0f);

    // 0.07 s: runs out in the fourth frame.
    Run(player, "scene:create_timer('alarm', 0.07)");
    for (int i = 0; i < 3; ++i) Frame(player);
    EXPECT_NEAR(timers.at("three")->elapsed, 3 * kFrame, 1e-5);
    Run(player, "scene:create_timer('three', 3)");
    EXPECT_FLOAT_EQ(timers.at("three")->elapsed, 0.0f) << "created again: restarted";

    // 'alarm' runs out in the fourth frame after its creation, and update sees it in that same
    // round, so seen is "4 "; the later frames no longer find it.
    for (int i = 0; i < 5; ++i) Frame(player);
    EXPECT_EQ(Run(player, "return seen"), "\"4 \"");
    EXPECT_EQ(timers.count("alarm"), 0u) << "gone after the round that saw it";
    EXPECT_EQ(Run(player, "return scene:is_timer('alarm')"), "false \"alarm\"");
}

TEST_F(Bindings, NamesTooLongForTheStateFileAreRefusedWhereTheyAreMade) {
    ScenePlayer& player = MakeScene();
    // 254 bytes is the longest name accepted; one more byte is refused.
    const std::string longest(254, 't');
    const std::string tooLong(255, 't');
    const std::string longSound(300, 's');
    Halvorn::MessageManager::Instance()->ClearMessages();
    // A refused name still comes back as the call's result.
    EXPECT_EQ(Run(player, "return scene:create_timer(string.rep('t', 255), 3)"), "\"" + tooLong + "\"");
    Run(player, "scene:create_timer(string.rep('t', 255), 1, 2)");
    Run(player, "scene:create_timer(string.rep('t', 254), 3)");
    EXPECT_EQ(Run(player, "return scene:play_sound(string.rep('s', 300))"), "\"" + longSound + "\"");
    Run(player, "scene:play_sound_in_group(string.rep('s', 300), 2)");
    Run(player, "scene:play_sound(string.rep('s', 254))");

    const std::wstring timerRefused =
        L"\nTimer '" + TestSupport::W(tooLong) + L"' is not created: its name is longer than 254 bytes!";
    const std::wstring soundRefused =
        L"\nSound '" + TestSupport::W(longSound) + L"' is not played: its name is longer than 254 bytes!";
    // Each refused call logs one line, whichever form made it, so the two timer calls and the two
    // sound calls give four lines in call order.
    EXPECT_EQ(Logged(L"is longer than"),
              (std::vector<std::wstring>{timerRefused, timerRefused, soundRefused, soundRefused}));
    // Only the 254-byte timer and the 254-byte sound exist.
    EXPECT_EQ(player.GetTimers().GetTimers().size(), 1u);
    EXPECT_EQ(player.GetTimers().GetTimers().count(longest), 1u);
    EXPECT_EQ(player.GetSounds().GetSounds().size(), 1u);
    EXPECT_EQ(player.GetSounds().GetSounds().count(std::string(254, 's')), 1u);

    // What the scripts could make, the scene's state file holds.
    Halvorn::MessageManager::Instance()->ClearMessages();
    // Saving the longest names logs nothing, and loading gives back the timer under its full name.
    std::unique_ptr<SceneTools::SceneState> state = player.CreateState();
    player.SaveState(*state);
    state->Save(TestSupport::W(m_dir / "room.scstf"));
    EXPECT_TRUE(LogLines().empty());
    std::unique_ptr<SceneTools::SceneState> read = player.CreateState();
    read->Load(TestSupport::W(m_dir / "room.scstf"));
    ASSERT_TRUE(read->filled);
    ASSERT_EQ(read->timers->timers.size(), 1u);
    EXPECT_EQ(read->timers->timers[0]->name, longest);
}

TEST_F(Bindings, ATimerOfNoDurationIsSeenByTheScriptsOfTheNextFrameOnce) {
    // The timer of 0 s is created during frame 2's update. The scripts of frame 3 see it, and from
    // frame 4 on it is gone.
    ScenePlayer& player = MakeScene(
        "function update()\n"
        "  frame = (frame or 0) + 1\n"
        "  if frame == 2 then scene:create_timer('now', 0) end\n"
        "  if scene:is_timer('now') then seen = (seen or '') .. frame .. ' ' end\n"
        "end\n");
    for (int i = 0; i < 5; ++i) Frame(player);
    // frame shows that update ran in each of the five frames.
    EXPECT_EQ(Run(player, "return frame"), "5");
    EXPECT_EQ(Run(player, "return seen"), "\"3 \"");
    EXPECT_EQ(player.GetTimers().GetTimers().count("now"), 0u);
}

TEST_F(Bindings, EventsFireWithTheirStartTimeAndTheFilterSecond) {
    ScenePlayer& player = MakeScene();
    // Looked up in lower case, yet the test expects this same event to record the 'ON_OPEN' fires
    // below.
    SceneTools::SceneEvent& open = *player.GetEventManager()->FindEvent("on_open");

    // A number second argument is the start time, and no filter is set; the door starts fading
    // because its map plays 'appear' on this event.
    Run(player, "scene:fire_event('on_open', 0.5)");
    EXPECT_FLOAT_EQ(open.lastStartTime, 0.5f);
    EXPECT_EQ(open.lastFilter, "");
    EXPECT_TRUE(Fading(player, "door"));
    // Without a start, the start time falls back to 0.
    Run(player, "scene:fire_event('ON_OPEN')");
    EXPECT_FLOAT_EQ(open.lastStartTime, 0.0f);
    Run(player, "scene:fire_event('ON_OPEN', 0.5, 'more')");
    EXPECT_FLOAT_EQ(open.lastStartTime, 0.0f) << "a third argument makes it the first form";

    // fire_event_on_layers keeps its second argument as the filter and takes a number third
    // argument as the start.
    Run(player, "scene:fire_event_on_layers('ON_OPEN', 'wall', 0.25)");
    EXPECT_EQ(open.lastFilter, "wall");
    EXPECT_FLOAT_EQ(open.lastStartTime, 0.25f);
    Run(player, "scene:fire_event_on_layers('ON_OPEN', 'door')");
    EXPECT_EQ(open.lastFilter, "door");
    EXPECT_FLOAT_EQ(open.lastStartTime, 0.0f);
    Run(player, "scene:fire_event_on_layers('ON_OPEN', 'door', 'x')");
    EXPECT_FLOAT_EQ(open.lastStartTime, 0.0f) << "a start that is no number: the first form";

    EXPECT_TRUE(Logged(L"Trying to fire event").empty());
    // The misordered call's message names its first argument, 'door', as the event.
    Run(player, "scene:fire_event('door', 'ON_OPEN')");
    EXPECT_EQ(Logged(L"Trying to fire event 'door'").size(), 1u) << "the event comes first";
}

// Each number goes through play_sound_in_group on a sound of its own. Fractions drop toward zero,
// so 2.9 gives 2 and -2.9 gives -2. NaN, infinities and values beyond int range give 0, a numeric
// string converts, and nil counts as 0.
TEST_F(Bindings, SoundGroupNumbersAreTruncatedTowardZero) {
    ScenePlayer& player = MakeScene();
    const struct {
        const char* number;
        int group;
    } cases[] = {
        {"2.9", 2}, {"-2.9", -2}, {"0/0", 0}, {"1e12", 0}, {"-1e12", 0}, {"1/0", 0}, {"'7'", 7}, {"nil", 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string sound = "s" + std::to_string(i++);
        Run(player, "scene:play_sound_in_group('" + sound + "', " + c.number + ")");
        EXPECT_EQ(player.GetSounds().GetSounds().at(sound).group, c.group) << c.number;
    }
    // Groups made by the mute and volume calls follow the same truncation: 4.5 gives 4 and -5.5
    // gives -5.
    Run(player, "scene:mute_sounds_group(4.5)");
    Run(player, "scene:set_sounds_group_volume_multiplier(-5.5, 0.5)");
    EXPECT_TRUE(player.GetSounds().GetGroups().at(4).muted);
    EXPECT_FLOAT_EQ(player.GetSounds().GetGroups().at(-5).volumeMultiplier, 0.5f);
}

TEST_F(Bindings, ButtonsAndCheckBoxesAnswerOnlyWithInputAndElseAreFatal) {
    ScenePlayer& player = MakeScene();
    auto* button = dynamic_cast<Halvorn::GUIButton*>(player.GetLayer("button")->GetWindow());
    auto* check = dynamic_cast<Halvorn::GUICheckBox*>(player.GetLayer("check")->GetWindow());
    ASSERT_TRUE(button && check);
    // Set straight on the windows, as a click and a check would leave them.
    button->clicked = true;
    check->checked = true;
    EXPECT_EQ(Run(player, "return scene:is_button_pushed('button')"), "true \"button\"");
    EXPECT_EQ(Run(player, "return scene:is_button_pushed('check')"), "false \"check\"") << "a check box is a button";
    EXPECT_EQ(Run(player, "return scene:get_check_box_state('check')"), "true \"check\"");

    const struct {
        const char* chunk;
        std::wstring text;
    } fatal[] = {
        {"scene:is_button_pushed('missing')",
         L"Scene 'room'. Function IsButtonPushed(): Can't find button 'missing' in scene!"},
        {"scene:is_button_pushed('wall')", L"Scene 'room'. Function IsButtonPushed(): Layer 'wall' is not a button!"},
        {"scene:get_check_box_state('missing')",
         L"Scene 'room'. Function GetCheckBoxState(): Can't find layer 'missing' in scene!"},
        {"scene:get_check_box_state('button')",
         L"Scene 'room'. Function GetCheckBoxState(): Layer 'button' is not a checkbox!"},
    };
    // Each missing layer, or layer of the wrong kind, is a FatalError whose text names the scene,
    // the C++ function and the layer.
    for (const auto& c : fatal) EXPECT_EQ(ThrownText<FatalError>([&] { Run(player, c.chunk); }), c.text) << c.chunk;

    // With mouse input off, both queries answer false for every layer, including missing ones,
    // instead of reporting.
    player.GetLayers().mouseInputEnabled = false;
    const struct {
        const char* chunk;
        const char* results;
    } withoutInput[] = {
        {"return scene:is_button_pushed('button')", "false \"button\""},
        {"return scene:is_button_pushed('missing')", "false \"missing\""},
        {"return scene:get_check_box_state('check')", "false \"check\""},
        {"return scene:get_check_box_state('missing')", "false \"missing\""},
    };
    for (const auto& row : withoutInput) EXPECT_EQ(Run(player, row.chunk), row.results) << row.chunk;
}

TEST_F(Bindings, AFatalReportInsideUpdateEndsTheUpdateAndTheStateGoesOn) {
    ScenePlayer& player = MakeScene(
        "function update()\n"
        "  rounds = (rounds or 0) + 1\n"
        "  if fail == 'plain' then scene:play_animation_on_layer('appear', 'none') end\n"
        "  if fail == 'caught' then caught = pcall(scene.play_animation_on_layer, scene, 'appear', 'none') end\n"
        "end\n");
    // One clean frame first, so rounds has a value to compare against.
    Frame(player);
    for (const char* how : {"plain", "caught"}) {
        SCOPED_TRACE(how);
        // 'plain' lets the Lua error propagate; 'caught' wraps the same call in pcall.
        Run(player, std::string("fail = '") + how + "'");
        EXPECT_EQ(ThrownText<FatalError>([&] { Frame(player); }),
                  L"Scene 'room'. Function PlayAnimationOnLayer(): Can't find layer with name 'none'!")
            << "a script that catches the Lua error does not keep the program alive";
        // With the failure switched off, the next frame runs update exactly once more, so the
        // player keeps working after the fatal report.
        Run(player, "fail = nil");
        const std::string before = Run(player, "return rounds");
        Input().ResetPressed();
        Frame(player);
        EXPECT_EQ(Run(player, "return rounds"), std::to_string(std::stoi(before) + 1));
    }
    // pcall did return false and the assignment ran, yet the frame still threw, so the fatal
    // report outlived the Lua error handling.
    EXPECT_EQ(Run(player, "return caught"), "false");
}

TEST_F(Bindings, AFirstArgumentThatIsNoScenePlayerIsALuaError) {
    ScenePlayer& player = MakeScene();
    lua_State* state = MainScript(player).GetState();
    // A static int gives a stable address for a userdata of another registered type.
    static int other = 0;
    tolua_usertype(state, "Other");
    tolua_pushusertype(state, &other, "Other");
    lua_setglobal(state, "other");

    // Each call's first argument is not a ScenePlayer: nil, a number, the other userdata, nothing
    // at all, a table, or, in the dot form of create_timer, the string 't'.
    const char* const calls[] = {
        "scene.get_var(nil, 'x')",
        "scene.get_var(5, 'x')",
        "scene.get_var(other, 'x')",
        "scene.get_var()",
        "scene.fire_event(nil, 'ON_OPEN', 1)",
        "scene.create_timer('t', 1, 2)",
        "SceneTools.ScenePlayer.get_scene_time({})",
    };
    for (const char* call : calls) {
        const std::string result = Run(player, call);
        EXPECT_NE(result.find("SceneTools::ScenePlayer expected"), std::string::npos) << call << ": " << result;
    }
    // Afterwards the player still answers, and the refused create_timer made no timer.
    EXPECT_EQ(Run(player, "return scene:get_var('x')"), "\"\" \"x\"") << "the state answers on";
    EXPECT_TRUE(player.GetTimers().GetTimers().empty());
}

TEST_F(Bindings, TheScreensaverSetLacksFourFunctions) {
    // Swapped in before MakeScene so main.lua loads with the screensaver set; TearDown clears it.
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::ScreensaverSceneScriptBindings);
    ScenePlayer& player = MakeScene();
    const struct {
        const char* name;
        bool present;
    } functions[] = {
        {"get_layer_pos_x", false}, {"get_layer_pos_y", false}, {"pause_sound", false},     {"set_sound_volume", false},
        {"stop_sound", true},       {"get_var", true},          {"is_playing_sound", true},
    };
    // A function missing from the set is a nil field of the ScenePlayer table.
    for (const auto& f : functions)
        EXPECT_EQ(Run(player, std::string("return SceneTools.ScenePlayer.") + f.name + " ~= nil"),
                  f.present ? "true" : "false")
            << f.name;
    // Write stays a global function in this set too.
    EXPECT_EQ(Run(player, "return type(Write)"), "\"function\"");
}

}  // namespace
}  // namespace ScenePlayerTest
