// What a Lua state needs beyond the scene-script functions: the tolua++ types to register and the
// objects to publish as Lua globals. The game derives its own initialiser (overriding
// RegisterTypes, calling this one first); it outlives every script opened with it.
#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace GameTools {

class ScriptInitialiserBase {
public:
    using RegisterFunction = int (*)(lua_State*);

    struct Global {
        std::string typeName;
        std::string globalName;
        // Not owned. Null: the record only contributes its registering function.
        void* object;
        RegisterFunction registerFunction;
    };

    ScriptInitialiserBase();
    virtual ~ScriptInitialiserBase();
    ScriptInitialiserBase(const ScriptInitialiserBase&) = delete;
    ScriptInitialiserBase& operator=(const ScriptInitialiserBase&) = delete;

    // A null global name is the empty name.
    void AddGlobal(const char* typeName, RegisterFunction registerFunction, const char* globalName, void* object);
    // Called by the script host before the published objects are assigned to their globals: the
    // registering functions in list order, then the script storage's type.
    virtual void RegisterTypes(lua_State* state);

    const std::vector<Global>& GetGlobals() const { return m_globals; }
    // The states registered so far (not owned; closed ones stay listed).
    const std::vector<lua_State*>& GetStates() const { return m_states; }

private:
    std::vector<lua_State*> m_states;
    std::vector<Global> m_globals;
};

}  // namespace GameTools
