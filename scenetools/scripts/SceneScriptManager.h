// The Lua scripts of one scene, one Lua state per script file, keyed by the file's name without its
// folders. Every state knows its owner as the global "scene"; a function the scene calls is called
// in every script that defines it, in key order, with the owner as its one argument.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace GameTools {
class LuaScript;
class ScriptInitialiserBase;
}  // namespace GameTools

namespace SceneTools {

class IScriptOwner;

class SceneScriptManager {
public:
    using Scripts = std::map<std::string, std::unique_ptr<GameTools::LuaScript>>;
    // What follows the owner in a call with arguments: a text or a number.
    using Argument = std::variant<std::string, double>;

    explicit SceneScriptManager(IScriptOwner* owner);
    virtual ~SceneScriptManager();
    SceneScriptManager(const SceneScriptManager&) = delete;
    SceneScriptManager& operator=(const SceneScriptManager&) = delete;

    // Opens the script's state (a file that cannot be read ends the program there) and enters it
    // under the file's name; a script of the same name is replaced and its state closed.
    void AddScript(const std::string& file, const std::vector<std::string>& includes,
                   GameTools::ScriptInitialiserBase* initialiser);
    // Lua errors are logged and the other scripts still run; an exception that a bound function
    // kept leaves through here once Lua has returned.
    void CallFunction(const std::string& name);
    // The same with the arguments after the owner, in every script whose global of that name holds a
    // function at the moment of the call (a script may define it after its files ran).
    void CallFunction(const std::string& name, const std::vector<Argument>& arguments);
    // Whether a script defined the global function once its files had run.
    bool HasFunction(const std::string& name) const;
    // What the collectors of all states count, in bytes.
    std::uint32_t GetMemoryUsage() const;

    const Scripts& GetScripts() const { return m_scripts; }

    // The key of a script file: what follows its last "/", else its last "\", else the whole name.
    static std::string ScriptKey(const std::string& file);

private:
    // Calls the function on the top of the stack with the owner and the arguments; a failure is
    // reported.
    void CallWithOwner(GameTools::LuaScript& script, const std::vector<Argument>& arguments = {});

    IScriptOwner* m_owner;
    Scripts m_scripts;
};

}  // namespace SceneTools
