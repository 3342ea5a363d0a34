/*
 * Implements the particle library's render device on the engine's model and shader system.
 * CreateModel makes one quad model at the window's depth, whose draw callback hands control back
 * to the effect. The library then creates vertex buffers, bitmaps and textures through this device
 * and calls DrawQuads. DrawQuads applies the current texture's shader with the last blend factors
 * and draws at the window's alpha. SyncModel keeps the model on the window's camera and place, and
 * the destructor takes the model out of the model manager again.
 */
#include "scenetools/effects/ember/EmberDevice.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"
#include "particles/device/CBitmap.h"
#include "scenetools/effects/ember/EmberTexture.h"
#include "scenetools/effects/ember/EmberVertexBuffer.h"

namespace SceneTools {

namespace {

using EmberParticles::EmberGraphics::CBitmap;
using EmberParticles::EmberGraphics::ITexture;
using EmberParticles::EmberGraphics::IVertexBuffer;

// Static, triangle list, coloured vertices, drawn in the GUI's list by its own depth key, dynamic.
constexpr std::uint32_t kModelFlags = 0x200C29;
constexpr std::int32_t kFirstBlendCode = 1;
constexpr std::int32_t kLastBlendCode = 10;

// A code outside the accepted range is stored as 0 instead of reaching the shader.
std::int32_t BlendCode(std::int32_t code) { return code >= kFirstBlendCode && code <= kLastBlendCode ? code : 0; }

}  // namespace

EmberDevice::EmberDevice(Halvorn::GUIWindow* window)
    : m_window(window),
      m_sourceBlend(Halvorn::RenderSystem::BlendSrcAlpha),
      m_destinationBlend(Halvorn::RenderSystem::BlendOneMinusSrcAlpha) {}

EmberDevice::~EmberDevice() {
    if (!m_model) return;
    Halvorn::ModelManager* models = Halvorn::ModelManager::Instance();
    // Removed from the manager's list before deletion, so the manager holds no pointer to a freed
    // model.
    if (models) models->models.Remove(m_model);
    delete m_model;
}

// Render states are accepted and ignored, always reporting success; mesh transforms are treated
// the same way.
std::int32_t EmberDevice::SetRenderState(std::int32_t, std::int32_t) { return 0; }

std::int32_t EmberDevice::SetBlendFactors(std::int32_t source, std::int32_t destination) {
    m_sourceBlend = BlendCode(source);
    m_destinationBlend = BlendCode(destination);
    return 0;
}

std::int32_t EmberDevice::CreateVertexBuffer(IVertexBuffer** out, std::int32_t vertexCount, std::int32_t vertexSize,
                                             std::uint32_t formatCode, std::int32_t) {
    std::unique_ptr<EmberVertexBuffer> buffer;
    const std::int32_t status = EmberVertexBuffer::Create(vertexCount, vertexSize, formatCode, buffer);
    *out = buffer.release();
    return status;
}

std::int32_t EmberDevice::ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return -1; }

std::int32_t EmberDevice::CreateTexture(ITexture** out, CBitmap* bitmap, std::int32_t) {
    std::unique_ptr<EmberTexture> texture;
    // Only raw pixel bitmaps become textures; a bitmap holding file data, or no bitmap, gives -1.
    const std::int32_t status = bitmap && !bitmap->fileData
                                    ? EmberTexture::Create(this, bitmap->data, bitmap->width, bitmap->height, texture)
                                    : -1;
    if (texture) m_currentTexture = texture.get();
    *out = texture.release();
    return status;
}

std::int32_t EmberDevice::CreateBitmap(CBitmap** out, const void* data, std::int32_t width, std::int32_t height,
                                       std::int32_t isFileData) {
    *out = new (std::nothrow) CBitmap(data, width, height, isFileData);
    return 0;
}

std::int32_t EmberDevice::SetMeshTransform(const float*) { return 0; }

std::int32_t EmberDevice::SetTexture(std::int32_t, ITexture* texture) {
    // A texture of another type clears the current one, so DrawQuads then draws without applying a
    // shader.
    m_currentTexture = dynamic_cast<EmberTexture*>(texture);
    return 0;
}

