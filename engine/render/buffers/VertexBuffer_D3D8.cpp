/*
 * Direct3D 8 vertex buffer: builds buffers new, copied, or converted between the coloured and
 * plain layouts, packs colours as 32-bit ARGB, and sets the matching vertex format on the device
 * when it is used.
 */
#include "engine/render/buffers/VertexBuffer_D3D8.h"

#include <cstring>

#include "engine/core/math/Color.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"

namespace Halvorn {

namespace {

// Turns a 0..1 component into a byte, rounding to nearest: 0.5 gives 128, 1.2 gives 255, and
// negatives give 0.
std::uint32_t ColorByte(float component) {
    if (component >= 1.0f) return 255;
    if (!(component > 0.0f)) return 0;  // NaN as well
    return static_cast<std::uint32_t>(component * 255.0f + 0.5f);
}

}  // namespace

VertexBuffer_D3D8::VertexBuffer_D3D8(bool dynamic, bool colors, std::uint32_t vertexCount)
    : VertexBuffer(dynamic, colors, vertexCount) {
    if (colors) SetDiffuseColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

VertexBuffer_D3D8::VertexBuffer_D3D8(const VertexBuffer& source)
    : VertexBuffer(source.dynamic, source.colors, source.vertexCount) {
    std::memcpy(Lock(0, vertexCount), source.vertices.get(), static_cast<std::size_t>(vertexCount) * stride);
    Unlock();
}

VertexBuffer_D3D8::VertexBuffer_D3D8(bool dynamic, bool colors, const VertexBuffer& source)
    : VertexBuffer(dynamic, colors, source.vertexCount) {
    std::uint8_t* target = Lock(0, vertexCount);
    if (colors == source.colors) {
        std::memcpy(target, source.vertices.get(), static_cast<std::size_t>(vertexCount) * stride);
    } else {
        const std::uint8_t* from = source.vertices.get();
        // Per vertex, the 24 bytes of position and normal keep their place and the two uv floats
        // move between offsets 28 and 24; when colours are added, their bytes are filled
        // afterwards.
        for (std::uint32_t i = 0; i < vertexCount; ++i, from += source.stride, target += stride) {
            std::memcpy(target, from, kNormalEnd);
            std::memcpy(target + UvOffset(), from + source.UvOffset(), 2 * sizeof(float));
        }
    }
    Unlock();
    // This runs after Unlock because SetDiffuseColor takes its own lock over every vertex.
    if (colors && !source.colors) SetDiffuseColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

VertexBuffer_D3D8::~VertexBuffer_D3D8() = default;

void VertexBuffer_D3D8::Unlock() { locked = false; }

void VertexBuffer_D3D8::Use() {
    RenderSystem_D3D8* renderSystem = RenderSystem_D3D8::Get();
    const DWORD format = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 | (colors ? D3DFVF_DIFFUSE : 0);
    renderSystem->CheckResult("VertexBuffer_D3D8::Use", renderSystem->device->SetVertexShader(format));
}

Color VertexBuffer_D3D8::ToColor(std::uint32_t value) const {
    // About 1/255, so byte 255 gives 1.0 and byte 128 gives about 0.502.
    constexpr float kByteScale = 0.003921569f;
    return Color{static_cast<float>((value >> 16) & 0xFF) * kByteScale,
                 static_cast<float>((value >> 8) & 0xFF) * kByteScale, static_cast<float>(value & 0xFF) * kByteScale,
                 static_cast<float>((value >> 24) & 0xFF) * kByteScale};
}

std::uint32_t VertexBuffer_D3D8::FromColor(const Color& color) const {
    return (ColorByte(color.a) << 24) | (ColorByte(color.r) << 16) | (ColorByte(color.g) << 8) | ColorByte(color.b);
}

std::uint32_t VertexBuffer_D3D8::SetColorAlpha(std::uint32_t value, float alpha) const {
    // Keeps R, G and B and replaces the top byte: alpha 0.5 turns 0xFFFFFFFF into 0x80FFFFFF.
    return (value & 0x00FFFFFFu) | (ColorByte(alpha) << 24);
}

}  // namespace Halvorn
