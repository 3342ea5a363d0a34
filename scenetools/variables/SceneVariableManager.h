// The game's variable bus: named narrow-string values that screen handlers, game logic, scripts and
// scene animations read and write. Names match byte for byte (case matters, the empty name is a
// name). A variable is never removed and its value string never moves, so an owner binds a variable
// once and reads it through the kept address every frame.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace SceneTools {

class SceneVariableManagerState;

class SceneVariableManager {
public:
    SceneVariableManager();
    virtual ~SceneVariableManager();
    SceneVariableManager(const SceneVariableManager&) = delete;
    SceneVariableManager& operator=(const SceneVariableManager&) = delete;

    // Assigns in place when the variable exists, so bound addresses show the new value.
    void SetVariable(const std::string& name, const std::string& value);
    // The value, or the manager's own empty string for a name never set; creates nothing.
    const std::string* GetVariable(const std::string& name) const;
    // The address of the value, valid until the manager is destroyed; a new name is created empty.
    void BindVariable(const std::string& name, const std::string*& value);

    // Every variable (empty ones included) as name and value, in no particular order.
    void SaveState(SceneVariableManagerState& state) const;
    // Sets each pair of the state; variables the state does not name keep their values.
    void LoadState(const SceneVariableManagerState& state);

private:
    // Each value is allocated on its own: the map may rehash, the strings must stay where they are.
    std::unordered_map<std::string, std::unique_ptr<std::string>> m_variables;
    const std::string m_empty;
};

}  // namespace SceneTools
