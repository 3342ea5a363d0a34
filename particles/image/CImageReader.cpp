/*
 * Bounds every read and skip by Tell and GetSize before touching the stream, and sizes vectors
 * only after that check passes.
 */
#include "particles/image/CImageReader.h"

#include <algorithm>

#include "particles/image/CFile.h"

namespace CBitmapIO {

std::int64_t CImageReader::Remaining() {
    const std::int64_t position = m_file.Tell();
    const std::int64_t size = m_file.GetSize();
    // A stream that cannot report position or size counts as empty, so any positive request then
    // fails.
    if (position < 0 || size < 0) return 0;
    return std::max<std::int64_t>(size - position, 0);
}

bool CImageReader::Read(void* buffer, std::int64_t size) {
    if (size < 0 || size > Remaining()) return false;
    if (size == 0) return true;
    // size has passed the check against Remaining, whose inputs are 32-bit, so the cast cannot
    // truncate.
    return m_file.Read(buffer, static_cast<std::int32_t>(size)) == size;
}

bool CImageReader::Skip(std::int64_t size) {
    if (size < 0 || size > Remaining()) return false;
    if (size == 0) return true;
    const std::int64_t target = m_file.Tell() + size;
    m_file.Seek(static_cast<std::int32_t>(size), 1);
    // Success is judged by where the stream ended up, not by Seek's return value.
    return m_file.Tell() == target;
}

bool CImageReader::Read(std::vector<std::uint8_t>& bytes, std::int64_t size) {
    if (size < 0 || size > Remaining()) return false;
    // The resize happens only after the length check, so a header's length cannot size the vector
    // beyond the stream.
    bytes.resize(static_cast<std::size_t>(size));
    return Read(bytes.data(), size);
}

}  // namespace CBitmapIO
