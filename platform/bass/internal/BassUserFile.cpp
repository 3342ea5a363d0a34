/*
 * Adapts the caller's file procedures to BassByteSource. Large reads are split into calls of at
 * most 2^30 bytes, and the length is cached after its first query.
 */
#include "platform/bass/internal/BassUserFile.h"

#include <algorithm>

namespace Platform {

BassUserFile::~BassUserFile() {
    if (m_procs.close) m_procs.close(m_user);
}

std::size_t BassUserFile::Read(void* out, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t total = 0;
    while (total < size) {
        // Each request fits a DWORD. The loop keeps asking until the size is met, or a call
        // returns 0 or the error value.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - total, 0x40000000u));
        const DWORD got = m_procs.read(bytes + total, ask, m_user);
        // More than asked is the procedure's error value (-1).
        if (got == 0 || got > ask) break;
        total += got;
        m_position += got;
    }
    return total;
}

bool BassUserFile::Seek(std::uint64_t offset) {
    // The length is checked first, so an offset past the end never reaches the seek procedure.
    if (offset > Length()) return false;
    if (!m_procs.seek(offset, m_user)) return false;
    m_position = offset;
    return true;
}

std::uint64_t BassUserFile::Length() {
    if (!m_lengthKnown) {
        m_length = m_procs.length(m_user);
        m_lengthKnown = true;
    }
    return m_length;
}

}  // namespace Platform
