// The effects of one scene under their names, updated in name order every frame the scene plays.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace SceneTools {

class SceneEffectBase;

class SceneEffectsManager {
public:
    using Effects = std::map<std::string, std::unique_ptr<SceneEffectBase>>;

    SceneEffectsManager();
    virtual ~SceneEffectsManager();
    SceneEffectsManager(const SceneEffectsManager&) = delete;
    SceneEffectsManager& operator=(const SceneEffectsManager&) = delete;

    // Enters the effect when the name is free and returns true. An effect under a taken name plays
    // no part in the scene: it is deleted at once, before it ever updates.
    bool AddEffect(std::unique_ptr<SceneEffectBase> effect, const std::string& name);
    void Update(bool paused);

    const Effects& GetEffects() const { return m_effects; }

private:
    Effects m_effects;
};

}  // namespace SceneTools
