/*
 * Copies particle-system templates into the registered set, loads templates from files with the
 * self-made system as the fallback, and each frame updates every registered system, then hides
 * listed ones that have finished.
 */
#include "engine/render/particles/ParticleSystemManager.h"

#include <algorithm>

#include "engine/core/base/Error.h"
#include "engine/render/model/Model.h"
#include "engine/render/sprite/SpriteGroup.h"

namespace Halvorn {

ParticleSystem* ParticleSystemManager::CreateParticleSystem(const ParticleSystem& source) {
    // The unique_ptr still holds the copy while Add runs, so the copy is deleted if registering
    // throws.
    auto system = std::make_unique<ParticleSystem>(source);
    systems.Add(system.get());
    return system.release();
}

std::unique_ptr<ParticleSystem> ParticleSystemManager::LoadParticleSystem(const std::string& fileName,
                                                                          bool shaderFlag) {
    try {
        return std::make_unique<ParticleSystem>(fileName, shaderFlag);
    } catch (const Error&) {
        return std::make_unique<ParticleSystem>();
    }
}

void ParticleSystemManager::Update() {
    for (ParticleSystem* system : systems.Objects())
        if (system) system->Update();
    // Finished entries are nulled here and erased after the loop, so the vector is never resized
    // while it is walked; running ones stay for a later frame.
    for (ParticleSystem*& system : hideList) {
        if (!system || system->active || system->liveCount != 0) continue;
        system->spriteGroup->model->flags &= ~Model::kFlagVisible;
        system = nullptr;
    }
    hideList.erase(std::remove(hideList.begin(), hideList.end(), nullptr), hideList.end());
}

}  // namespace Halvorn
