#include "engine/core/files/MemoryMappedFile.h"

#include <cstring>

#include "engine/core/base/Error.h"
#include "platform/win32/base/Win32SystemInfo.h"
#include "platform/win32/files/Win32File.h"

namespace Halvorn {

namespace {

std::uint32_t AllocationGranularity() {
    static const std::uint32_t granularity = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::uint32_t>(info.dwAllocationGranularity);
    }();
    return granularity;
}

}  // namespace

MemoryMappedFile::MemoryMappedFile(std::uint32_t entryOffset, HANDLE mapping, std::uint32_t entrySize)
    : m_size(entrySize), m_entryOffset(entryOffset) {
    const std::uint32_t granularity = AllocationGranularity();
    m_viewOffset = entryOffset - entryOffset % granularity;
    const std::size_t lead = entryOffset - m_viewOffset;
    const std::size_t needed = lead + entrySize;
    m_viewLength = (needed + granularity - 1) / granularity * granularity;
    m_viewBase = MapViewOfFile(mapping, FILE_MAP_READ, 0, m_viewOffset, m_viewLength);
    if (!m_viewBase) {
        // The rounded-up view may reach past the end of the file. Map exactly up to the entry's
        // end instead of to the end of the file, so that an entry lying past the end of the file
        // is refused here rather than faulting when it is read.
        m_viewLength = needed;
        m_viewBase = MapViewOfFile(mapping, FILE_MAP_READ, 0, m_viewOffset, m_viewLength);
    }
    if (!m_viewBase) throw Error(L"Mmap failed!");
    m_data = static_cast<const std::uint8_t*>(m_viewBase) + lead;
}

MemoryMappedFile::~MemoryMappedFile() {
    if (m_viewBase) UnmapViewOfFile(m_viewBase);
}

void MemoryMappedFile::Read(void* buffer, std::uint32_t count, std::uint32_t* done) {
    // 64-bit sum: a position sought far away must not wrap back into the entry.
    if (!m_viewBase || static_cast<std::uint64_t>(m_position) + count > m_size)
        throw Error(L"Trying to read over memmaped region!");
    if (count) std::memcpy(buffer, m_data + m_position, count);
    m_position += count;
    if (done) *done = count;
}

void MemoryMappedFile::Write(const void*, std::uint32_t, std::uint32_t*) {
    throw Error(L"Cant write to memmaped file!");
}

int MemoryMappedFile::Seek(int origin, std::int32_t offset) {
    switch (origin) {
        case 0:
            m_position = static_cast<std::uint32_t>(offset);
            break;
        case 1:
            if (offset <= 0) m_position = m_size + static_cast<std::uint32_t>(offset);
            break;
        case 2:
            m_position += static_cast<std::uint32_t>(offset);
            break;
        default:
            break;
    }
    return static_cast<int>(m_position);
}

}  // namespace Halvorn
