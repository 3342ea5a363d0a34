// Engine particle-system files (HVPSF) over arbitrary bytes, read as the engine loads its templates:
// a system or the self-made one, then a registered copy. The renderer behind them keeps its buffers in
// memory and draws nothing, so no window or device is needed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/config/Config.h"
#include "engine/core/image/Image.h"
#include "engine/render/buffers/IndexBuffer_D3D8.h"
#include "engine/render/buffers/VertexBuffer_D3D8.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using namespace Halvorn;

class MemoryRenderSystem : public RenderSystem {
public:
    MemoryRenderSystem() : RenderSystem(false, false) {}
    Camera* CreateCamera(bool) override { return nullptr; }
    Texture2D* CreateTextureFromImage(const char*, Image* color, Image* alpha, bool, bool, std::int32_t,
                                      bool) override {
        // Takes the pictures over, as a device would.
        delete color;
        delete alpha;
        return nullptr;
    }
    Texture2D* CreateTexture(const char*, bool, bool, bool, std::int32_t, bool) override { return nullptr; }
    Light* CreateLight(std::uint32_t) override { return nullptr; }
    void TakeScreenshot(Image&) override {}
    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, std::uint32_t count) override {
        return new VertexBuffer_D3D8(dynamic, colors, count);
    }
    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, const VertexBuffer& source) override {
        return new VertexBuffer_D3D8(dynamic, colors, source);
    }
    VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) override { return new VertexBuffer_D3D8(source); }
    IndexBuffer* CreateIndexBuffer(bool dynamic, std::uint32_t count) override {
        return new IndexBuffer_D3D8(dynamic, count);
    }
    IndexBuffer* CreateIndexBuffer(bool dynamic, const IndexBuffer& source) override {
        return new IndexBuffer_D3D8(dynamic, source);
    }
    IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) override {
        return new IndexBuffer_D3D8(source.dynamic, source);
    }
    void SetMaterial(const Color&, const Color&, const Color&, const Color&, float) override {}
    void UpdateProjectionMatrix() override {}
    void UpdateViewMatrix() override {}
    void UpdateWorldMatrix() override {}
    void UpdateAmbientColor() override {}
    void UpdateAlphaBlend() override {}
    void UpdateBlend() override {}
    void UpdateTexture(std::uint32_t) override {}
    void UpdateMaxTextureAnisotropy(std::uint32_t) override {}
    void UpdateTextureFilter(std::uint32_t) override {}
    void UpdateTextureAdressU(std::uint32_t) override {}
    void UpdateTextureAdressV(std::uint32_t) override {}
    void UpdateTextureMatrix(std::uint32_t) override {}
    void UpdateCullMode() override {}
    void UpdateLighting() override {}
    void UpdateNormalizeNormals() override {}
    void UpdateZ() override {}
    void UpdateZWrite() override {}
    void UpdateStencil() override {}
};

void StartRenderer() {
    static const bool started = [] {
        Config::Instance(new Config(L"", L"", false, "", false, false));
        RenderSystem::Instance(new MemoryRenderSystem);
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
