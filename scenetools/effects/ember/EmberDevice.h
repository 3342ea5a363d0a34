// The particle library's graphics device over the engine's renderer. The library's particles are
// drawn while a model of the device, a unit quad at the layer window's depth, is drawn: its draw
// hook runs the emitter, whose quads come back here to be converted and drawn.
#pragma once

#include <cstdint>

#include "engine/render/model/Model.h"
#include "particles/device/IDevice.h"

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {

class EmberTexture;

class EmberDevice : public EmberParticles::EmberGraphics::IDevice {
public:
    // Blends by the source alpha until the library says otherwise; no texture, no model yet.
    explicit EmberDevice(Halvorn::GUIWindow* window);
    // Takes the model out of the model manager and deletes it.
    ~EmberDevice() override;
    EmberDevice(const EmberDevice&) = delete;
    EmberDevice& operator=(const EmberDevice&) = delete;

    std::int32_t SetRenderState(std::int32_t state, std::int32_t value) override;
    std::int32_t SetBlendFactors(std::int32_t source, std::int32_t destination) override;
    std::int32_t CreateVertexBuffer(EmberParticles::EmberGraphics::IVertexBuffer** out, std::int32_t vertexCount,
                                    std::int32_t vertexSize, std::uint32_t formatCode, std::int32_t flags) override;
    std::int32_t ReservedOperation(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) override;
    // The new texture also becomes the current one.
    std::int32_t CreateTexture(EmberParticles::EmberGraphics::ITexture** out,
                               EmberParticles::EmberGraphics::CBitmap* bitmap, std::int32_t flags) override;
    // The bitmap refers to the data; nothing is copied.
    std::int32_t CreateBitmap(EmberParticles::EmberGraphics::CBitmap** out, const void* data, std::int32_t width,
                              std::int32_t height, std::int32_t isFileData) override;
    // Mesh particles are drawn without their transform.
    std::int32_t SetMeshTransform(const float matrix[12]) override;
    // The stage is ignored: the library draws with one texture.
    std::int32_t SetTexture(std::int32_t stage, EmberParticles::EmberGraphics::ITexture* texture) override;
    std::int32_t DrawQuads(EmberParticles::EmberGraphics::IVertexBuffer* buffer, std::int32_t firstQuad,
                           std::int32_t quadCount, std::int32_t flags) override;
    // Colours are 0xAARRGGBB, as the engine's vertices hold them.
    std::int32_t IsColorRGBA() override;

    // The unit quad, registered in the model manager at the window's depth through the GUI camera,
    // drawn by the hook with the user pointer instead of its own buffers; then synchronised.
    void CreateModel(Halvorn::Model::DrawCallback hook, void* user, bool offsetMovement);
    // The model's camera and placement after the window's: moved to the window's absolute position
    // when the whole effect follows the layer, else left at the origin.
    void SyncModel(bool offsetMovement);
    // A texture being deleted stops being the current one.
    void ForgetTexture(const EmberTexture* texture);

    Halvorn::Model* GetModel() const { return m_model; }
    EmberTexture* GetCurrentTexture() const { return m_currentTexture; }
    std::int32_t GetSourceBlend() const { return m_sourceBlend; }
    std::int32_t GetDestinationBlend() const { return m_destinationBlend; }

private:
    Halvorn::GUIWindow* m_window;
    std::int32_t m_sourceBlend;
    std::int32_t m_destinationBlend;
    EmberTexture* m_currentTexture = nullptr;
    Halvorn::Model* m_model = nullptr;  // owned; registered in the model manager
};

}  // namespace SceneTools
