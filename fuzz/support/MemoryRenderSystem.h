// A render system that keeps buffers in memory and draws nothing, for harnesses whose readers make
// models, materials or textures without a window or a device.
#pragma once

#include <cstdint>

#include "engine/core/image/Image.h"
#include "engine/render/buffers/IndexBuffer_D3D8.h"
#include "engine/render/buffers/VertexBuffer_D3D8.h"
#include "engine/render/device/RenderSystem.h"

namespace FuzzSupport {

using Halvorn::Camera;
using Halvorn::Color;
using Halvorn::Image;
using Halvorn::IndexBuffer;
using Halvorn::IndexBuffer_D3D8;
using Halvorn::Light;
using Halvorn::RenderSystem;
using Halvorn::Texture2D;
using Halvorn::VertexBuffer;
using Halvorn::VertexBuffer_D3D8;

// Every factory returns either null or a newly allocated D3D8 buffer object, and every state
// update does nothing, so models can be built without a device. Cameras, textures and lights come
// back null; CameraRenderSystem overrides CreateCamera where the GUI needs real cameras.
class MemoryRenderSystem : public RenderSystem {
public:
    MemoryRenderSystem() : RenderSystem(false, false) {}
    Camera* CreateCamera(bool) override { return nullptr; }
    Texture2D* CreateTextureFromImage(const char*, Image* color, Image* alpha, bool, bool, std::int32_t,
                                      bool) override {
        // Takes the pictures over, as a device would.
        delete color;
        // Either picture may be null, as deleting null does nothing; no texture results, so the
        // caller gets null.
        delete alpha;
        return nullptr;
    }
    // Null for any size or flags asked.
    Texture2D* CreateTexture(const char*, bool, bool, bool, std::int32_t, bool) override { return nullptr; }
    Light* CreateLight(std::uint32_t) override { return nullptr; }
    // Leaves the picture as it was given.
    void TakeScreenshot(Image&) override {}
    // The D3D8 buffer classes serve as the in-memory buffers; each call allocates a new one, with
    // the count passed straight through.
    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, std::uint32_t count) override {
        return new VertexBuffer_D3D8(dynamic, colors, count);
    }
    // Copies take their dynamic and colors flags from the caller, not from the source.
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
    // This overload alone keeps the source's own dynamic flag.
    IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) override {
        return new IndexBuffer_D3D8(source.dynamic, source);
    }
    // Material, matrix, texture and pipeline state changes reach nothing, since nothing is drawn.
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

}  // namespace FuzzSupport