std::int32_t EmberDevice::DrawQuads(IVertexBuffer* buffer, std::int32_t firstQuad, std::int32_t quadCount,
                                    std::int32_t) {
    auto* vertices = dynamic_cast<EmberVertexBuffer*>(buffer);
    if (!vertices) return -1;
    if (m_currentTexture) {
        Halvorn::Shader* shader = m_currentTexture->GetShader();
        // The engine's blend codes number the factors as the library does.
        shader->blendSource = static_cast<std::uint32_t>(m_sourceBlend);
        shader->blendDestination = static_cast<std::uint32_t>(m_destinationBlend);
        // The factors are written before each apply, since they can change between draws while the
        // shader stays the same.
        shader->Apply();
    }
    // The draw gets the window's effective alpha, or 1 when there is no window.
    const float alpha = m_window ? m_window->effectiveAlpha : 1.0f;
    if (vertices->Draw(firstQuad, quadCount, alpha) < 0) return -1;
    return 0;
}

std::int32_t EmberDevice::IsColorRGBA() { return 0; }

void EmberDevice::CreateModel(Halvorn::Model::DrawCallback hook, void* user, bool offsetMovement) {
    // Runs once per device; Ember calls it right after making the device.
    if (m_model) return;
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    const Halvorn::ShaderDescriptor empty;
    m_model = Halvorn::ModelManager::Instance()->CreateModelWithBuffers(kModelFlags, 4, 6, &empty,
                                                                        gui ? gui->camera : nullptr, false, false);
    struct Corner {
        float x, y, u, v;
    };
    const Corner corners[4] = {{1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 1}};
    Halvorn::VertexBuffer& vertices = *m_model->vertexBuffer;
    std::uint8_t* vertex = vertices.Lock(0, 4);
    // Zeroed first, so fields not written below, such as a colour the buffer lacks, are 0.
    std::memset(vertex, 0, std::size_t{4} * vertices.stride);
    const std::uint32_t white = 0xFFFFFFFFu;
    for (const Corner& corner : corners) {
        const float position[3] = {corner.x, corner.y, 0.0f};
        const float uv[2] = {corner.u, corner.v};
        std::memcpy(vertex, position, sizeof position);
        if (vertices.colors) std::memcpy(vertex + Halvorn::VertexBuffer::kColorOffset, &white, 4);
        std::memcpy(vertex + vertices.UvOffset(), uv, sizeof uv);
        vertex += vertices.stride;
    }
    vertices.Unlock();
    // Two triangles, (0,1,2) and (2,1,3), which share the diagonal from corner 1 to corner 2.
    const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    m_model->indexBuffer->Fill(6, indices);
    m_model->UpdatePrimitiveCount();

    // The window's depth decides where the particles are drawn among the GUI's models.
    if (m_window) m_model->depthKey = m_window->depth;
    m_model->drawCallback = hook;
    m_model->drawCallbackData = user;
    m_model->flags |= Halvorn::Model::kFlagVisible;
    // Places the new model at once instead of at the next update.
    SyncModel(offsetMovement);
}

void EmberDevice::SyncModel(bool offsetMovement) {
    if (!m_model || !m_window) return;
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    if (m_window->camera) {
        m_model->camera = m_window->camera;
    } else if (gui && gui->camera) {
        m_model->camera = gui->camera;
    } else {
        m_model->UseDefaultCamera();
    }
    m_model->UpdateBoundingBox(m_model->boundingBox);
    // Reset on each call, so the translation below is absolute rather than added to the last
    // frame's.
    m_model->ResetPlacement();
    if (offsetMovement) {
        const Halvorn::Vector2 origin = m_window->GetAbsolutePosition();
        m_model->ApplyPlacement(Halvorn::Matrix4::Translation(Halvorn::Vector3{origin.x, origin.y, 0.0f}));
    }
}

void EmberDevice::ForgetTexture(const EmberTexture* texture) {
    // Only the current texture is cleared, so a later DrawQuads does not use a texture that has
    // been forgotten.
    if (m_currentTexture == texture) m_currentTexture = nullptr;
}

}  // namespace SceneTools
