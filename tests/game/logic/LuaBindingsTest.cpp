// The module "TheGame" called from a scene script: the results of every layer, animation-control
// and scene-player method on a sprite layer, a text layer and a layer without animation, and the
// Lua errors (never crashes) of boxes that hold nothing and of arguments that are no scene.
#include <gtest/gtest.h>
#include <tolua++.h>

#include <lua.hpp>
#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "game/logic/LuaSceneLayer.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "tests/game/logic/GameScriptFixture.h"

namespace GameLogicTest {
namespace {

using SceneTools::ScenePlayer;

// One script chunk and what `Run` gives for it; as the rows show, several results are joined by
// single spaces and a Lua error reads as "<error message>".
struct Row {
    const char* chunk;
    const char* results;
};

// A scene with the sprite layer "door" (and its child "knob"), the text layer "label" and the
// script main.lua, which finds its layers through "_halvorn" when the scene starts.
class Bindings : public GameScriptFixture {
protected:
    // "door" is 20 by 20 at the origin with "knob" at 2,3 inside it; "label" is an 80 by 20 text
    // label at 0,50; `startup` stores both layers in Lua globals for later chunks.
    ScenePlayer& MakeRoom() {
        return MakeScene("room",
                         {.layers = {Box("door", "0 0", "20 20", {}, {Box("knob", "2 3", "4 4")}),
                                     Layer("label", {{"type", "text_label"}, {"position", "0 50"}, {"size", "80 20"}})},
                          .scripts = {Script("main.lua")}},
                         {{"main.lua",
                           "function startup(s)\n"
                           "  door = _halvorn:get_layer(s, 'door') label = _halvorn:get_layer(s, 'label')\n"
                           "end\n"}});
    }

    static void Check(const ScenePlayer& scene, const Row (&rows)[], std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(Run(scene, "main.lua", rows[i].chunk), rows[i].results) << rows[i].chunk;
    }

    // The object a chunk returns, as tolua++ holds it.
    static void* Returned(const ScenePlayer& scene, const std::string& chunk, const char* typeName) {
        // Runs the chunk in the same Lua state that holds the globals `door` and `label`.
        lua_State* state = scene.GetScripts().GetScripts().at("main.lua")->GetState();
        // Remembered so the stack is put back whatever the chunk leaves on it, a result or an
        // error message.
        const int top = lua_gettop(state);
        void* object = nullptr;
        tolua_Error error;
        // Null stands for a failed chunk or a value of another type, which the callers assert
        // against.
        if (luaL_dostring(state, chunk.c_str()) == 0 && tolua_isusertype(state, -1, typeName, 0, &error))
            object = tolua_tousertype(state, -1, nullptr);
        lua_settop(state, top);
        return object;
    }
};

TEST_F(Bindings, SpriteLayerMethodsReadAndChangeTheSpriteAndItsWindow) {
    ScenePlayer& scene = MakeRoom();
    GameFrame();
    GameTools::Sprite2D& sprite = *scene.GetLayer("door")->GetSprite();
    Halvorn::GUIWindow& window = *sprite.window;
    // Read before the rows run, since `set_height` later changes it.
    const std::string height = std::to_string(window.depthLayer);

    // In order: later rows see what earlier ones did.
    const Row rows[] = {
        {"return select('#', _halvorn:get_layer(scene, 'door/knob'))", "2"},
        {"return select(2, _halvorn:get_layer(scene, 'door/knob'))", "door/knob"},
        {"local knob = _halvorn:get_layer(scene, 'door/knob') return knob:get_name(), knob:get_full_path()",
         "knob door/knob"},
        {"return door:is_nil(), door:is_text_layer()", "false false"},
        {"return door:get_position(7, 8)", "0 0"},
        {"return door:set_position(5, 6)", ""},
        {"return door:get_position()", "5 6"},
        {"return door:get_alpha()", "1"},
        {"door:set_alpha(1.5) return door:get_alpha()", "1.5"},
        {"return door:get_enabled()", "true"},
        {"door:set_enabled(false) return door:get_enabled()", "false"},
        {"return door:get_size()", "20 20"},
        {"return door:get_scale()", "1 1"},
        {"door:set_scale(2, 0.5) return door:get_scale()", "2 0.5"},
        {"return door:get_size()", "40 10"},
        {"door:set_scale(1, 1) return door:get_size()", "20 20"},
        {"return door:get_height()", height.c_str()},
        {"door:set_height(7.9) return door:get_height()", "7"},
        {"return door:get_color(0, 0, 0)", "1 1 1"},
        {"door:set_color(0.5, 0.25, 0) return door:get_color()", "0.5 0.25 0"},
        {"return door:get_rotate()", "0 0 0"},
        {"door:set_rotate(370, 3, 4) return door:get_rotate()", "10 3 4"},
        {"return door:get_shader():is_nil(), door:get_model():is_nil()", "true true"},
        {"return door:get_text_a_a_b_b()", "0 0 0 0"},
    };
    // The rows share one Lua state and one sprite: `get_layer` gives the layer and its path as two
    // results; extra arguments to `get_position` and `get_color` are ignored; scale 2 by 0.5 turns
    // 20 by 20 into 40 by 10; `set_height(7.9)` reads back 7; a rotation of 370 reads back 10; and
    // a sprite without controls gives boxes whose `is_nil` is true.
    for (const Row& row : rows) EXPECT_EQ(Run(scene, "main.lua", row.chunk), row.results) << row.chunk;

    // `get_alpha` read back 1.5, so it reports the sprite's value while the window keeps 1.
    EXPECT_FLOAT_EQ(window.alpha, 1.0f) << "the window's alpha is clamped";
    EXPECT_FLOAT_EQ(sprite.color.a, 1.5f) << "set_color leaves the alpha";
    EXPECT_FALSE(window.enabled);
    // Cleared at once by `set_enabled`, with no frame run since.
    EXPECT_FALSE(window.effectiveEnabled);
    // The 7.9 passed to `set_height`, truncated.
    EXPECT_EQ(window.depthLayer, 7);
    EXPECT_TRUE(sprite.rotated);

    auto* text = static_cast<std::wstring*>(Returned(scene, "return door:get_text()", TheGame::kLuaWideStringType));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, L"") << "a layer that is no text label has no text";
}

TEST_F(Bindings, TextLayersGiveTheirWideTextAndTheirTextBounds) {
    ScenePlayer& scene = MakeRoom();
    GameFrame();
    auto* label = dynamic_cast<Halvorn::GUITextLabel*>(scene.GetLayer("label")->GetWindow());
    ASSERT_NE(label, nullptr);
    // Non-ASCII text, to show the wide string comes through unchanged rather than narrowed.
    label->SetText(L"Grüße");

    EXPECT_EQ(Run(scene, "main.lua", "return label:is_text_layer(), label:is_nil()"), "true false");
    auto* text = static_cast<std::wstring*>(Returned(scene, "return label:get_text()", TheGame::kLuaWideStringType));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, L"Grüße");

