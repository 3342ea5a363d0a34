/*
 * Serves reads from one byte array and grows it on write. A file over a caller's array has zero
 * capacity, so its first write copies the bytes into an array of its own, and later writes enlarge
 * that array by doubling.
 */
#include "particles/base/CMemoryFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Engine {

// A negative size counts as empty.
CMemoryFile::CMemoryFile(const void* data, std::int32_t size)
    : m_data(static_cast<unsigned char*>(const_cast<void*>(data))), m_size(std::max(size, 0)), m_owns(false) {}

CMemoryFile::~CMemoryFile() {
    if (m_owns) std::free(m_data);
}

std::int32_t CMemoryFile::Read(void* buffer, std::int32_t size) {
    // Computed in 64 bits so that a position past the end gives a negative count instead of a
    // wrapped one; reads there, and reads of a non-positive size, return 0.
    const std::int64_t count = std::min<std::int64_t>(size, std::int64_t{m_size} - m_position);
    if (count <= 0) return 0;
    std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(count));
    m_position += static_cast<std::int32_t>(count);
    return static_cast<std::int32_t>(count);
}

std::int32_t CMemoryFile::Write(const void* buffer, std::int32_t size) {
    if (size <= 0) return 0;
    const std::int64_t end = std::int64_t{m_position} + size;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    if (end > kLimit) throw std::bad_alloc();
    if (end >= m_capacity) {
        // Capacity doubles from 128: a first 300-byte write goes 128, 256, then 512. The cap
        // cannot fall below `end`, which was already checked against it.
        std::int64_t capacity = m_capacity == 0 ? 128 : m_capacity;
        while (capacity < end) capacity *= 2;
        capacity = std::min(capacity, kLimit);
        unsigned char* grown = nullptr;
        if (m_owns) {
            // For a new empty file the array is null, and realloc of null acts as malloc.
            grown = static_cast<unsigned char*>(std::realloc(m_data, static_cast<std::size_t>(capacity)));
            if (!grown) throw std::bad_alloc();
        } else {
            grown = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(capacity)));
            if (!grown) throw std::bad_alloc();
            if (m_size > 0) std::memcpy(grown, m_data, static_cast<std::size_t>(m_size));
            m_owns = true;
        }
        m_data = grown;
        m_capacity = static_cast<std::int32_t>(capacity);
    }
    // A write past the end after a seek leaves zeros in the gap, not stale memory.
    if (m_position > m_size) std::memset(m_data + m_size, 0, static_cast<std::size_t>(m_position - m_size));
    std::memcpy(m_data + m_position, buffer, static_cast<std::size_t>(size));
    m_position = static_cast<std::int32_t>(end);
    m_size = std::max(m_size, m_position);
    return size;
}

std::int32_t CMemoryFile::Seek(std::int32_t offset, std::int32_t origin) {
    std::int64_t position = 0;
    switch (origin) {
        case 0:
            position = offset;
            break;
        case 1:
            position = std::int64_t{m_position} + offset;
            break;
        case 2:
            position = std::int64_t{m_size} + offset;
            break;
        default:
            return -1;
    }
    // Origin 2 counts the offset from m_size. A result outside 0 to the int32 maximum, or an
    // unknown origin, returns -1 and leaves the position unchanged. A position past the end is
    // allowed.
    if (position < 0 || position > std::numeric_limits<std::int32_t>::max()) return -1;
    m_position = static_cast<std::int32_t>(position);
    return m_position;
}

}  // namespace Engine
