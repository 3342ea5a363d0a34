/*
 * Implements the methods of the scripts' "_halvorn" object. Every method takes that object at
 * argument 1 and, where it needs a scene, the script's scene player at argument 2. `SceneMethod`
 * and `GetLayerMethod` check argument 2 before `Method` runs the body, so a bad scene fails as a
 * type error on that argument. The bodies then fetch the scene again with `SceneAt`. Listener
 * calls go to the registry the object was built with, and do nothing when that registry is null.
 */
#include "game/logic/LuaScenePlayer.h"

#include <string>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "game/logic/LuaBindingSupport.h"
#include "game/logic/LuaEventListeners.h"
#include "game/logic/LuaSceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/IScriptOwner.h"

namespace TheGame {

namespace {

using namespace LuaBinding;
using SceneTools::ScenePlayer;

constexpr const char* const* kPlayerType = &LuaScenePlayer::kTypeName;
// Lua stack index of the scene argument.
constexpr int kScene = 2;

// Scene scripts receive their player as its script owner.
ScenePlayer* SceneAt(lua_State* state) {
    // Objects of the scene player's Lua type reach scripts as `IScriptOwner`, and are cast down to
    // `ScenePlayer`. When `ObjectAt` finds nothing, the result is null.
    auto* owner = ObjectAt<SceneTools::IScriptOwner>(state, kScene, ScenePlayer::kLuaTypeName);
    return static_cast<ScenePlayer*>(owner);
}

bool IsNilScene(lua_State* state) { return lua_isnoneornil(state, kScene); }

template <Body<LuaScenePlayer> Run>
int PlayerMethod(lua_State* state) {
    return Method<LuaScenePlayer, kPlayerType, Run>(state);
}

// A method whose scene must be a scene player: checked before the body runs, while no C++
// object exists.
template <Body<LuaScenePlayer> Run>
int SceneMethod(lua_State* state) {
    // Argument 2 is checked only when argument 1 is a player object; a bad self is left to
    // `Method`. A nil scene fails here, unlike in `get_layer`.
    if (ObjectAt<LuaScenePlayer>(state, 1, LuaScenePlayer::kTypeName) && !SceneAt(state))
        return luaL_typerror(state, kScene, ScenePlayer::kLuaTypeName);
    return PlayerMethod<Run>(state);
}

int GetLayer(lua_State* state, LuaScenePlayer&) {
    const std::string path = String(state, 3);
    ScenePlayer* scene = SceneAt(state);
    SceneTools::SceneLayer* layer = scene ? scene->GetLayer(path) : nullptr;
    // A nil scene or an unknown path is logged and returns no values, so the script sees nil. On
    // success it returns the layer object and then the path.
    if (!layer) {
        Halvorn::LogError(L"Error in function 'get_layer': layer '" + Halvorn::ToWide(path) + L"' does not exist!");
        return 0;
    }
    PushLuaSceneLayer(state, layer);
    return 1 + Push(state, path);
}

int GetElapsedTime(lua_State* state, LuaScenePlayer&) {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // Without a timer manager the elapsed time is 0.
    return Push(state, timers ? timers->frameTime : 0.0f);
}

int GetCursorPosition(lua_State* state, LuaScenePlayer&) {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    const Halvorn::Vector2 cursor = gui ? gui->GetCursorPosition() : Halvorn::Vector2{};
    Push(state, cursor.x);
    return 1 + Push(state, cursor.y);
}

int AddListener(lua_State* state, LuaScenePlayer& player) {
    ScenePlayer* scene = SceneAt(state);
    const std::string event = String(state, 3);
    // Argument 3 is the event and argument 4 the layer path. An empty path means no layer.
    // `SceneMethod` has already ensured `scene` is not null.
    const std::string path = String(state, 4);
    if (LuaEventListeners* listeners = player.GetListeners())
        listeners->AddListener(event, scene, path.empty() ? nullptr : scene->GetLayer(path));
    // Event and path are returned even when there is no registry.
    Push(state, event);
    return 1 + Push(state, path);
}

int RemoveListenersByScene(lua_State* state, LuaScenePlayer& player) {
    // Per the registry, only active listeners go; pending ones remain.
    if (LuaEventListeners* listeners = player.GetListeners()) listeners->RemoveListenersByScene(SceneAt(state));
    return 0;
}

struct PlayerFunction {
    const char* name;
    lua_CFunction function;
};

// get_layer: a nil scene is logged as a missing layer, any other value that is no scene player is
// a Lua error.
int GetLayerMethod(lua_State* state) {
    // Unlike `SceneMethod`, a nil scene passes through to the body, which logs it.
    if (ObjectAt<LuaScenePlayer>(state, 1, LuaScenePlayer::kTypeName) && !IsNilScene(state) && !SceneAt(state))
        return luaL_typerror(state, kScene, ScenePlayer::kLuaTypeName);
    return PlayerMethod<&GetLayer>(state);
}

const PlayerFunction kMethods[] = {
    {"get_layer", &GetLayerMethod},
    {"get_elapsed_time", &PlayerMethod<&GetElapsedTime>},
    {"get_cursor_position", &PlayerMethod<&GetCursorPosition>},
    {"add_listener", &SceneMethod<&AddListener>},
    {"remove_listeners_by_scene", &SceneMethod<&RemoveListenersByScene>},
};

}  // namespace

// The scene player's type and the layer box type are declared because methods take the one and
// return the other. The class has no collector.
int LuaScenePlayer::Register(lua_State* state) {
    tolua_open(state);
    tolua_usertype(state, kTypeName);
    tolua_usertype(state, ScenePlayer::kLuaTypeName);
    tolua_usertype(state, LuaSceneLayer::kTypeName);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_module(state, "TheGame", 0);
    tolua_beginmodule(state, "TheGame");
    tolua_cclass(state, "LuaScenePlayer", kTypeName, "", nullptr);
    tolua_beginmodule(state, "LuaScenePlayer");
    for (const PlayerFunction& method : kMethods) tolua_function(state, method.name, method.function);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
    return 1;
}

}  // namespace TheGame
