/*
 * Binds the scene player's C++ methods to Lua through tolua++. Each bound body takes the player
 * and reads its other arguments by stack index. Method checks that argument 1 is a player, then
 * runs the body through LuaScript::CallGuarded. SecondForm picks between two bodies by the
 * argument kinds. Register builds the global "Write" and the SceneTools.ScenePlayer class from
 * kMethods, leaving out the entries not marked for the screensaver when asked.
 */
#include "scenetools/scripts/SceneScriptBindings.h"

#include <tolua++.h>

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "gametools/script/LuaScript.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/timers/SceneTimerManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

namespace {

using GameTools::LuaScript;
using Halvorn::ToWide;

// The same type name that PushOwner uses when it pushes the player, so the checks here match
// objects the script manager pushed.
const char* const kPlayerType = ScenePlayer::kLuaTypeName;

// Arguments. A missing or unreadable string is "", a missing number 0.
std::string String(lua_State* state, int index) {
    // lua_tostring also converts a number argument, so 5 is read as "5".
    const char* text = lua_tostring(state, index);
    return text ? text : "";
}

// lua_tonumber gives 0 for nil or a non-numeric value; the double is narrowed to float.
float Number(lua_State* state, int index) { return static_cast<float>(lua_tonumber(state, index)); }

// Truncated toward zero; what no int can hold (NaN included) is group 0.
std::int32_t Group(lua_State* state, int index) {
    const double value = lua_tonumber(state, index);
    // The bounds keep every value whose truncation fits: 2147483647.9 gives 2147483647,
    // -2147483648.5 gives -2147483648, 3e9 gives 0. NaN fails both comparisons and gives 0.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<std::int32_t>(value);
}

// Each Push leaves one value on the stack and returns 1, so a body can add the counts of what it
// pushed.
int Push(lua_State* state, const std::string& text) {
    lua_pushstring(state, text.c_str());
    return 1;
}

int Push(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

int Push(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
}

// tolua++ takes nil for a null object of any type; a method needs a player.
bool IsPlayer(lua_State* state) {
    tolua_Error error;
    // lua_isuserdata rejects the nil that tolua_isusertype accepts, and the last test rejects a
    // userdata whose pointer is null.
    return lua_isuserdata(state, 1) && tolua_isusertype(state, 1, kPlayerType, 0, &error) &&
           tolua_tousertype(state, 1, nullptr);
}

// Known to hold a scene player: the scene script manager pushes its owner as one.
ScenePlayer& PlayerAt1(lua_State* state) {
    // The owner was pushed as an IScriptOwner pointer, so the pointer is first taken back to that
    // base and only then cast down to ScenePlayer, which adjusts for the base's offset.
    return *static_cast<ScenePlayer*>(static_cast<IScriptOwner*>(tolua_tousertype(state, 1, nullptr)));
}

using Body = int (*)(lua_State*, ScenePlayer&);

template <Body Run>
int GuardedBody(lua_State* state) {
    // Runs inside the guarded call; argument 1 was already checked by Method.
    return Run(state, PlayerAt1(state));
}

// A method: anything but a scene player as the first argument is a Lua error, raised here while
// no C++ object is alive; the work itself runs guarded, so a fatal report inside it leaves Lua as a
// Lua error and reaches the caller of the script once Lua has returned.
template <Body Run>
int Method(lua_State* state) {
    // luaL_typerror raises a Lua error and does not return to the caller.
    if (!IsPlayer(state)) return luaL_typerror(state, 1, kPlayerType);
    // The value the body returns is its result count, passed on to Lua.
    return LuaScript::CallGuarded(state, &GuardedBody<Run>);
}

// The second form of a two-form function: `Kinds` lists what follows the player ('s' a string,
// 'n' a number), and nothing may come after; any other call is the first form's.
template <const char* Kinds>
bool Matches(lua_State* state) {
    tolua_Error error;
    // Argument 1 is only checked for the type here; a nil first argument passes and the chosen
    // Method rejects it.
    if (!tolua_isusertype(state, 1, kPlayerType, 0, &error)) return false;
    int index = 2;
    // Index 2 is the first argument after the player. For "snn", create_timer(scene, "t", 2, 5)
    // matches, while create_timer(scene, "t", 2) fails at index 4 and takes the first form.
    for (const char* kind = Kinds; *kind; ++kind, ++index) {
        const int matches =
            *kind == 's' ? tolua_isstring(state, index, 0, &error) : tolua_isnumber(state, index, 0, &error);
        if (!matches) return false;
    }
    // A further argument after the listed kinds makes the call the first form's.
    return tolua_isnoobj(state, index, &error) != 0;
}

template <Body First, Body Second, const char* SecondKinds>
int SecondForm(lua_State* state) {
    // Both branches go through Method, so a call of either form gets the player check.
    return Matches<SecondKinds>(state) ? Method<Second>(state) : Method<First>(state);
}

constexpr char kStringNumber[] = "sn";
constexpr char kStringNumberNumber[] = "snn";
constexpr char kStringStringNumber[] = "ssn";

// "Write" is a global function with no player, so its text is argument 1; the text is logged and
// returned to the script.
int WriteBody(lua_State* state) {
    const std::string text = String(state, 1);
    Halvorn::LogText(ToWide(text));
    return Push(state, text);
}

// Only returns its text argument; nothing is logged.
int DbgWrite(lua_State* state, ScenePlayer&) { return Push(state, String(state, 2)); }

int GetVar(lua_State* state, ScenePlayer& player) {
    const std::string name = String(state, 2);
    // The value is pushed first, then the name, giving two results.
    Push(state, player.GetVariable(name));
    return 1 + Push(state, name);
}

int SetVar(lua_State* state, ScenePlayer& player) {
    const std::string name = String(state, 2);
    const std::string value = String(state, 3);
    // Goes through the player's variable manager; the value is always stored as a string.
    player.GetVariables()->SetVariable(name, value);
    Push(state, name);
    return 1 + Push(state, value);
}

int CreateTimer(lua_State* state, ScenePlayer& player) {
    const std::string name = String(state, 2);
    // The third parameter is 0 in this form; in the next form argument 3 supplies it and argument
    // 4 supplies the second parameter. So create_timer(scene, "t", 2, 5) calls CreateTimer("t", 5,
    // 2).
    player.GetTimers().CreateTimer(name, Number(state, 3), 0.0f);
    return Push(state, name);
}

int CreateTimerBetween(lua_State* state, ScenePlayer& player) {
    const std::string name = String(state, 2);
    player.GetTimers().CreateTimer(name, Number(state, 4), Number(state, 3));
    return Push(state, name);
}

int IsTimer(lua_State* state, ScenePlayer& player) {
    const std::string name = String(state, 2);
    Push(state, player.GetTimers().IsTimer(name));
    return 1 + Push(state, name);
}

int GetSceneTime(lua_State* state, ScenePlayer& player) { return Push(state, player.sceneTime); }

int FireEvent(lua_State* state, ScenePlayer& player) {
    const std::string event = String(state, 2);
    // Fired with only the event name; FireEventAt also passes argument 3.
    player.FireEvent(event);
    return Push(state, event);
}

int FireEventAt(lua_State* state, ScenePlayer& player) {
    const std::string event = String(state, 2);
    player.FireEvent(event, Number(state, 3));
    return Push(state, event);
}

int FireEventOnLayers(lua_State* state, ScenePlayer& player) {
    const std::string event = String(state, 2);
    const std::string filter = String(state, 3);
    // Scripts give the event before the filter, but the player takes the filter first; the time is
    // 0 in this form.
    player.FireEventOnLayers(filter, event, 0.0f);
    Push(state, event);
    return 1 + Push(state, filter);
}

int FireEventOnLayersAt(lua_State* state, ScenePlayer& player) {
    const std::string event = String(state, 2);
    const std::string filter = String(state, 3);
    // Argument 4 is the time, read as a number and 0 when absent.
    player.FireEventOnLayers(filter, event, Number(state, 4));
    Push(state, event);
    return 1 + Push(state, filter);
}

int PlayAnimationOnLayer(lua_State* state, ScenePlayer& player) {
    const std::string animation = String(state, 2);
    const std::string layer = String(state, 3);
    player.PlayAnimationOnLayer(animation, layer);
    Push(state, animation);
    return 1 + Push(state, layer);
}

// A query of one string argument whose answer comes first, then the argument again.
template <typename Result, Result (ScenePlayer::*Query)(const std::string&) const>
int AskWithString(lua_State* state, ScenePlayer& player) {
    // The answer is pushed before the argument, so a script receives (answer, argument).
    const std::string argument = String(state, 2);
    Push(state, (player.*Query)(argument));
    return 1 + Push(state, argument);
}

// The same with two strings.
template <bool (ScenePlayer::*Query)(const std::string&, const std::string&) const>
int AskWithStrings(lua_State* state, ScenePlayer& player) {
    const std::string first = String(state, 2);
    const std::string second = String(state, 3);
    // Three results: the answer, then the first and the second string.
    Push(state, (player.*Query)(first, second));
    Push(state, first);
    return 2 + Push(state, second);
}

// The window of a layer the input reaches, of the kind `Window`; a missing layer or another kind
// of window is fatal. `function` and `missing` word the fatal reports.
template <typename Window>
const Window& InputWindow(const ScenePlayer& player, const std::string& layerPath, const wchar_t* function,
                          const wchar_t* missing, const wchar_t* kind) {
    const SceneLayer* layer = player.GetLayer(layerPath);
    // The scene name and function name start both fatal messages.
    const std::wstring scene = L"Scene '" + ToWide(player.GetName()) + L"'. Function " + function + L"(): ";
    if (!layer) Halvorn::LogFatal(scene + L"Can't find " + missing + L" '" + ToWide(layerPath) + L"' in scene!");
    // dynamic_cast yields null when the layer's window is of another GUI class, which leads to the
    // second report.
    const auto* window = dynamic_cast<const Window*>(layer->GetWindow());
    if (!window) Halvorn::LogFatal(scene + L"Layer '" + ToWide(layer->GetName()) + L"' is not a " + kind + L"!");
    return *window;
}

int IsButtonPushed(lua_State* state, ScenePlayer& player) {
    const std::string layer = String(state, 2);
    // && stops early: with mouse input off the layer is not looked up, so a missing layer or a
    // wrong window kind is not reported then, and the result is false.
    const bool pushed = player.GetLayers().mouseInputEnabled &&
                        InputWindow<Halvorn::GUIButton>(player, layer, L"IsButtonPushed", L"button", L"button").clicked;
    Push(state, pushed);
    return 1 + Push(state, layer);
}

int GetCheckBoxState(lua_State* state, ScenePlayer& player) {
    const std::string layer = String(state, 2);
    const bool checked =
        player.GetLayers().mouseInputEnabled &&
        InputWindow<Halvorn::GUICheckBox>(player, layer, L"GetCheckBoxState", L"layer", L"checkbox").checked;
    Push(state, checked);
    return 1 + Push(state, layer);
}

int GetCursorPosX(lua_State* state, ScenePlayer& player) { return Push(state, player.GetCursorX()); }

int GetCursorPosY(lua_State* state, ScenePlayer& player) { return Push(state, player.GetCursorY()); }

int IsAnyKeyPressed(lua_State* state, ScenePlayer& player) {
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    // Both key queries give false when mouse input is off or when no Controls instance exists.
    return Push(state, player.GetLayers().mouseInputEnabled && input && input->IsAnyKeyDown());
}

int IsAnyKeyPressedOnce(lua_State* state, ScenePlayer& player) {
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    return Push(state, player.GetLayers().mouseInputEnabled && input && input->IsAnyKeyPressed());
}

int PlaySound(lua_State* state, ScenePlayer& player) {
    const std::string sound = String(state, 2);
    // The first form always plays in group 0; play_sound_in_group reads the group from argument 3
    // through Group.
    player.GetSounds().PlaySound(sound, 0);
    return Push(state, sound);
}

int PlaySoundInGroup(lua_State* state, ScenePlayer& player) {
    const std::string sound = String(state, 2);
    player.GetSounds().PlaySound(sound, Group(state, 3));
    return Push(state, sound);
}

// stop_sound and pause_sound: the fade time is 0 in the first form.
template <void (SceneSoundManager::*Operation)(const std::string&, float), bool WithFade>
int SoundWithFade(lua_State* state, ScenePlayer& player) {
    const std::string sound = String(state, 2);
    (player.GetSounds().*Operation)(sound, WithFade ? Number(state, 3) : 0.0f);
    return Push(state, sound);
}

// Both forms: a fourth argument is read and not used.
int SetSoundVolume(lua_State* state, ScenePlayer& player) {
    const std::string sound = String(state, 2);
    // Argument 3 is the volume and is read as 0 when missing.
    player.SetSoundVolume(sound, Number(state, 3));
    return Push(state, sound);
}

template <bool Muted>
int MuteSoundsGroup(lua_State* state, ScenePlayer& player) {
    // One template covers mute and unmute; nothing is returned to the script.
    player.GetSounds().SetGroupMuted(Group(state, 2), Muted);
    return 0;
}

int SetSoundsGroupVolumeMultiplier(lua_State* state, ScenePlayer& player) {
    // The group goes through Group, so an out-of-range number affects group 0.
    player.GetSounds().SetGroupVolumeMultiplier(Group(state, 2), Number(state, 3));
    return 0;
}

// A flag of the sound in the scene's table; false for a sound the scene never played.
template <bool SceneSoundManager::SoundEntry::*Flag>
int SoundFlag(lua_State* state, ScenePlayer& player) {
    const std::string sound = String(state, 2);
    const auto& sounds = player.GetSounds().GetSounds();
    const auto found = sounds.find(sound);
    // Looked up by the sound's name; the pushed flag is false when the name has no entry.
    Push(state, found != sounds.end() && found->second.*Flag);
    return 1 + Push(state, sound);
}

// One kMethods entry: the Lua name, the C function registered under it, and whether the
// screensaver set includes it.
struct Function {
    const char* name;
    lua_CFunction function;
    bool inScreensaver;
};

// In registration order; a function of two forms is registered twice, the second form last.
const Function kMethods[] = {
    {"dbg_write", &Method<&DbgWrite>, true},
    {"get_var", &Method<&GetVar>, true},
    {"set_var", &Method<&SetVar>, true},
    {"create_timer", &Method<&CreateTimer>, true},
    {"create_timer", &SecondForm<&CreateTimer, &CreateTimerBetween, kStringNumberNumber>, true},
    {"is_timer", &Method<&IsTimer>, true},
    {"get_scene_time", &Method<&GetSceneTime>, true},
    {"fire_event", &Method<&FireEvent>, true},
    {"fire_event", &SecondForm<&FireEvent, &FireEventAt, kStringNumber>, true},
    {"fire_event_on_layers", &Method<&FireEventOnLayers>, true},
    {"fire_event_on_layers", &SecondForm<&FireEventOnLayers, &FireEventOnLayersAt, kStringStringNumber>, true},
    {"play_animation_on_layer", &Method<&PlayAnimationOnLayer>, true},
    {"is_layer", &Method<&AskWithString<bool, &ScenePlayer::IsLayer>>, true},
    {"is_button_pushed", &Method<&IsButtonPushed>, true},
    {"get_check_box_state", &Method<&GetCheckBoxState>, true},
    {"get_edit_box_value", &Method<&AskWithString<std::string, &ScenePlayer::GetEditBoxValue>>, true},
    {"get_cursor_pos_x", &Method<&GetCursorPosX>, true},
    {"get_cursor_pos_y", &Method<&GetCursorPosY>, true},
    {"get_layer_pos_x", &Method<&AskWithString<float, &ScenePlayer::GetLayerX>>, false},
    {"get_layer_pos_y", &Method<&AskWithString<float, &ScenePlayer::GetLayerY>>, false},
    {"is_clicked_on_layer", &Method<&AskWithString<bool, &ScenePlayer::IsClickedOnLayer>>, true},
    {"is_mouse_on_layer", &Method<&AskWithString<bool, &ScenePlayer::IsMouseOnLayer>>, true},
    {"is_animation_complete", &Method<&AskWithStrings<&ScenePlayer::IsAnimationComplete>>, true},
    {"is_playing_animation", &Method<&AskWithStrings<&ScenePlayer::IsPlayingAnimation>>, true},
    {"is_key_pressed", &Method<&AskWithString<bool, &ScenePlayer::IsKeyPressed>>, true},
    {"is_key_pressed_once", &Method<&AskWithString<bool, &ScenePlayer::IsKeyPressedOnce>>, true},
    {"is_any_key_pressed", &Method<&IsAnyKeyPressed>, true},
    {"is_any_key_pressed_once", &Method<&IsAnyKeyPressedOnce>, true},
    {"get_slider_tick", &Method<&AskWithString<std::string, &ScenePlayer::GetSliderTick>>, true},
    {"get_slider_tick_count", &Method<&AskWithString<std::string, &ScenePlayer::GetSliderTickCount>>, true},
    {"play_sound", &Method<&PlaySound>, true},
    {"play_sound_in_group", &Method<&PlaySoundInGroup>, true},
    {"stop_sound", &Method<&SoundWithFade<&SceneSoundManager::StopSound, false>>, true},
    {"stop_sound",
     &SecondForm<&SoundWithFade<&SceneSoundManager::StopSound, false>,
                 &SoundWithFade<&SceneSoundManager::StopSound, true>, kStringNumber>,
     true},
    {"pause_sound", &Method<&SoundWithFade<&SceneSoundManager::PauseSound, false>>, false},
    {"pause_sound",
     &SecondForm<&SoundWithFade<&SceneSoundManager::PauseSound, false>,
                 &SoundWithFade<&SceneSoundManager::PauseSound, true>, kStringNumber>,
     false},
    {"set_sound_volume", &Method<&SetSoundVolume>, false},
    {"set_sound_volume", &SecondForm<&SetSoundVolume, &SetSoundVolume, kStringNumberNumber>, false},
    {"mute_sounds_group", &Method<&MuteSoundsGroup<true>>, true},
    {"unmute_sounds_group", &Method<&MuteSoundsGroup<false>>, true},
    {"set_sounds_group_volume_multiplier", &Method<&SetSoundsGroupVolumeMultiplier>, true},
    {"is_sound_complete", &Method<&SoundFlag<&SceneSoundManager::SoundEntry::completed>>, true},
    {"is_playing_sound", &Method<&SoundFlag<&SceneSoundManager::SoundEntry::active>>, true},
};

// The player type is declared before the class that uses it; "Write" goes in the global module,
// the class in module SceneTools.
int Register(lua_State* state, bool screensaver) {
    tolua_open(state);
    tolua_usertype(state, kPlayerType);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_function(state, "Write", &GameTools::GuardedLuaFunction<&WriteBody>);
    tolua_module(state, "SceneTools", 0);
    tolua_beginmodule(state, "SceneTools");
    tolua_cclass(state, "ScenePlayer", kPlayerType, "", nullptr);
    tolua_beginmodule(state, "ScenePlayer");
    // For a name listed twice, the later tolua_function call replaces the earlier one in the class
    // table, so scripts get the SecondForm dispatcher, which still reaches the first form.
    for (const Function& method : kMethods)
        if (!screensaver || method.inScreensaver) tolua_function(state, method.name, method.function);
    // The three endmodule calls close ScenePlayer, SceneTools and the global module, in that
    // order.
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
    return 1;
}

}  // namespace

// The full set, every kMethods entry.
int SceneScriptBindings(lua_State* state) { return Register(state, false); }

// Only entries marked for the screensaver.
int ScreensaverSceneScriptBindings(lua_State* state) { return Register(state, true); }

}  // namespace SceneTools
