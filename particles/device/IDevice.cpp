/*
 * Gives the device's default buffer and draw entry points. The plain versions report -1, and the
 * update-style versions are built on top of them. CreateVertexBuffer2 wraps a created lock-style
 * buffer in a CVertexBuffer2Adaptor, and DrawQuads2 draws an adaptor by passing its inner buffer
 * to DrawQuads. A device that overrides only the plain versions therefore gets working
 * update-style ones.
 */
#include "particles/device/IDevice.h"

#include <memory>
#include <new>

#include "particles/device/CVertexBuffer2Adaptor.h"

namespace EmberParticles::EmberGraphics {

std::int32_t IDevice::CreateVertexBuffer(IVertexBuffer**, std::int32_t, std::int32_t, std::uint32_t, std::int32_t) {
    return -1;
}

std::int32_t IDevice::CreateVertexBuffer2(IVertexBuffer2** out, std::int32_t vertexCount, std::int32_t vertexSize,
                                          std::uint32_t formatCode, std::int32_t flags) {
    IVertexBuffer* raw = nullptr;
    const std::int32_t status = CreateVertexBuffer(&raw, vertexCount, vertexSize, formatCode, flags);
    // Owning the buffer at once means a buffer returned with a failing status is deleted rather
    // than left behind.
    std::unique_ptr<IVertexBuffer> buffer(raw);
    // Every status from 0 up is a success; a buffer made with one is wrapped, never dropped.
    if (status < 0 || !buffer) {
        *out = nullptr;
        return status;
    }
    *out = new (std::nothrow) CVertexBuffer2Adaptor(std::move(buffer));
    return 0;
}

std::int32_t IDevice::DrawQuads(IVertexBuffer*, std::int32_t, std::int32_t, std::int32_t) { return -1; }

std::int32_t IDevice::DrawQuads2(IVertexBuffer2* buffer, std::int32_t firstQuad, std::int32_t quadCount,
                                 std::int32_t flags) {
    // A buffer that is not a CVertexBuffer2Adaptor cannot be unwrapped here, so it gets -1 without
    // any draw.
    auto* adaptor = dynamic_cast<CVertexBuffer2Adaptor*>(buffer);
    if (!adaptor) return -1;
    return DrawQuads(adaptor->GetBuffer(), firstQuad, quadCount, flags);
}

}  // namespace EmberParticles::EmberGraphics
