/*
 * Owns a scene's effects in a name-keyed map and passes each frame's pause flag to every one of
 * them.
 */
#include "scenetools/effects/SceneEffectsManager.h"

#include "scenetools/effects/SceneEffectBase.h"

namespace SceneTools {

SceneEffectsManager::SceneEffectsManager() = default;

SceneEffectsManager::~SceneEffectsManager() = default;

bool SceneEffectsManager::AddEffect(std::unique_ptr<SceneEffectBase> effect, const std::string& name) {
    if (!effect) return false;
    // try_emplace leaves a rejected effect in the parameter, which destroys it on return.
    return m_effects.try_emplace(name, std::move(effect)).second;
}

void SceneEffectsManager::Update(bool paused) {
    for (const auto& [name, effect] : m_effects) effect->Update(paused);
}

}  // namespace SceneTools
