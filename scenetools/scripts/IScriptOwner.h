// What owns a scene's scripts: a name for messages and the Lua type under which the scripts see it
// (their global "scene" and the first argument of every function the scene calls).
#pragma once

#include <string>

namespace SceneTools {

class IScriptOwner {
public:
    explicit IScriptOwner(const char* luaTypeName) : m_luaTypeName(luaTypeName) {}
    virtual ~IScriptOwner() = default;
    IScriptOwner(const IScriptOwner&) = delete;
    IScriptOwner& operator=(const IScriptOwner&) = delete;

    virtual const std::string& GetName() const = 0;
    const char* GetLuaTypeName() const { return m_luaTypeName; }

private:
    const char* const m_luaTypeName;
};

}  // namespace SceneTools
