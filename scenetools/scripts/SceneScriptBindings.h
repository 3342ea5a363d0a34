// The functions that scene scripts call: the global "Write" and the methods of the Lua class
// SceneTools.ScenePlayer, whose objects are scene players (the scripts' global "scene").
//
// The program installs one of the two with GameTools::LuaScript::SetSceneScriptBindings before it
// opens any Lua state, so game scripts get them as well as scene scripts; the script host never
// links this library.
#pragma once

struct lua_State;

namespace SceneTools {

// Registers every function in the state; returns 1.
int SceneScriptBindings(lua_State* state);
// The screensaver's set: the same without "get_layer_pos_x", "get_layer_pos_y", "pause_sound"
// and "set_sound_volume".
int ScreensaverSceneScriptBindings(lua_State* state);

}  // namespace SceneTools
