/*
 * Keeps one LuaScript per key in a map and binds each to the owner. AddScript first defines a
 * helper function in the new state and calls it with the owner, which sets the global "scene".
 * CallWithOwner pushes the owner as the tolua++ type it names, or nil if that type is not
 * registered, then pushes any arguments. Both CallFunction overloads restore the stack after each
 * script.
 */
#include "scenetools/scripts/SceneScriptManager.h"

#include <tolua++.h>

#include <lua.hpp>

#include "gametools/script/LuaScript.h"
#include "scenetools/scripts/IScriptOwner.h"

namespace SceneTools {

namespace {

// The helper only copies its argument into the global "scene"; AddScript calls it once per state.
const char kChangeSceneChunk[] = "function _change_scene_(_scene) scene = _scene end\n";
const char kChangeSceneFunction[] = "_change_scene_";

// Registered by tolua++ in the state: the library itself and a metatable of the type.
bool IsTypeRegistered(lua_State* state, const char* typeName) {
    lua_getfield(state, LUA_REGISTRYINDEX, "tolua_opened");
    luaL_getmetatable(state, typeName);
    // Both must hold: tolua++ opened in this state and a metatable registered for the type name.
    const bool registered = lua_toboolean(state, -2) && lua_istable(state, -1);
    lua_pop(state, 2);
    return registered;
}

// tolua++ cannot push a type no one registered in the state (without the library it reads
// through a null box table); the scripts then see nil.
void PushOwner(lua_State* state, IScriptOwner* owner) {
    if (IsTypeRegistered(state, owner->GetLuaTypeName()))
        tolua_pushusertype(state, owner, owner->GetLuaTypeName());
    else
        lua_pushnil(state);
}

}  // namespace

SceneScriptManager::SceneScriptManager(IScriptOwner* owner) : m_owner(owner) {}

SceneScriptManager::~SceneScriptManager() = default;

std::string SceneScriptManager::ScriptKey(const std::string& file) {
    // A forward slash is searched first: "scenes/hall/main.lua" gives "main.lua", but "a/b\\c.lua"
    // gives "b\\c.lua" because a backslash is searched only when no slash exists.
    std::size_t separator = file.rfind('/');
    if (separator == std::string::npos) separator = file.rfind('\\');
    return separator == std::string::npos ? file : file.substr(separator + 1);
}

void SceneScriptManager::AddScript(const std::string& file, const std::vector<std::string>& includes,
                                   GameTools::ScriptInitialiserBase* initialiser) {
    auto script = std::make_unique<GameTools::LuaScript>(file, includes, initialiser);
    lua_State* state = script->GetState();
    const int top = lua_gettop(state);
    // The helper's chunk is loaded and run to define it; a load or run failure is reported and the
    // steps below still run.
    if (luaL_loadstring(state, kChangeSceneChunk) != 0 || script->Call(0, LUA_MULTRET) != 0) script->ReportError();
    // Drops whatever the failed load or the call left, so lua_getglobal below starts from the
    // saved top.
    lua_settop(state, top);
    lua_getglobal(state, kChangeSceneFunction);
    // Calls the helper with the owner; if the helper failed to define, this pushes nil and the
    // call's error is reported.
    CallWithOwner(*script);
    lua_settop(state, top);
    // A same-named key replaces the earlier entry, and its unique_ptr destroys the old script.
    m_scripts.insert_or_assign(ScriptKey(file), std::move(script));
}

void SceneScriptManager::CallFunction(const std::string& name) {
    for (const auto& [key, script] : m_scripts) {
        // The recorded names spare a Lua call for every script without the function.
        if (!script->HasFunction(name)) continue;
        lua_State* state = script->GetState();
        const int top = lua_gettop(state);
        lua_getglobal(state, name.c_str());
        CallWithOwner(*script);
        lua_settop(state, top);
    }
}

void SceneScriptManager::CallFunction(const std::string& name, const std::vector<Argument>& arguments) {
    for (const auto& [key, script] : m_scripts) {
        lua_State* state = script->GetState();
        const int top = lua_gettop(state);
        lua_getglobal(state, name.c_str());
        // Checked at call time, unlike the first overload, which relies on the names recorded per
        // script.
        if (lua_isfunction(state, -1)) CallWithOwner(*script, arguments);
        lua_settop(state, top);
    }
}

void SceneScriptManager::CallWithOwner(GameTools::LuaScript& script, const std::vector<Argument>& arguments) {
    lua_State* state = script.GetState();
    PushOwner(state, m_owner);
    for (const Argument& argument : arguments) {
        // The length is passed, so text with embedded zero bytes reaches Lua whole.
        if (const auto* text = std::get_if<std::string>(&argument))
            lua_pushlstring(state, text->data(), text->size());
        else
            lua_pushnumber(state, std::get<double>(argument));
    }
    // The argument count includes the owner; no results are kept.
    if (script.Call(1 + static_cast<int>(arguments.size()), 0) != 0) script.ReportError();
}

bool SceneScriptManager::HasFunction(const std::string& name) const {
    for (const auto& [key, script] : m_scripts)
        if (script->HasFunction(name)) return true;
    return false;
}

std::uint32_t SceneScriptManager::GetMemoryUsage() const {
    std::uint32_t bytes = 0;
    for (const auto& [key, script] : m_scripts)
        bytes += static_cast<std::uint32_t>(lua_gc(script->GetState(), LUA_GCCOUNT, 0)) * 1024u;
    return bytes;
}

}  // namespace SceneTools
