// What the game's Lua classes share: reading arguments as the scene-script functions read them,
// finding the object a method is called on, and handing scripts boxes that Lua owns.
//
// A method checks its object before any C++ object exists (a wrong one is a Lua error) and runs
// its work through GameTools::LuaScript::CallGuarded, so that a fatal report inside it leaves Lua
// as a Lua error and is thrown again once the script's call has returned.
#pragma once

#include <tolua++.h>

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "gametools/script/LuaScript.h"

namespace TheGame::LuaBinding {

// A missing or unreadable string is "".
inline std::string String(lua_State* state, int index) {
    const char* text = lua_tostring(state, index);
    return text ? text : "";
}

// A missing number is 0.
inline float Number(lua_State* state, int index) { return static_cast<float>(lua_tonumber(state, index)); }

// Truncated toward zero; what no int can hold (NaN included) is 0.
inline std::int32_t Integer(lua_State* state, int index) {
    const double value = lua_tonumber(state, index);
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<std::int32_t>(value);
}

// The object of the tolua++ type at `index`, or null for anything else (nil included).
template <typename Object>
Object* ObjectAt(lua_State* state, int index, const char* typeName) {
    tolua_Error error;
    if (!lua_isuserdata(state, index) || !tolua_isusertype(state, index, typeName, 0, &error)) return nullptr;
    return static_cast<Object*>(tolua_tousertype(state, index, nullptr));
}

// Pushes an object made with `new` that Lua owns from now on: its type's collector deletes it.
template <typename Object>
void PushOwned(lua_State* state, Object* object, const char* typeName) {
    tolua_pushusertype(state, object, typeName);
    tolua_register_gc(state, lua_gettop(state));
}

// A class's collector: deletes the box, never what it points to.
template <typename Box>
int CollectBox(lua_State* state) {
    delete static_cast<Box*>(tolua_tousertype(state, 1, nullptr));
    return 0;
}

// Raised from inside a guarded body: the message goes up as a Lua error.
inline int RaiseError(lua_State* state, const char* message) {
    lua_pushstring(state, message);
    return GameTools::LuaScript::kRaiseLuaError;
}

template <typename Object>
using Body = int (*)(lua_State*, Object&);

// A method of the class `Object` whose tolua++ type is `TypeName`: anything but such an object as
// the first argument is a Lua error; the body runs guarded.
template <typename Object, const char* const* TypeName, Body<Object> Run>
int GuardedBody(lua_State* state) {
    return Run(state, *ObjectAt<Object>(state, 1, *TypeName));
}

template <typename Object, const char* const* TypeName, Body<Object> Run>
int Method(lua_State* state) {
    if (!ObjectAt<Object>(state, 1, *TypeName)) return luaL_typerror(state, 1, *TypeName);
    return GameTools::LuaScript::CallGuarded(state, &GuardedBody<Object, TypeName, Run>);
}

inline int Push(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

inline int Push(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
}

inline int Push(lua_State* state, std::int32_t value) {
    lua_pushinteger(state, value);
    return 1;
}

inline int Push(lua_State* state, std::uint32_t value) {
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

inline int Push(lua_State* state, const std::string& text) {
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

}  // namespace TheGame::LuaBinding
