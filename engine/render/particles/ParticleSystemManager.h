// Owns the registered particle systems, updates them once a frame and hides the sprite models of
// listed systems once they have finished.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"
#include "engine/render/particles/ParticleSystem.h"

namespace Halvorn {

class ParticleSystemManager : public GlobalPointerHolder<ParticleSystemManager> {
public:
    ParticleSystemManager() = default;
    // Deletes every registered system.
    virtual ~ParticleSystemManager() = default;
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // A registered copy of the template.
    ParticleSystem* CreateParticleSystem(const ParticleSystem& source);
    // An unregistered template from the file, or the self-made system when the file cannot be read
    // (the reader has logged why).
    static std::unique_ptr<ParticleSystem> LoadParticleSystem(const std::string& fileName, bool shaderFlag);

    void Update();

    ObjectManager<ParticleSystem> systems;
    std::vector<ParticleSystem*> hideList;  // not owned
};

}  // namespace Halvorn
