/*
 * Keeps the registering functions and the objects to publish as globals, and registers them in
 * each state it is given, in the order they were added.
 */
#include "gametools/script/ScriptInitialiserBase.h"

#include "gametools/script/ScriptStorage.h"

namespace GameTools {

ScriptInitialiserBase::ScriptInitialiserBase() = default;

ScriptInitialiserBase::~ScriptInitialiserBase() = default;

void ScriptInitialiserBase::AddGlobal(const char* typeName, RegisterFunction registerFunction, const char* globalName,
                                      void* object) {
    // A null type or global name is stored as an empty string.
    m_globals.push_back({typeName ? typeName : "", globalName ? globalName : "", object, registerFunction});
}

void ScriptInitialiserBase::RegisterTypes(lua_State* state) {
    // The state is recorded before any registering function runs.
    m_states.push_back(state);
    for (const Global& global : m_globals)
        if (global.registerFunction) global.registerFunction(state);
    ScriptStorage::RegisterType(state);
}

}  // namespace GameTools