    const Halvorn::BoundingBox& bounds = label->GetTextBounds();
    // The expected text is the four bounds, min x, min y, max x, max y, each with six decimals and
    // separated by spaces.
    char expected[160];
    std::snprintf(expected, sizeof expected, "%.6f %.6f %.6f %.6f", bounds.worldMin.x, bounds.worldMin.y,
                  bounds.worldMax.x, bounds.worldMax.y);
    EXPECT_EQ(Run(scene, "main.lua", "return label:get_text_a_a_b_b()"), expected);
}

TEST_F(Bindings, AnimationControlsPlayFromFrameRangeZeroAndReportTheirState) {
    ScenePlayer& scene = MakeRoom();
    GameFrame();
    GameTools::Sprite2D& sprite = *scene.GetLayer("door")->GetSprite();
    // A control with 30 frames for the shader and one with 12 for the model, matching the counts
    // the rows read.
    Halvorn::AnimationControl shader(30, 0);
    Halvorn::AnimationControl model(12, 0);
    // Looping, finished, four seconds in and at frame 17: each is a state `play` is then shown to
    // reset.
    shader.loop = true;
    shader.finished = true;
    shader.time = 4.0f;
    shader.currentFrame = 17;
    // `get_shader` wraps `frame_clock` and `get_model` wraps `model_animation`.
    sprite.frame_clock = &shader;
    sprite.model_animation = &model;

    const Row rows[] = {
        {"shader = door:get_shader() return shader:is_nil(), shader:get_frames_count()", "false 30"},
        {"return shader:get_current_frame(), shader:is_playing(), shader:is_complete()", "17 false true"},
        {"return shader:play(3.7, 9.2, 12)", ""},
        {"return shader:is_playing(), shader:is_complete()", "true false"},
        {"return door:get_model():get_frames_count()", "12"},
    };
    // `play(3.7, 9.2, 12)` selects range 0, sets it to frames 3..9 with the fractions dropped,
    // sets speed 12, rewinds the time to 0, stops looping and leaves the control playing and not
    // complete.
    for (const Row& row : rows) EXPECT_EQ(Run(scene, "main.lua", row.chunk), row.results) << row.chunk;
    EXPECT_EQ(shader.range, 0);
    EXPECT_EQ(shader.ranges.at(0), (std::pair<std::uint32_t, std::uint32_t>(3, 9)));
    EXPECT_FLOAT_EQ(shader.speed, 12.0f);
    EXPECT_FLOAT_EQ(shader.time, 0.0f);
    EXPECT_FALSE(shader.loop);

    // Cleared because both controls live on this test's stack and must not stay reachable from the
    // sprite after it returns.
    sprite.frame_clock = nullptr;
    sprite.model_animation = nullptr;
    // The box keeps what it was given; a collected box leaves the control alone.
    EXPECT_EQ(Run(scene, "main.lua", "shader = nil collectgarbage('collect') return 1"), "1");
}

