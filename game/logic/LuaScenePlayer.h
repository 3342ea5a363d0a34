// The object behind the scripts' global "_halvorn" (Lua class "TheGame.LuaScenePlayer"): a
// scene's layers as "TheGame.LuaSceneLayer" objects, the frame's duration, the cursor, and the
// listeners a script registers for its scene.
//
// The scene argument of every method is the scene-player object that scene scripts receive; any
// other value is a Lua error, except for "get_layer", which logs a nil scene as a missing layer.
#pragma once

struct lua_State;

namespace TheGame {

class LuaEventListeners;

class LuaScenePlayer {
public:
    static constexpr const char* kTypeName = "TheGame::LuaScenePlayer";

    // The registry is not owned and outlives the object.
    explicit LuaScenePlayer(LuaEventListeners* listeners) : m_listeners(listeners) {}

    LuaEventListeners* GetListeners() const { return m_listeners; }

    // Registers the class in the module "TheGame"; returns 1.
    static int Register(lua_State* state);

private:
    LuaEventListeners* m_listeners;
};

}  // namespace TheGame
