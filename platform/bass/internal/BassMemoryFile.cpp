/*
 * Reads and seeks over the caller's bytes by copying from the current position. A read near the
 * end returns fewer bytes, and a seek beyond the size fails.
 */
#include "platform/bass/internal/BassMemoryFile.h"

#include <algorithm>
#include <cstring>

namespace Platform {

std::size_t BassMemoryFile::Read(void* out, std::size_t size) {
    const std::size_t count = std::min(size, m_size - m_position);
    if (count) std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return count;
}

bool BassMemoryFile::Seek(std::uint64_t offset) {
    if (offset > m_size) return false;
    m_position = static_cast<std::size_t>(offset);
    return true;
}

}  // namespace Platform
