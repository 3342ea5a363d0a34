/*
 * Reads little-endian fields from the archive. Before any string, count or byte block makes the
 * reader allocate, it compares the size with the bytes between the current position and the file's
 * end, captured when the reader is made. Every failure ends in the same corrupted-file exception.
 */
#include "particles/file/CEmberReader.h"

#include <cstring>

#include "particles/base/CAbstractFile.h"
#include "particles/base/CArchive.h"
#include "particles/base/CEmberException.h"

namespace EmberParticles {

CEmberReader::CEmberReader(Engine::CArchive& archive, std::int32_t version)
    : m_archive(archive), m_version(version), m_end(archive.GetFile()->GetSize()) {}

void CEmberReader::Corrupted() { throw CEmberException("Invalid or corrupted .ember file "); }

void CEmberReader::Read(void* buffer, std::int32_t size) { m_archive.ReadBytes(buffer, size); }

// Zero bytes pass without asking the file for its position.
void CEmberReader::Require(std::uint64_t bytes) {
    if (bytes == 0) return;
    const std::int64_t position = m_archive.GetFile()->Tell();
    // A stream that cannot tell where it is or how long it is has room for nothing.
    if (position < 0 || m_end < 0 || position > m_end) Corrupted();
    // Compared in 64 bits, so a count times an element size cannot wrap.
    if (bytes > static_cast<std::uint64_t>(m_end - position)) Corrupted();
}

std::uint32_t CEmberReader::U32() {
    unsigned char bytes[4];
    Read(bytes, 4);
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

float CEmberReader::F32() {
    const std::uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint8_t CEmberReader::U8() {
    std::uint8_t value;
    Read(&value, 1);
    return value;
}

Engine::CString CEmberReader::String() {
    // Lengths below 255 take one byte. A first byte of 255 is followed by a 16-bit length, and a
    // 16-bit value of 0xFFFE or more by a 32-bit one. Example: 300 is stored as 0xFF, 0x2C, 0x01.
    std::uint32_t length = U8();
    if (length == 0xFF) {
        unsigned char bytes[2];
        Read(bytes, 2);
        length = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8;
        if (length >= 0xFFFE) length = U32();
    }
    if (length == 0) return {};
    Require(length);
    Engine::CString text;
    const auto size = static_cast<std::int32_t>(length);
    Read(text.GetBuffer(size), size);
    text.ReleaseBuffer(size);
    return text;
}

std::uint32_t CEmberReader::Count(std::uint32_t bytesEach) {
    const std::uint32_t count = U32();
    // Example: a count of 1000 frames of at least 12 bytes needs 12000 bytes left.
    Require(std::uint64_t{count} * bytesEach);
    return count;
}

void CEmberReader::Bytes(std::vector<std::uint8_t>& out, std::uint32_t count) {
    Require(count);
    out.resize(count);
    if (count > 0) Read(out.data(), static_cast<std::int32_t>(count));
}

}  // namespace EmberParticles
