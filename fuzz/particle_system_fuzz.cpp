// Engine particle-system files (HVPSF) over arbitrary bytes, read as the engine loads its templates:
// a system or the self-made one, then a registered copy. The renderer behind them keeps its buffers in
// memory and draws nothing, so no window or device is needed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/config/Config.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryRenderSystem.h"

namespace {

using namespace Halvorn;

void StartRenderer() {
    static const bool started = [] {
        Config::Instance(new Config(L"", L"", false, "", false, false));
        RenderSystem::Instance(new FuzzSupport::MemoryRenderSystem);
        ShaderManager::Instance(new ShaderManager);
        ModelManager::Instance(new ModelManager);
        SpriteGroupManager::Instance(new SpriteGroupManager);
        ParticleSystemManager::Instance(new ParticleSystemManager);
        return true;
    }();
    (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.psf", data, size);
    StartRenderer();
    const std::unique_ptr<ParticleSystem> system = ParticleSystemManager::LoadParticleSystem(input.Name(), false);
    if (system->particles.size() != system->maxParticles || system->freeParticles.size() != system->maxParticles)
        FuzzSupport::Fail("a particle system read from a file has fewer particles than it counts");
    ParticleSystemManager* manager = ParticleSystemManager::Instance();
    ParticleSystem* copy = manager->CreateParticleSystem(*system);
    if (manager->systems.Remove(copy)) delete copy;
    return 0;
}
