/*
 * Gives each Lua state opened with this initialiser tolua++, the listed user types and a global
 * record function wrapped by GuardedLuaFunction. Every call from every state goes to one static
 * list and then to the optional hook; both statics are cleared when a recorder is built and
 * destroyed, so tests do not see each other's calls.
 */
#include "tests/scenetools/scripts/ScriptRecorder.h"

#include <tolua++.h>

#include <lua.hpp>

#include "gametools/script/LuaScript.h"

namespace SceneToolsTest {

namespace {

int RecordBody(lua_State* state) {
    RecordedCall call;
    const char* text = lua_tostring(state, 1);
    call.text = text ? text : "";
    if (lua_isuserdata(state, 2)) call.object = tolua_tousertype(state, 2, nullptr);
    lua_getglobal(state, "scene");
    // A missing or nil second argument never counts as the scene, even when scene itself is nil.
    call.isScene = !lua_isnoneornil(state, 2) && lua_rawequal(state, 2, -1);
    lua_pop(state, 1);
    ScriptRecorder::Calls().push_back(call);
    if (ScriptRecorder::OnRecord()) ScriptRecorder::OnRecord()(call);
    return 0;
}

}  // namespace

ScriptRecorder::ScriptRecorder(std::vector<std::string> typeNames) : m_typeNames(std::move(typeNames)) {
    Calls().clear();
    OnRecord() = nullptr;
}

ScriptRecorder::~ScriptRecorder() {
    Calls().clear();
    OnRecord() = nullptr;
}

void ScriptRecorder::RegisterTypes(lua_State* state) {
    ScriptInitialiserBase::RegisterTypes(state);
    tolua_open(state);
    for (const std::string& type : m_typeNames) tolua_usertype(state, type.c_str());
    lua_register(state, "record", &GameTools::GuardedLuaFunction<&RecordBody>);
}

std::vector<RecordedCall>& ScriptRecorder::Calls() {
    static std::vector<RecordedCall> calls;
    return calls;
}

std::vector<std::string> ScriptRecorder::Texts() {
    std::vector<std::string> texts;
    for (const RecordedCall& call : Calls()) texts.push_back(call.text);
    return texts;
}

std::function<void(const RecordedCall&)>& ScriptRecorder::OnRecord() {
    static std::function<void(const RecordedCall&)> hook;
    return hook;
}

}  // namespace SceneToolsTest
