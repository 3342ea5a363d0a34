// Line-oriented text over a FileBinary, which it owns. Four encodings: 0 ANSI (here UTF-8 without
// a mark, the process's narrow text), 1 UTF-16 big-endian, 2 UTF-16 little-endian and 3 UTF-8 with
// a byte-order mark. A reader recognises the encoding by its mark; every line reaches the caller as
// narrow (UTF-8) text whatever the file's encoding. "\r\n", "\r" and "\n" each end a line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/files/FileBinary.h"

namespace Halvorn {

class FileTextual {
public:
    enum Encoding { EncodingAnsi = 0, EncodingUtf16BigEndian = 1, EncodingUtf16LittleEndian = 2, EncodingUtf8 = 3 };

    // Mode 1 writes (starting with the encoding's byte-order mark); any other mode reads, and the
    // encoding is then taken from the file's mark.
    FileTextual(std::unique_ptr<FileBinary> file, int mode, int encoding);
    virtual ~FileTextual();
    FileTextual(const FileTextual&) = delete;
    FileTextual& operator=(const FileTextual&) = delete;

    // Appends the next line, without its terminator, to `line`; false at the end of the file.
    bool ReadLine(std::string& line);
    // The rest of the file, its lines joined by "\r\n".
    void ReadToEnd(std::string& text);

    void Write(const std::string& text);
    void WriteNewLine();
    // Writes what this object still holds to the file and flushes it, raising FileError when that
    // fails. The destructor does the same but can only log a failure.
    void Flush();

    // Bytes in the file (pending bytes of this object not counted), and characters: half the bytes
    // for UTF-16.
    std::uint32_t GetSize();
    std::uint32_t GetLength();
    int GetEncoding() const { return m_encoding; }
    // Set when a character that did not decode was replaced by "?".
    bool IsLossy() const { return m_lossy; }

private:
    static constexpr std::uint32_t kBufferSize = 1024;

    // Results of ReadChar besides characters.
    static constexpr std::int32_t kEnd = -1;
    static constexpr std::int32_t kInvalid = -2;

    // 0, with the end-of-file flag set, when nothing is left.
    std::uint8_t ReadByte();
    // The next character: a byte for ANSI, a code point for the UTF encodings.
    std::int32_t ReadChar();
    std::int32_t ReadUtf8();
    std::int32_t ReadUtf16();
    std::int32_t ReadUnit();
    void StoreByte(std::uint8_t byte);
    void StoreUnit(std::uint16_t unit);
    void WriteBuffer();

    int m_mode;
    int m_encoding;
    std::unique_ptr<FileBinary> m_file;
    bool m_endOfFile = false;
    std::uint8_t m_buffer[kBufferSize];
    std::uint32_t m_index = 0;
    std::uint32_t m_count = 0;
    bool m_lossy = false;
    bool m_firstLine = true;
    bool m_hasPending = false;
    std::int32_t m_pending = 0;
    // A byte or unit read ahead while decoding that belongs to the next character.
    std::int32_t m_aheadByte = -1;
    std::int32_t m_aheadUnit = -1;
};

}  // namespace Halvorn
