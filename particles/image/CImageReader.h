// A decoder's view of its input: every read and skip is checked against what remains of the
// stream, so a length taken from a header can neither overrun it nor size an allocation unchecked.
#pragma once

#include <cstdint>
#include <vector>

namespace CBitmapIO {

class CFile;

class CImageReader {
public:
    explicit CImageReader(CFile& file) : m_file(file) {}

    CFile& GetFile() { return m_file; }
    // The bytes from the position to the end; 0 when the stream cannot tell.
    std::int64_t Remaining();
    // Exactly size bytes, or false with nothing trusted.
    bool Read(void* buffer, std::int64_t size);
    bool Skip(std::int64_t size);
    // Exactly size bytes into the vector, sized only once they are known to be there.
    bool Read(std::vector<std::uint8_t>& bytes, std::int64_t size);
    // Everything that remains.
    bool ReadRest(std::vector<std::uint8_t>& bytes) { return Read(bytes, Remaining()); }

    static std::uint32_t U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
    static std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
    static std::uint32_t U16BE(const std::uint8_t* p) { return p[0] << 8 | p[1]; }
    static std::uint32_t U32BE(const std::uint8_t* p) { return U16BE(p) << 16 | U16BE(p + 2); }

private:
    CFile& m_file;
};

}  // namespace CBitmapIO
