/*
 * Reads and writes text through one byte buffer that the owned FileBinary fills or drains. In read
 * mode m_index and m_count walk the bytes that ReadByte refills. In write mode m_index counts the
 * bytes that StoreByte has queued for WriteBuffer. Reading is layered: bytes, then UTF-16 units or
 * UTF-8 sequences, then code points, then lines, and each layer can hold one item back for the
 * next call. The constructor settles the encoding before any other call, since every layer
 * branches on it.
 */
#include "engine/core/files/FileTextual.h"

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/unicode/Unicode.h"

namespace Halvorn {

namespace {

// UTF-16 surrogate ranges; ReadUtf8 also rejects them as decoded values, since UTF-8 may not
// encode a surrogate.
bool IsHighSurrogate(std::int32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::int32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// An encoding outside 1..3 becomes ANSI; in read mode the argument is replaced anyway by what the
// mark says.
FileTextual::FileTextual(std::unique_ptr<FileBinary> file, int mode, int encoding)
    : m_mode(mode), m_encoding(encoding >= 1 && encoding <= 3 ? encoding : EncodingAnsi), m_file(std::move(file)) {
    if (m_mode == 1) {
        if (m_encoding == EncodingUtf16BigEndian || m_encoding == EncodingUtf16LittleEndian) {
            // The mark goes out in the chosen byte order, which gives the same byte pair the
            // reader tests for below.
            StoreUnit(0xFEFF);
        } else if (m_encoding == EncodingUtf8) {
            for (std::uint8_t byte : {0xEF, 0xBB, 0xBF}) StoreByte(byte);
        }
        return;
    }
    const std::uint8_t first = ReadByte();
    const std::uint8_t second = ReadByte();
    // A file shorter than its mark fails these tests and is read as ANSI from its first byte.
    if (!m_endOfFile && first == 0xFF && second == 0xFE) {
        m_encoding = EncodingUtf16LittleEndian;
    } else if (!m_endOfFile && first == 0xFE && second == 0xFF) {
        m_encoding = EncodingUtf16BigEndian;
    } else if (!m_endOfFile && first == 0xEF && second == 0xBB && ReadByte() == 0xBF && !m_endOfFile) {
        m_encoding = EncodingUtf8;
    } else {
        // No mark: the text starts at the first byte.
        m_encoding = EncodingAnsi;
        // Rewinding drops the bytes read for the test and clears the end flag, so an empty or
        // one-byte file starts clean too.
        m_file->Seek(0, 0);
        m_index = 0;
        m_count = 0;
        m_endOfFile = false;
    }
}

FileTextual::~FileTextual() {
    // Only a writer holds unsent bytes; a failure is logged rather than thrown because a
    // destructor must not throw.
    if (m_mode != 1) return;
    try {
        WriteBuffer();
    } catch (const Error& error) {
        LogError(error.GetText());
    }
}

std::uint8_t FileTextual::ReadByte() {
    // A byte pushed back by ReadUtf8 is returned before any buffered byte.
    if (m_aheadByte >= 0) {
        const auto byte = static_cast<std::uint8_t>(m_aheadByte);
        m_aheadByte = -1;
        return byte;
    }
    // Refills only when every buffered byte is used; a read of 0 bytes marks the end, and later
    // calls try the file again.
    if (m_index == m_count) {
        std::uint32_t got = 0;
        m_file->Read(m_buffer, 1, kBufferSize, &got);
        m_index = 0;
        m_count = got;
        if (got == 0) {
            m_endOfFile = true;
            return 0;
        }
    }
    return m_buffer[m_index++];
}

std::int32_t FileTextual::ReadChar() {
    if (m_endOfFile) return kEnd;
    switch (m_encoding) {
        case EncodingUtf8:
            return ReadUtf8();
        case EncodingUtf16BigEndian:
        case EncodingUtf16LittleEndian:
            return ReadUtf16();
        default: {
            const std::uint8_t byte = ReadByte();
            return m_endOfFile ? kEnd : byte;
        }
    }
}

std::int32_t FileTextual::ReadUtf8() {
    const std::uint8_t lead = ReadByte();
    if (m_endOfFile) return kEnd;
    if (lead < 0x80) return lead;
    int extra;
    std::int32_t c;
    std::int32_t smallest;
    // Stray continuation bytes 80..BF, C0 and C1 (which could only give overlong forms) and F5..FF
    // are rejected as leads. Example: E2 82 AC gives c = 2, then 0x82, then 0x20AC.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
        return kInvalid;
    }
    for (int i = 0; i < extra; ++i) {
        const std::uint8_t next = ReadByte();
        // A sequence cut short by the end gives kInvalid now and kEnd on the next call.
        if (m_endOfFile) return kInvalid;
        if ((next & 0xC0) != 0x80) {
            // Not part of this character: it starts the next one.
            m_aheadByte = next;
            return kInvalid;
        }
        c = c << 6 | (next & 0x3F);
    }
    // smallest rejects overlong forms: E0 80 80 builds 0, which is below 0x800.
    if (c < smallest || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return kInvalid;
    return c;
}

std::int32_t FileTextual::ReadUnit() {
    if (m_aheadUnit >= 0) {
        const std::int32_t unit = m_aheadUnit;
        m_aheadUnit = -1;
        return unit;
    }
    const std::uint8_t first = ReadByte();
    if (m_endOfFile) return kEnd;
    const std::uint8_t second = ReadByte();
    if (m_endOfFile) return kInvalid;  // half a unit at the end
    // Example: the bytes 3D D8 in little-endian give 0xD83D.
    return m_encoding == EncodingUtf16LittleEndian ? first | second << 8 : first << 8 | second;
}

std::int32_t FileTextual::ReadUtf16() {
    const std::int32_t unit = ReadUnit();
    // kEnd and kInvalid pass through; a low surrogate without a high one before it is invalid.
    if (unit < 0 || IsLowSurrogate(unit)) return unit < 0 ? unit : kInvalid;
    if (!IsHighSurrogate(unit)) return unit;
    const std::int32_t low = ReadUnit();
    // Example: D83D then DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (IsLowSurrogate(low)) return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    // A unit that is not a low surrogate is kept for the next call, so the character after a
    // broken pair is not lost.
    if (low >= 0) m_aheadUnit = low;
    return kInvalid;
}

bool FileTextual::ReadLine(std::string& line) {
    // Once the end was hit, the previous call's line was the last.
    if (m_endOfFile) return false;
    std::int32_t c;
    // The character that stopped the previous line was kept in m_pending and is consumed here as
    // its terminator.
    if (m_hasPending) {
        c = m_pending;
        m_hasPending = false;
    } else {
        c = ReadChar();
        if (c == kEnd) return false;  // nothing at all is left
    }
    if (m_firstLine) {
        m_firstLine = false;
    } else {
        // The previous line's terminator.
        if (c == '\r') c = ReadChar();
        // "\r" followed by "\n" is one terminator, and a lone "\r" or "\n" is one too. So
        // "abc\r\n" yields "abc" and then an empty last line, while an empty file yields no line.
        if (c == '\n') c = ReadChar();
    }

    std::wstring wide;
    // A "\r" right after a terminator begins the next one, so this line is empty.
    if (c != '\r') {
        while (c != '\n' && c != '\r' && c != kEnd) {
            // ANSI bytes go straight into the narrow line; decoded characters gather in wide form
            // and are converted to UTF-8 once per line.
            if (m_encoding == EncodingAnsi) {
                line += static_cast<char>(c);
            } else if (c == kInvalid) {
                wide += L'?';
                m_lossy = true;
            } else {
                wide += static_cast<wchar_t>(c);
            }
            c = ReadChar();
        }
    }
    // The stopping character, kEnd included, is kept so the next call can skip the terminator.
    m_pending = c;
    m_hasPending = true;
    if (!wide.empty()) {
        std::string narrow;
        Platform::WideToUtf8(narrow, wide);
        line += narrow;
    }
    return true;
}

void FileTextual::ReadToEnd(std::string& text) {
    text.clear();
    // GetLength is only a size hint; UTF-16 text can grow when converted to UTF-8.
    text.reserve(GetLength() + 2);
    std::string line;
    bool first = true;
    while (!m_endOfFile) {
        line.clear();
        if (!ReadLine(line)) break;
        // Terminators are normalised: "a\nb" comes back as "a\r\nb", and a trailing terminator
        // reappears through the empty last line.
        if (!first) text += "\r\n";
        first = false;
        text += line;
    }
}

void FileTextual::Write(const std::string& text) {
    const char* bytes = text.c_str();
    // ANSI text is stored byte for byte and stops at the first zero byte.
    if (m_encoding == EncodingAnsi) {
        while (*bytes) StoreByte(static_cast<std::uint8_t>(*bytes++));
        return;
    }
    // Other encodings go through wide text and are re-encoded as UTF-8 bytes or UTF-16 units.
    const std::wstring wide = ToWide(bytes);
    if (m_encoding == EncodingUtf8) {
        std::string utf8;
        Platform::WideToUtf8(utf8, wide);
        for (char byte : utf8) StoreByte(static_cast<std::uint8_t>(byte));
    } else {
        for (char16_t unit : Platform::WideToUtf16(wide)) StoreUnit(unit);
    }
}

void FileTextual::WriteNewLine() {
    // In UTF-16 each terminator character is a full two-byte unit.
    if (m_encoding == EncodingUtf16BigEndian || m_encoding == EncodingUtf16LittleEndian) {
        StoreUnit('\r');
        StoreUnit('\n');
    } else {
        StoreByte('\r');
        StoreByte('\n');
    }
}

void FileTextual::StoreByte(std::uint8_t byte) {
    // The buffer is written out only when full, before the new byte is stored, so it never
    // overflows kBufferSize.
    if (m_index == kBufferSize) WriteBuffer();
    m_buffer[m_index++] = byte;
}

void FileTextual::StoreUnit(std::uint16_t unit) {
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    // Example: 0xFEFF becomes FE FF in big-endian and FF FE in little-endian.
    StoreByte(m_encoding == EncodingUtf16BigEndian ? high : low);
    StoreByte(m_encoding == EncodingUtf16BigEndian ? low : high);
}

void FileTextual::WriteBuffer() {
    const std::uint32_t count = m_index;
    // Cleared first, so that a failed write is not tried again by the destructor.
    m_index = 0;
    if (count) m_file->Write(m_buffer, 1, count);
}

void FileTextual::Flush() {
    // A reader has nothing to write.
    if (m_mode != 1) return;
    WriteBuffer();
    m_file->Flush();
}

std::uint32_t FileTextual::GetSize() { return m_file->GetSize(); }

std::uint32_t FileTextual::GetLength() {
    const std::uint32_t size = GetSize();
    // The count includes the mark, so a 10-byte UTF-16 file gives 5. For the other encodings the
    // byte size is returned as is.
    return m_encoding == EncodingUtf16BigEndian || m_encoding == EncodingUtf16LittleEndian ? size / 2 : size;
}

}  // namespace Halvorn
