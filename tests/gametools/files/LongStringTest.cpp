/*
 * Checks the long-string format GameTools writes and reads: a 32-bit length, then the bytes and a
 * closing zero. The reader takes the stored length plus one byte and keeps the text up to its
 * first zero byte. A length the rest of the file cannot hold is refused with a FileError, and the
 * target string is then left unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "gametools/files/LongString.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::FileBinary;
using Halvorn::FileError;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

std::string U32(std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

TEST(LongString, TextsReadBackUpToTheirFirstZero) {
    TempDir dir;
    const std::string path = dir / "strings.bin";
    const std::string texts[] = {"", "a", std::string(300, 'x'), "caf\xc3\xa9"};
    {
        // Mode 1 writes; the scope closes the file before it is reopened for reading.
        FileBinary file(W(path), 1, 0);
        for (const std::string& text : texts) GameTools::WriteLongString(file, text);
        // Eight bytes with a zero inside: all are stored, but only "cut" reads back.
        GameTools::WriteLongString(file, std::string("cut\0here", 8));
    }
    // The empty string is stored as length 0 followed by one zero byte.
    EXPECT_EQ(TempDir::Read(path).substr(0, 5), U32(0) + std::string(1, '\0'));

    FileBinary file(W(path), 0, 0x10000);
    for (const std::string& text : texts) {
        // Starts as "old" so the test shows a read replaces the text, even with an empty one.
        std::string read = "old";
        GameTools::ReadLongString(file, read);
        EXPECT_EQ(read, text);
    }
    std::string read;
    GameTools::ReadLongString(file, read);
    EXPECT_EQ(read, "cut");
    // Reading "cut" still consumed all stored bytes, so the position ends at the end of the file.
    EXPECT_EQ(file.Tell(), file.GetSize());
}

TEST(LongString, StoredTextIsKeptUpToItsFirstZeroAndLengthsBeyondTheFileAreRefused) {
    TempDir dir;
    const struct {
        std::string bytes;
        const char* text;  // null: refused
    } cases[] = {
        {U32(5) + std::string("ab\0cd\0", 6), "ab"},
        // As with short strings, every stored byte up to the first zero.
        {U32(2) + "abc", "abc"},
        {U32(3) + "abc", nullptr},
        {U32(0xffffffffu) + "abc", nullptr},
        {U32(0xfffffffeu), nullptr},
        {"\x01\x00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string path = dir.Write("s.bin", c.bytes);
        FileBinary file(W(path), 0, 0x10000);
        std::string read = "old";
        const std::wstring error = ThrownText<FileError>([&] { GameTools::ReadLongString(file, read); });
        if (c.text) {
            EXPECT_EQ(error, L"<no error>");
            EXPECT_EQ(read, c.text);
        } else {
            EXPECT_NE(error, L"<no error>");
            EXPECT_EQ(read, "old");
        }
    }
}

}  // namespace
