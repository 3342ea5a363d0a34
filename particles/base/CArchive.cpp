/*
 * Exact-count reads and writes over a stream, with the length-prefixed string format built on
 * them. Any short transfer becomes a CException carrying the wanted and actual counts.
 */
#include "particles/base/CArchive.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "particles/base/CAbstractFile.h"
#include "particles/base/CException.h"
#include "particles/base/CString.h"

namespace Engine {

namespace {

// Assembles a little-endian number starting from the last byte: {0x34, 0x12} with count 2 gives
// 0x1234.
std::uint32_t Little(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

void CArchive::ThrowReadError(std::int32_t wanted, std::int32_t got) {
    CString message;
    message.Format("Archive serialization error: Cannot read %d bytes, %d readed", wanted, got);
    throw CException(message);
}

void CArchive::ReadBytes(void* buffer, std::int32_t size) {
    const std::int32_t read = m_file->Read(buffer, size);
    if (read != size) ThrowReadError(size, read);
}

void CArchive::WriteBytes(const void* buffer, std::int32_t size) {
    const std::int32_t written = m_file->Write(buffer, size);
    if (written != size) {
        CString message;
        message.Format("Archive serialization error: Cannot write %d bytes, %d writed", size, written);
        throw CException(message);
    }
}

void CArchive::ReadString(CString& text) {
    unsigned char bytes[4];
    ReadBytes(bytes, 1);
    std::uint32_t length = bytes[0];
    // 255 escapes to a two-byte length, and 0xFFFE or 0xFFFF there escapes again to a four-byte
    // length. For example, the prefix FF 2C 01 gives 300.
    if (length == 0xFF) {
        ReadBytes(bytes, 2);
        length = Little(bytes, 2);
        if (length >= 0xFFFE) {
            ReadBytes(bytes, 4);
            length = Little(bytes, 4);
        }
    }
    if (length == 0) {
        text.Empty();
        return;
    }
    // The length comes from the file: refuse one that the stream cannot hold before allocating.
    const std::int32_t size = static_cast<std::int32_t>(length);
    const std::int32_t position = m_file->Tell();
    const std::int32_t end = m_file->GetSize();
    // When the stream reports no position or size, only a negative length is refused; a length
    // beyond the data is then caught by the short read below.
    if (position >= 0 && end >= 0) {
        const std::int64_t remaining = std::max<std::int64_t>(std::int64_t{end} - position, 0);
        if (size < 0 || size > remaining) ThrowReadError(size, static_cast<std::int32_t>(remaining));
    } else if (size < 0) {
        ThrowReadError(size, 0);
    }
    // Reads into a separate string, so `text` keeps its old value when the read throws.
    CString value;
    const std::int32_t read = m_file->Read(value.GetBuffer(size), size);
    if (read != size) ThrowReadError(size, read);
    value.ReleaseBuffer(size);
    text = std::move(value);
}

void CArchive::WriteString(const CString& text) {
    const std::int32_t length = text.GetLength();
    unsigned char prefix[7];
    int prefixSize = 0;
    // 254 is the longest one-byte length, since 255 is the escape. Lengths from 255 to 0xFFFD take
    // FF plus two bytes, and longer texts take FF FF FF plus four bytes, so the prefix is at most
    // 7 bytes.
    if (length <= 254) {
        prefix[prefixSize++] = static_cast<unsigned char>(length);
    } else {
        prefix[prefixSize++] = 0xFF;
        if (length <= 0xFFFD) {
            prefix[prefixSize++] = static_cast<unsigned char>(length);
            prefix[prefixSize++] = static_cast<unsigned char>(length >> 8);
        } else {
            prefix[prefixSize++] = 0xFF;
            prefix[prefixSize++] = 0xFF;
            for (int shift = 0; shift < 32; shift += 8)
                prefix[prefixSize++] = static_cast<unsigned char>(length >> shift);
        }
    }
    WriteBytes(prefix, prefixSize);
    WriteBytes(text.GetString(), length);
}

}  // namespace Engine
