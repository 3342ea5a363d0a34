/*
 * Maps the stream calls onto the C library's file functions. It turns the 32-bit origins into SEEK
 * constants and reports any position that does not fit in 32 bits as -1.
 */
#include "particles/base/CStdioFile.h"

#include <cstdint>
#include <limits>

namespace Engine {

namespace {

int WhenceOf(std::int32_t origin) {
    switch (origin) {
        case 0:
            return SEEK_SET;
        case 1:
            return SEEK_CUR;
        case 2:
            return SEEK_END;
        // Any other origin makes Seek return -1 before the C library is called.
        default:
            return -1;
    }
}

// Positions past what 32 bits hold are reported as a failure rather than wrapped.
std::int32_t Position(long position) {
    return position >= 0 && position <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(position)
                                                                                 : -1;
}

}  // namespace

CStdioFile::~CStdioFile() {
    if (m_owns && m_file) std::fclose(m_file);
}

std::int32_t CStdioFile::Read(void* buffer, std::int32_t size) {
    // A non-positive size returns 0 without touching the handle.
    if (size <= 0) return 0;
    return static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(size), m_file));
}

std::int32_t CStdioFile::Write(const void* buffer, std::int32_t size) {
    if (size <= 0) return 0;
    return static_cast<std::int32_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(size), m_file));
}

std::int32_t CStdioFile::Seek(std::int32_t offset, std::int32_t origin) {
    const int whence = WhenceOf(origin);
    if (whence < 0) return -1;
    // Returns fseek's status, 0 on success, rather than the new position.
    return std::fseek(m_file, offset, whence);
}

std::int32_t CStdioFile::Tell() { return Position(std::ftell(m_file)); }

std::int32_t CStdioFile::GetSize() {
    const long saved = std::ftell(m_file);
    // Returns -1 when the current position or the end cannot be reached. Otherwise the saved
    // position is restored after the end is read.
    if (saved < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(m_file);
    std::fseek(m_file, saved, SEEK_SET);
    return Position(size);
}

}  // namespace Engine