TEST_F(Bindings, BoxesThatHoldNothingAnswerOnlyTheNilSafeMethods) {
    ScenePlayer& scene = MakeRoom();
    GameFrame();
    lua_State* state = scene.GetScripts().GetScripts().at("main.lua")->GetState();
    // A layer box that holds no layer, stored as the global "empty".
    TheGame::PushLuaSceneLayer(state, nullptr);
    lua_setglobal(state, "empty");

    const Row rows[] = {
        {"return empty:is_nil(), empty:is_text_layer(), empty:get_text_a_a_b_b()", "true false 0 0 0 0"},
        {"return empty:get_name()", "<error LuaSceneLayer: object holds no layer>"},
        {"return empty:get_full_path()", "<error LuaSceneLayer: object holds no layer>"},
        {"return empty:set_alpha(0)", "<error LuaSceneLayer: object holds no layer>"},
        {"return empty:get_shader()", "<error LuaSceneLayer: object holds no layer>"},
        {"return door:get_shader():is_nil()", "true"},
        {"return door:get_shader():play(1, 2, 3)", "<error LuaAnimationControl: object holds no control>"},
        {"return door:get_model():get_current_frame()", "<error LuaAnimationControl: object holds no control>"},
        {"return TheGame.LuaSceneLayer.get_name(5)",
         "<error bad argument #1 to 'get_name' (TheGame::LuaSceneLayer expected, got number)>"},
        {"return TheGame.LuaSceneLayer.is_nil(nil)",
         "<error bad argument #1 to 'is_nil' (TheGame::LuaSceneLayer expected, got nil)>"},
        {"return TheGame.LuaAnimationControl.is_nil(door)",
         "<error bad argument #1 to 'is_nil' (TheGame::LuaAnimationControl expected, got userdata)>"},
    };
    // Only `is_nil`, `is_text_layer` and `get_text_a_a_b_b` answer for an empty box, with false
    // and four zeros; every other method raises a Lua error, as does any argument that is not the
    // expected type, since a scene layer is not an animation control.
    for (const Row& row : rows) EXPECT_EQ(Run(scene, "main.lua", row.chunk), row.results) << row.chunk;
    // The script goes on after its errors.
    EXPECT_EQ(Run(scene, "main.lua", "return door:get_name()"), "door");
}

// A script may keep a layer of another scene, and its animation control, after that scene is gone:
// the objects then hold nothing instead of pointing into freed memory.
TEST_F(Bindings, ALayerKeptAfterItsSceneIsGoneHoldsNothing) {
    ScenePlayer& room = MakeRoom();
    ScenePlayer& closet = MakeScene("closet", {.layers = {Box("shelf", "0 0", "10 10")}}, {});
    GameFrame();
    lua_State* state = room.GetScripts().GetScripts().at("main.lua")->GetState();
    // The other scene passed in as the engine's player type, the type `get_layer` accepts.
    tolua_pushusertype(state, &closet, "SceneTools::ScenePlayer");
    lua_setglobal(state, "closet");
    // Setting `closet` to nil drops only the Lua global; `shelf` and its empty `shader` box
    // remain.
    EXPECT_EQ(Run(room, "main.lua",
                  "shelf = _halvorn:get_layer(closet, 'shelf') shader = shelf:get_shader() closet = nil "
                  "return shelf:get_name(), shelf:is_nil(), shader:is_nil()"),
              "shelf false true");

    // Removing the player from the fixture's list destroys the scene while the script still holds
    // `shelf` and `shader`.
    std::erase_if(m_players, [&closet](const auto& player) { return player.get() == &closet; });
    const Row rows[] = {
        {"return shelf:is_nil(), shelf:is_text_layer(), shelf:get_text_a_a_b_b()", "true false 0 0 0 0"},
        {"return shelf:get_name()", "<error LuaSceneLayer: object holds no layer>"},
        {"return shelf:get_full_path()", "<error LuaSceneLayer: object holds no layer>"},
        {"return shelf:set_alpha(0)", "<error LuaSceneLayer: object holds no layer>"},
        {"return shelf:get_shader()", "<error LuaSceneLayer: object holds no layer>"},
        {"return shader:is_nil()", "true"},
        {"return shader:is_playing()", "<error LuaAnimationControl: object holds no control>"},
    };
    // After the scene is gone, `shelf` answers exactly like a box made empty: the nil-safe methods
    // answer and every other method errors.
    for (const Row& row : rows) EXPECT_EQ(Run(room, "main.lua", row.chunk), row.results) << row.chunk;
    EXPECT_EQ(Run(room, "main.lua", "return door:get_name()"), "door") << "the room's own layers still answer";
}

