/*
 * Implements the update-style write over a lock-style buffer: it locks the buffer, copies the
 * bytes to the offset in its memory, then unlocks it.
 */
#include "particles/device/CVertexBuffer2Adaptor.h"

#include <cstring>

namespace EmberParticles::EmberGraphics {

std::int32_t CVertexBuffer2Adaptor::Update(const void* data, std::int32_t byteOffset, std::int32_t byteCount,
                                           std::int32_t) {
    const std::int32_t locked = m_buffer->Lock();
    if (locked != 0) return locked;
    auto* memory = static_cast<unsigned char*>(m_buffer->GetData());
    // With no memory to copy into, the lock is still undone before -1 is reported, so the buffer
    // is not left locked.
    if (!memory) {
        m_buffer->Unlock();
        return -1;
    }
    if (byteCount > 0) std::memcpy(memory + byteOffset, data, static_cast<std::size_t>(byteCount));
    // The status returned is Unlock's.
    return m_buffer->Unlock();
}

}  // namespace EmberParticles::EmberGraphics
