// An update-style vertex buffer over a lock-style one, which it owns.
#pragma once

#include <memory>

#include "particles/device/IDeviceObject.h"

namespace EmberParticles::EmberGraphics {

class CVertexBuffer2Adaptor : public IVertexBuffer2 {
public:
    explicit CVertexBuffer2Adaptor(std::unique_ptr<IVertexBuffer> buffer) : m_buffer(std::move(buffer)) {}

    // Locks, copies and unlocks; discard is ignored.
    std::int32_t Update(const void* data, std::int32_t byteOffset, std::int32_t byteCount,
                        std::int32_t discard) override;

    IVertexBuffer* GetBuffer() const { return m_buffer.get(); }

private:
    std::unique_ptr<IVertexBuffer> m_buffer;
};

}  // namespace EmberParticles::EmberGraphics
