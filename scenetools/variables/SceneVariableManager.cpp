/*
 * Keeps each variable's value in its own heap string, so addresses handed out by GetVariable and
 * BindVariable stay valid while the map grows. Also converts the variables to and from the
 * alternating name/value list of the saved state.
 */
#include "scenetools/variables/SceneVariableManager.h"

#include "scenetools/variables/SceneVariableManagerState.h"

namespace SceneTools {

SceneVariableManager::SceneVariableManager() = default;

SceneVariableManager::~SceneVariableManager() = default;

void SceneVariableManager::SetVariable(const std::string& name, const std::string& value) {
    const auto found = m_variables.find(name);
    if (found != m_variables.end())
        *found->second = value;
    else
        m_variables.emplace(name, std::make_unique<std::string>(value));
}

const std::string* SceneVariableManager::GetVariable(const std::string& name) const {
    const auto found = m_variables.find(name);
    // A name never set returns the shared empty string. That pointer keeps showing empty even
    // after the name is set later, unlike a bound address.
    return found != m_variables.end() ? found->second.get() : &m_empty;
}

void SceneVariableManager::BindVariable(const std::string& name, const std::string*& value) {
    auto found = m_variables.find(name);
    if (found == m_variables.end()) found = m_variables.emplace(name, std::make_unique<std::string>()).first;
    value = found->second.get();
}

void SceneVariableManager::SaveState(SceneVariableManagerState& state) const {
    state.values.clear();
    state.values.reserve(2 * m_variables.size());
    for (const auto& [name, value] : m_variables) {
        state.values.push_back(name);
        state.values.push_back(*value);
    }
}

void SceneVariableManager::LoadState(const SceneVariableManagerState& state) {
    // Values are taken two at a time and an odd trailing element is ignored: five values set only
    // the pairs (0,1) and (2,3).
    for (std::size_t i = 0; i + 1 < state.values.size(); i += 2) SetVariable(state.values[i], state.values[i + 1]);
}

}  // namespace SceneTools