TEST_F(Bindings, TheScenePlayerObjectFindsLayersAndNamesTheMissingOnes) {
    ScenePlayer& scene = MakeRoom();
    // Set before the frame so `get_cursor_position` reports 12, 34.
    CursorAt(12, 34);
    GameFrame();
    const std::string elapsed = Run(scene, "main.lua", "return _halvorn:get_elapsed_time(scene)");
    EXPECT_EQ(std::stof(elapsed), Halvorn::TimerManager::Instance()->frameTime);
    // The fixture's frame is 0.02 seconds, and `get_elapsed_time` returns that frame time.
    EXPECT_NEAR(std::stof(elapsed), 0.02f, 1e-6f);

    // Lua numbers the arguments of a method call after the object.
    const Row rows[] = {
        {"return _halvorn:get_cursor_position(scene, 0, 0)", "12 34"},
        {"return select('#', _halvorn:get_layer(scene, 'nowhere'))", "0"},
        {"return select('#', _halvorn:get_layer(nil, 'door'))", "0"},
        {"return select('#', _halvorn:get_layer(scene))", "0"},
        {"return _halvorn:get_layer(5, 'door')",
         "<error bad argument #1 to 'get_layer' (SceneTools::ScenePlayer expected, got number)>"},
        {"return _halvorn:get_layer(door, 'door')",
         "<error bad argument #1 to 'get_layer' (SceneTools::ScenePlayer expected, got userdata)>"},
        {"return TheGame.LuaScenePlayer.get_layer(scene, scene, 'door')",
         "<error bad argument #1 to 'get_layer' (TheGame::LuaScenePlayer expected, got userdata)>"},
        {"return _halvorn:add_listener('room', 'on_frame')",
         "<error bad argument #1 to 'add_listener' (SceneTools::ScenePlayer expected, got string)>"},
        {"return _halvorn:add_listener(nil, 'on_frame')",
         "<error bad argument #1 to 'add_listener' (SceneTools::ScenePlayer expected, got nil)>"},
        {"return _halvorn:remove_listeners_by_scene(7)",
         "<error bad argument #1 to 'remove_listeners_by_scene' (SceneTools::ScenePlayer expected, got number)>"},
        {"return _halvorn:add_listener(scene, 'click_on_layer', 'door')", "click_on_layer door"},
        {"return _halvorn:add_listener(scene, 'on_frame')", "on_frame "},
        {"return _storage ~= nil, _halvorn ~= nil", "true true"},
    };
    // `get_layer` returns nothing for a missing layer, a nil scene or a missing name, logging
    // each; `add_listener` returns the event and its layer name, empty for `on_frame`; wrong scene
    // types are Lua errors that log nothing here.
    for (const Row& row : rows) EXPECT_EQ(Run(scene, "main.lua", row.chunk), row.results) << row.chunk;
    // Three entries, one per failed lookup; the nil scene logs the name it was given, "door", and
    // the missing name logs "".
    EXPECT_EQ(LogErrors(),
              (std::vector<std::wstring>{L"\nError in function 'get_layer': layer 'nowhere' does not exist!!",
                                         L"\nError in function 'get_layer': layer 'door' does not exist!!",
                                         L"\nError in function 'get_layer': layer '' does not exist!!"}));
    // Only the two successful `add_listener` calls queue a listener: the click one bound to
    // "door", the frame one to no layer.
    ASSERT_EQ(m_listeners.GetPending().size(), 2u);
    EXPECT_EQ(m_listeners.GetPending()[0].layer, scene.GetLayer("door"));
    EXPECT_EQ(m_listeners.GetPending()[1].layer, nullptr);
}

}  // namespace
}  // namespace GameLogicTest
