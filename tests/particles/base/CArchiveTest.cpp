/*
 * Tests CArchive's raw byte and length-prefixed string serialization through several stream types.
 * Strings are checked byte for byte against their expected prefix and then read back. Short reads
 * and short writes must throw a CException whose message gives the asked and obtained counts. The
 * same calls run over a CMemoryFile, a stream that stops accepting bytes, a host stream wrapped by
 * CEmberFileIO, and a temporary stdio file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "particles/base/CArchive.h"
#include "particles/base/CEmberFileIO.h"
#include "particles/base/CException.h"
#include "particles/base/CMemoryFile.h"
#include "particles/base/CStdioFile.h"
#include "particles/base/CString.h"

namespace {

using Engine::CArchive;
using Engine::CException;
using Engine::CMemoryFile;
using Engine::CString;

// The bytes written so far, sized by GetSize.
std::string Contents(CMemoryFile& file) {
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetSize()));
}

// The low bytes of value, least significant first: Little(300, 2) gives 0x2C then 0x01.
std::string Little(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
    return out;
}

// The message of the CException that action throws, or "<no error>".
std::string ThrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const CException& error) {
        return error.GetMessage();
    }
    return "<no error>";
}

TEST(CArchive, StringsRoundTripWithTheShortestLengthPrefix) {
    struct Case {
        std::int32_t length;
        std::string prefix;
    };
    // Below 255 the length is one byte. From 255 to 0xFFFD it is 0xFF followed by two bytes. From
    // 0xFFFE up it is 0xFF, the two-byte escape 0xFFFF, then four bytes. So 300 is written FF 2C
    // 01, and 70000 is written FF FF FF 70 11 01 00.
    const Case cases[] = {
        {0, std::string(1, '\0')},
        {254, "\xFE"},
        {255, "\xFF" + Little(255, 2)},
        {300, "\xFF" + Little(300, 2)},
        {0xFFFD, "\xFF" + Little(0xFFFD, 2)},
        {0xFFFE, "\xFF\xFF\xFF" + Little(0xFFFE, 4)},
        {70000, "\xFF\xFF\xFF" + Little(70000, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(static_cast<std::size_t>(c.length), 'a');
        // A repeating alphabet rather than one letter, so a shifted or dropped byte changes the
        // compared text.
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);

        CMemoryFile file;
        CArchive archive(&file);
        archive.WriteString(CString(text.data(), c.length));
        const std::string bytes = Contents(file);
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.substr(c.prefix.size()), text);

        file.Seek(0, 0);
        // Starting from other text shows that ReadString replaces it rather than appending.
        CString read("left over");
        archive.ReadString(read);
        EXPECT_EQ(std::string(read.GetString(), static_cast<std::size_t>(read.GetLength())), text);
        EXPECT_EQ(read.GetString()[read.GetLength()], '\0');
        // The read ends exactly where the write did, so no byte of prefix or text was left unread.
        EXPECT_EQ(file.Tell(), file.GetSize());
    }
}

TEST(CArchive, ReadsTheU16EscapeFFFEAsWell) {
    // The two-byte length 0xFFFE, stored FE FF, also escapes to a four-byte length, here 3. The
    // reader must then continue at the next string, whose length is one byte.
    const std::string bytes = "\xFF\xFE\xFF" + Little(3, 4) + "abc" + "\x01z";
    CMemoryFile file(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    CArchive archive(&file);
    CString first, second;
    archive.ReadString(first);
    archive.ReadString(second);
    EXPECT_STREQ(first, "abc");
    EXPECT_STREQ(second, "z");
}

TEST(CArchive, ShortReadsThrowWithTheCounts) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(CArchive&)> action;
        const char* message;
    };
    const auto readString = [](CArchive& archive) {
        CString text;
        archive.ReadString(text);
    };
    const auto read4 = [](CArchive& archive) {
        char buffer[4];
        archive.ReadBytes(buffer, 4);
    };
    // After "\xFF\xFF\xFF" only two bytes remain, so the four-byte length gets 2. A four-byte
    // length of 0x80000000 is reported as -2147483648.
    const Case cases[] = {
        {"four bytes where two remain", "ab", read4, "Archive serialization error: Cannot read 4 bytes, 2 readed"},
        {"negative size reads nothing", "abcd", [](CArchive& a) { a.ReadBytes(nullptr, -1); },
         "Archive serialization error: Cannot read -1 bytes, 0 readed"},
        {"no length byte", "", readString, "Archive serialization error: Cannot read 1 bytes, 0 readed"},
        {"short u16 length", "\xFF\x01", readString, "Archive serialization error: Cannot read 2 bytes, 1 readed"},
        {"short u32 length", "\xFF\xFF\xFF\x01\x02", readString,
         "Archive serialization error: Cannot read 4 bytes, 2 readed"},
        {"length past the end",
         "\x0A"
         "abc",
         readString, "Archive serialization error: Cannot read 10 bytes, 3 readed"},
        {"u32 length past the end", "\xFF\xFF\xFF" + Little(0x7FFFFFFF, 4) + "xy", readString,
         "Archive serialization error: Cannot read 2147483647 bytes, 2 readed"},
        {"negative u32 length", "\xFF\xFF\xFF" + Little(0x80000000u, 4) + "xyz", readString,
         "Archive serialization error: Cannot read -2147483648 bytes, 3 readed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryFile file(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        CArchive archive(&file);
        EXPECT_EQ(ThrownMessage([&] { c.action(archive); }), c.message);
    }
}

// A stream that takes at most a few bytes, as a full disk would.
class ShortWriteFile : public Engine::CAbstractFile {
public:
    // room is the total number of bytes the stream accepts. Each Write takes what is left of it,
    // down to zero.
    explicit ShortWriteFile(std::int32_t room) : m_room(room) {}
    std::int32_t Read(void*, std::int32_t) override { return 0; }
    std::int32_t Write(const void*, std::int32_t size) override {
        const std::int32_t written = std::min(size, m_room);
        m_room -= written;
        return written;
    }
    std::int32_t Seek(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t Tell() override { return 0; }

private:
    std::int32_t m_room;
};

TEST(CArchive, ShortWritesThrowWithTheCounts) {
    ShortWriteFile file(3);
    CArchive archive(&file);
    // The one-byte prefix of "abcdef" uses one of the 3 bytes, so the 6 text bytes get only 2 and
    // the archive throws. room is then 0, so the next write gets nothing.
    EXPECT_EQ(ThrownMessage([&] { archive.WriteString("abcdef"); }),
              "Archive serialization error: Cannot write 6 bytes, 2 writed");
    EXPECT_EQ(ThrownMessage([&] { archive.WriteBytes("x", 1); }),
              "Archive serialization error: Cannot write 1 bytes, 0 writed");
}

// The host's stream over a string, as a host would implement it.
class StringFileIO : public EmberParticles::IEmberFileIO {
public:
    explicit StringFileIO(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::int32_t Read(void* buffer, std::int32_t size) override {
        // Clamped to what remains after the position and never below zero, so a read at or past
        // the end returns 0.
        const std::int32_t n = std::max(0, std::min(size, static_cast<std::int32_t>(m_bytes.size()) - m_position));
        m_bytes.copy(static_cast<char*>(buffer), static_cast<std::size_t>(n), static_cast<std::size_t>(m_position));
        m_position += n;
        return n;
    }
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    // Origin 0 counts from the start, 1 from the position, and any other value from the end. A
    // target below zero returns -1 and keeps the position.
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override {
        const std::int32_t base = origin == 0   ? 0
                                  : origin == 1 ? m_position
                                                : static_cast<std::int32_t>(m_bytes.size());
        if (base + offset < 0) return -1;
        m_position = base + offset;
        return 0;
    }
    std::int32_t Tell() override { return m_position; }

private:
    std::string m_bytes;
    std::int32_t m_position = 0;
};

TEST(CArchive, ReadsThroughTheHostStreamAndAFile) {
    // Nine bytes: a string of length 5, then a string of length 2.
    const std::string bytes = std::string("\x05hello") + "\x02" + "ok";

    StringFileIO host(bytes);
    EmberParticles::CEmberFileIO io(&host);
    EXPECT_EQ(io.GetSize(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(io.Tell(), 0);
    CArchive overHost(&io);
    CString text;
    overHost.ReadString(text);
    EXPECT_STREQ(text, "hello");
    // Skip(1) passes the length byte 0x02, so the following raw read gets the 'o' of "ok".
    EXPECT_EQ(io.Skip(1), 0);
    char k = 0;
    overHost.ReadBytes(&k, 1);
    EXPECT_EQ(k, 'o');

    std::FILE* handle = std::tmpfile();
    ASSERT_NE(handle, nullptr);
    Engine::CStdioFile file(handle, true);
    CArchive overFile(&file);
    overFile.WriteString("hello");
    overFile.WriteString("ok");
    // Each string takes a one-byte prefix: 6 plus 3 bytes.
    EXPECT_EQ(file.GetSize(), 9);
    EXPECT_EQ(file.Seek(0, 0), 0);
    overFile.ReadString(text);
    EXPECT_STREQ(text, "hello");
    // A negative size reads nothing and keeps the position, so the next string still reads
    // correctly.
    EXPECT_EQ(file.Read(&k, -5), 0);
    overFile.ReadString(text);
    EXPECT_STREQ(text, "ok");
    // At the end of the file even the length byte is missing.
    EXPECT_EQ(ThrownMessage([&] { overFile.ReadString(text); }),
              "Archive serialization error: Cannot read 1 bytes, 0 readed");
}

}  // namespace
