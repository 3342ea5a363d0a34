/*
 * Checks the on-disk encodings of the binary field helpers: fixed-size numbers, bools,
 * length-prefixed short strings in narrow and wide form, and the file header. Each round-trip case
 * writes through a FileBinary, compares the file's bytes or only its size, then reopens the file
 * for reading, runs the matching reader and requires that the reader stopped exactly at the end of
 * the file. The other tests feed readers hand-made or damaged bytes, offer texts too long to store
 * and build headers that do not match, where failures must raise FileError with the expected text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::FileBinary;
using Halvorn::FileError;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// Writes through a FileBinary and gives back the file's bytes.
std::string WriteBytes(const TempDir& dir, const std::function<void(FileBinary&)>& write) {
    {
        // Mode 1 opens the file for writing; the inner scope destroys it before the read, so any
        // buffered bytes are on disk when Read looks.
        FileBinary file(W(dir / "fields.bin"), 1, 0);
        write(file);
    }
    return TempDir::Read(dir / "fields.bin");
}

template <class T>
std::function<void(FileBinary&)> WriteValue(T value) {
    // Writes the value's raw in-memory bytes, so the expected bytes in the cases show
    // little-endian order: 0x12345678 is stored as 78 56 34 12.
    return [value](FileBinary& file) { file.Write(&value, sizeof value, 1); };
}

// Reads the value back, checks it and that the whole file was consumed.
template <class T>
std::function<void(FileBinary&)> ExpectValue(T expected) {
    return [expected](FileBinary& file) {
        T value{};
        file.Read(&value, sizeof value, 1);
        // Compares bit patterns with memcmp, so a float must come back exactly, not merely equal
        // within rounding.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0);
    };
}

std::wstring Repeat(const std::wstring& unit, int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

template <class String>
std::function<void(FileBinary&)> WriteShort(String text) {
    return [text](FileBinary& file) { Halvorn::WriteShortString(file, text); };
}

template <class String>
std::function<void(FileBinary&)> ExpectShort(String expected) {
    return [expected](FileBinary& file) {
        String text;
        Halvorn::ReadShortString(file, text);
        // Texts of hundreds of characters are compared with ==, and only the size is printed on
        // failure, which keeps the message readable.
        EXPECT_TRUE(text == expected) << text.size();
    };
}

TEST(BinaryFields, EncodingsRoundTrip) {
    // A short string's length byte counts the characters plus a closing zero, so 253 characters
    // give length 254 and 255 bytes in all, and 254 characters give length 255, the most the byte
    // holds, and 256 bytes.
    const std::string n253(253, 'n'), n254(254, 'm');
    // Characters outside the Basic Multilingual Plane take two UTF-16 units each.
    const std::wstring w253 = Repeat(L"\u00e9", 253), w254 = Repeat(L"\U0001F600", 127);
    // Each case pairs a writer with the reader that must get the same value back from the written
    // bytes.
    const struct {
        const char* what;
        std::function<void(FileBinary&)> write, read;
        std::string bytes;  // empty: only the size is checked
        std::size_t size;
    } cases[] = {
        {"i16", WriteValue<std::int16_t>(-2), ExpectValue<std::int16_t>(-2), "\xfe\xff", 2},
        {"u32", WriteValue<std::uint32_t>(0x12345678), ExpectValue<std::uint32_t>(0x12345678), "\x78\x56\x34\x12", 4},
        {"i32", WriteValue<std::int32_t>(-1), ExpectValue<std::int32_t>(-1), "\xff\xff\xff\xff", 4},
        {"u64", WriteValue<std::uint64_t>(0x0102030405060708), ExpectValue<std::uint64_t>(0x0102030405060708),
         "\x08\x07\x06\x05\x04\x03\x02\x01", 8},
        {"f32", WriteValue(1.5f), ExpectValue(1.5f), std::string("\0\0\xc0\x3f", 4), 4},
        {"f32 negative", WriteValue(-0.25f), ExpectValue(-0.25f), std::string("\0\0\x80\xbe", 4), 4},
        {"bool", WriteValue(true), ExpectValue(true), "\x01", 1},
        {"narrow abc", WriteShort(std::string("abc")), ExpectShort(std::string("abc")),
         std::string("\x04"
                     "abc\0",
                     5),
         5},
        {"narrow empty", WriteShort(std::string()), ExpectShort(std::string()), std::string("\x01\0", 2), 2},
        {"narrow 253", WriteShort(n253), ExpectShort(n253), "", 255},
        {"narrow 254", WriteShort(n254), ExpectShort(n254), "", 256},
        {"wide ab", WriteShort(std::wstring(L"ab")), ExpectShort(std::wstring(L"ab")),
         std::string("\x03"
                     "a\0b\0\0\0",
                     7),
         7},
        {"wide outside the BMP", WriteShort(std::wstring(L"\U0001F600")), ExpectShort(std::wstring(L"\U0001F600")),
         std::string("\x03\x3d\xd8\x00\xde\0\0", 7), 7},
        {"wide empty", WriteShort(std::wstring()), ExpectShort(std::wstring()), std::string("\x01\0\0", 3), 3},
        {"wide 253", WriteShort(w253), ExpectShort(w253), "", 1 + 254 * 2},
        {"wide 254", WriteShort(w254), ExpectShort(w254), "", 1 + 255 * 2},
        {"header",
         [](FileBinary& file) {
             // The size field is 17, the 13 header bytes plus the 4 body bytes, so it matches the
             // file; the expected bytes show it and version 102 as little-endian 32-bit numbers
             // around the five magic characters.
             Halvorn::WriteFileHeader(file, 17, "HVTST", 102);
             file.Write("body", 1, 4);
         },
         [](FileBinary& file) {
             // Versions 100 to 102 are accepted and the stored one is returned; the name passed is
             // used only in error texts.
             EXPECT_EQ(Halvorn::ReadFileHeader(file, "data\\x.tst", "HVTST", 100, 102), 102u);
             EXPECT_EQ(file.Tell(), Halvorn::kFileHeaderSize);
             // Skips the body, which this case does not read back, so the end-of-file check after
             // the loop still holds.
             file.Seek(0, 17);
         },
         std::string("\x11\0\0\0HVTST\x66\0\0\0body", 17), 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory per case keeps each case's file apart from the others.
        TempDir dir;
        const std::string bytes = WriteBytes(dir, c.write);
        EXPECT_EQ(bytes.size(), c.size);
        if (!c.bytes.empty()) {
            EXPECT_EQ(bytes, c.bytes);
        }
        // Mode 0 reads; the 1000-byte limit is larger than every file here, so each reader works
        // on the file held in memory.
        FileBinary file(W(dir / "fields.bin"), 0, 1000);
        c.read(file);
        EXPECT_EQ(file.Tell(), file.GetSize());
    }
}

TEST(BinaryFields, ShortStringReadingEdges) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {std::string("\0", 1), ""},
        {std::string("\x03"
                     "abc",
                     4),
         "abc"},  // no zero among the bytes: all of them
        {std::string("\x04"
                     "a\0b\0",
                     5),
         "a"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        FileBinary file(W(dir.Write("s.bin", c.bytes)), 0, 100);
        // Starting from "old" shows the reader replaces the text rather than appending to it.
        std::string text = "old";
        Halvorn::ReadShortString(file, text);
        EXPECT_EQ(text, c.text);
        // The reader consumes every byte the length byte names, even past a zero that ended the
        // text: in the third case 'b' and its zero are skipped, while a length of zero reads
        // nothing more.
        EXPECT_EQ(file.Tell(), c.bytes.size());
    }

    TempDir dir;
    // The length byte asks for 5 bytes but only 2 follow.
    FileBinary truncated(W(dir.Write("t.bin",
                                     "\x05"
                                     "ab")),
                         0, 100);
    std::string text;
    // The count in the text is what the length byte asked for, not what was there.
    EXPECT_EQ(ThrownText<FileError>([&] { Halvorn::ReadShortString(truncated, text); }),
              L"Failed to read 5 bytes from '" + W(dir / "t.bin") + L"' file");

    // Any nonzero byte reads as true, as the byte 2 shows.
    FileBinary bools(W(dir.Write("b.bin", std::string("\0\x01\x02", 3))), 0, 100);
    bool value = true;
    for (bool expected : {false, true, true}) {
        Halvorn::ReadBool(bools, value);
        EXPECT_EQ(value, expected);
    }

    // Three short strings back to back: "x", the empty one with only its zero, and "yz".
    FileBinary run(W(dir.Write("r.bin", std::string("\x02x\0\x01\0\x03yz\0", 9))), 0, 100);
    std::vector<std::string> texts(4, "keep");
    // Fills only the first count entries, in order; the fourth keeps its old text.
    Halvorn::ReadByteStrings(texts, run, 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "", "yz", "keep"}));
    // Back to the start, so the refusal below does not come from running out of bytes.
    run.Seek(0, 0);
    std::vector<std::string> tooFew(2);
    // A vector with fewer entries than the count asked for is refused with FileError.
    EXPECT_THROW(Halvorn::ReadByteStrings(tooFew, run, 3), FileError);
}

TEST(BinaryFields, TooLongShortStringsAreRefusedBeforeWriting) {
    TempDir dir;
    // The expected empty file shows a refused text writes nothing, not even its length byte.
    EXPECT_EQ(WriteBytes(dir,
                         [](FileBinary& file) {
                             // 255 characters would need a length byte of 256.
                             EXPECT_THROW(Halvorn::WriteShortString(file, std::string(255, 'x')), FileError);
                             // 128 characters outside the BMP are 256 units.
                             EXPECT_THROW(Halvorn::WriteShortString(file, Repeat(L"\U0001F600", 128)), FileError);
                         }),
              "");
}

// 255 stored bytes without a zero are one character more than any writer stores: a reader that took
// them would hand on a text that makes every later save of the same record fail.
TEST(BinaryFields, AReadTextLongerThanAShortStringHoldsIsRefused) {
    TempDir dir;
    // Length byte 255 followed by 255 non-zero bytes, so the text would run to the end with 255
    // characters.
    const std::wstring narrowPath = W(dir.Write("n.bin", "\xff" + std::string(255, 'x')));
    // The wide form takes two bytes per unit, so 255 units fill 510 bytes.
    const std::wstring widePath = W(dir.Write("w.bin", "\xff" + std::string(255 * 2, 'x')));
    FileBinary narrowFile(narrowPath, 0, 1000);
    std::string text = "kept";
    EXPECT_EQ(ThrownText<FileError>([&] { Halvorn::ReadShortString(narrowFile, text); }),
              L"Short string of 255 characters in '" + narrowPath + L"' file is longer than 254");
    // A refused read leaves the caller's text as it was.
    EXPECT_EQ(text, "kept");
    FileBinary wideFile(widePath, 0, 1000);
    std::wstring wideText = L"kept";
    EXPECT_THROW(Halvorn::ReadShortString(wideFile, wideText), FileError);
    EXPECT_EQ(wideText, L"kept");
    FileBinary run(narrowPath, 0, 1000);
    std::vector<std::string> texts(1);
    // ReadByteStrings refuses the same bytes ReadShortString does.
    EXPECT_THROW(Halvorn::ReadByteStrings(texts, run, 1), FileError);

    // The same length byte with a zero among the bytes is a text that fits.
    FileBinary fits(W(dir.Write("f.bin", "\xff" + std::string(254, 'y') + std::string(1, '\0'))), 0, 1000);
    // A zero as the 255th byte ends the text at 254 characters, the longest any writer stores.
    Halvorn::ReadShortString(fits, text);
    EXPECT_EQ(text, std::string(254, 'y'));
}

TEST(BinaryFields, WrongHeadersAreFileErrors) {
    // The name in both texts is the one passed to ReadFileHeader, not the file's path.
    const std::wstring formatText = L"Incorrect 'fonts\\a.fnt' file format";
    const std::wstring versionText = L"Incorrect 'fonts\\a.fnt' format version, current is 102";
    const struct {
        std::uint32_t size;
        const char* magic;
        std::uint32_t version;
        std::wstring text;
    } cases[] = {
        {13, "HVFNT", 102, L"<no error>"}, {13, "HVFNT", 100, L"<no error>"}, {14, "HVFNT", 102, formatText},
        {12, "HVFNT", 102, formatText},    {13, "XVFNT", 102, formatText},    {13, "HXFNT", 102, formatText},
        {13, "HVXNT", 102, formatText},    {13, "HVFXT", 102, formatText},    {13, "HVFNX", 102, formatText},
        {13, "HVFNT", 103, versionText},   {13, "HVFNT", 99, versionText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic + std::to_string(c.size) + " " + std::to_string(c.version));
        TempDir dir;
        // Only the 13-byte header is written, so 13 is the size field that matches the file; 12
        // and 14 are format errors just as a changed magic character is.
        WriteBytes(dir, [&](FileBinary& file) { Halvorn::WriteFileHeader(file, c.size, c.magic, c.version); });
        FileBinary file(W(dir / "fields.bin"), 0, 100);
        // ThrownText gives "<no error>" when the call returns, as the two accepted cases expect;
        // 100 and 102 bound the versions accepted, so 99 and 103 are version errors.
        EXPECT_EQ(ThrownText<FileError>([&] { Halvorn::ReadFileHeader(file, "fonts\\a.fnt", "HVFNT", 100, 102); }),
                  c.text);
    }

    TempDir dir;
    // Size 13 and the first three magic characters: the file ends inside the magic, so the read
    // error comes out rather than a format error.
    FileBinary shortFile(W(dir.Write("short.bin", std::string("\x0d\0\0\0HVF", 7))), 0, 100);
    EXPECT_EQ(ThrownText<FileError>([&] { Halvorn::ReadFileHeader(shortFile, "fonts\\a.fnt", "HVFNT", 100, 102); }),
              L"Failed to read 1 bytes from '" + W(dir / "short.bin") + L"' file");
}

}  // namespace
