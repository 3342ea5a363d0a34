/*
 * Feeds byte strings through FileTextual over a FileBinary and checks how it splits lines and
 * which encoding it detects from a leading byte-order mark. The codes are 0 for none, 1 for the
 * UTF-16 big-endian mark, 2 for the little-endian one and 3 for UTF-8. It also checks when bad
 * input becomes '?' with IsLossy set, and what bytes writing produces. ReadLines and ReadAll put
 * their bytes in a fresh TempDir and open them with 0. The writing tests open with 1 and read the
 * result back through ReadLines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileTextual.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using Halvorn::FileBinary;
using Halvorn::FileTextual;
using TestSupport::TempDir;
using TestSupport::W;

// Everything a read reports, collected before the temporary file goes away.
struct Read {
    std::vector<std::string> lines;
    int encoding;
    bool lossy;
};

Read ReadLines(const std::string& bytes) {
    TempDir dir;
    FileTextual text(std::make_unique<FileBinary>(W(dir.Write("t.txt", bytes)), 0, 100), 0, 0);
    Read result{{}, text.GetEncoding(), false};
    std::string line;
    // line is cleared after each call so every entry holds just its own line.
    while (text.ReadLine(line)) {
        result.lines.push_back(line);
        line.clear();
    }
    // Once past the last line, further calls keep returning false.
    EXPECT_FALSE(text.ReadLine(line));
    result.lossy = text.IsLossy();
    return result;
}

std::string ReadAll(const std::string& bytes) {
    TempDir dir;
    FileTextual text(std::make_unique<FileBinary>(W(dir.Write("t.txt", bytes)), 0, 0), 0, 0);
    // Starts non-empty to show ReadToEnd replaces the string instead of appending.
    std::string all = "old";
    text.ReadToEnd(all);
    return all;
}

using Lines = std::vector<std::string>;

// A "\r\n" pair ends one line, but "\n\r" is two terminators with an empty line between them. A
// terminator at the end yields a final empty line, so "\n" gives two empty lines while "" gives
// none. Two bytes of the UTF-8 mark followed by "A" are not a mark: the encoding stays 0 and the
// bytes remain in the line.
TEST(FileTextual, LinesEndAtAnyTerminatorInEveryEncoding) {
    const struct {
        std::string bytes;
        Lines lines;
        int encoding;
    } cases[] = {
        {"a\r\nb", {"a", "b"}, 0},
        {"a\n\nb", {"a", "", "b"}, 0},
        {"a\n\rb", {"a", "", "b"}, 0},
        {"a\rb\r\n\r\nc", {"a", "b", "", "c"}, 0},
        {"a\n", {"a", ""}, 0},
        {"\n", {"", ""}, 0},
        {"", {}, 0},
        {"a", {"a"}, 0},
        {"\xef\xbb"
         "A",
         {"\xef\xbb"
          "A"},
         0},
        {"\xef\xbb\xbf", {}, 3},
        {"\xef\xbb\xbf"
         "ab\r\nc",
         {"ab", "c"},
         3},
        {std::string("\xff\xfe"
                     "x\0",
                     4),
         {"x"},
         2},
        {std::string("\xff\xfe"
                     "a\0\r\0\n\0\r\0b\0",
                     12),
         {"a", "", "b"},
         2},
        {std::string("\xfe\xff\0a\0\n\0b\0\n", 10), {"a", "b", ""}, 1},
        {"\xff\xfe", {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const Read read = ReadLines(c.bytes);
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_EQ(read.encoding, c.encoding);
        // None of these inputs holds a bad sequence.
        EXPECT_FALSE(read.lossy);
    }
}

// Lines are joined by "\r\n" with nothing added after the last one, so "a\n", read as "a" and "",
// becomes "a\r\n". UTF-16 input comes back as 8-bit text in the same way.
TEST(FileTextual, ReadToEndJoinsLinesWithCarriageReturnLineFeed) {
    EXPECT_EQ(ReadAll("a\n"), "a\r\n");
    EXPECT_EQ(ReadAll(""), "");
    EXPECT_EQ(ReadAll("one\rtwo\nthree"), "one\r\ntwo\r\nthree");
    EXPECT_EQ(ReadAll(std::string("\xff\xfe"
                                  "a\0\n\0b\0",
                                  8)),
              "a\r\nb");
    // Larger than the read buffer.
    const std::string line(3000, 'x');
    EXPECT_EQ(ReadAll(line + "\n" + line), line + "\r\n" + line);
}

// Each bad sequence gives one '?' and sets the lossy flag. A sequence cut short ends at the first
// byte that can't continue it, and that byte is then decoded on its own.
TEST(FileTextual, UndecodableCharactersBecomeQuestionMarks) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"\xef\xbb\xbf"
         "a\x80"
         "b",
         {"a?b"}},  // continuation byte as lead
        {"\xef\xbb\xbf"
         "a\xe2\x82"
         "b",
         {"a?b"}},  // cut short: "b" starts the next character
        {"\xef\xbb\xbf"
         "\xc0\xaf",
         {"??"}},  // overlong
        {"\xef\xbb\xbf"
         "\xed\xa0\x80",
         {"?"}},  // surrogate
        {"\xef\xbb\xbf"
         "x\xf0\x9f",
         {"x?"}},  // cut by the end of the file
        {std::string("\xff\xfe\x00\xd8"
                     "a\0",
                     6),
         {"?a"}},  // lone high surrogate
        {std::string("\xff\xfe\x00\xdc"
                     "a\0",
                     6),
         {"?a"}},  // lone low surrogate
        {std::string("\xff\xfe"
                     "a\0b",
                     5),
         {"a?"}},  // half a unit at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const Read read = ReadLines(c.bytes);
        EXPECT_EQ(read.lines, c.lines);
        EXPECT_TRUE(read.lossy);
    }
}

// Every encoding writes the same lines, then "last" with no newline, so reading back must give
// exactly those lines plus "last" and no trailing empty line. The four-byte characters need
// surrogate pairs in UTF-16.
TEST(FileTextual, TextRoundTripsInEveryEncoding) {
    // Latin, Greek, CJK and characters outside the Basic Multilingual Plane.
    const Lines lines = {"plain ascii", "", "caf\xc3\xa9 \xce\xb1\xce\xb2 \xe6\xbc\xa2\xe5\xad\x97",
                         "\xf0\x9f\x98\x80 and \xf0\x90\x8d\x88", std::string(2500, 'z') + "\xf0\x9f\x98\x80"};
    const struct {
        int encoding;
        std::string mark;
    } cases[] = {{0, ""}, {1, "\xfe\xff"}, {2, "\xff\xfe"}, {3, "\xef\xbb\xbf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        TempDir dir;
        {
            // The inner block destroys the writer so everything is on disk before the file is
            // read.
            FileTextual text(std::make_unique<FileBinary>(W(dir / "t.txt"), 1, 0), 1, c.encoding);
            for (const std::string& line : lines) {
                text.Write(line);
                text.WriteNewLine();
            }
            text.Write("last");
        }
        const std::string bytes = TempDir::Read(dir / "t.txt");
        // The file begins with its encoding's mark, and with nothing for encoding 0.
        EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);
        Lines expected = lines;
        expected.push_back("last");
        const Read read = ReadLines(bytes);
        EXPECT_EQ(read.lines, expected);
        EXPECT_EQ(read.encoding, c.encoding);
        EXPECT_FALSE(read.lossy);
    }
}

// WriteNewLine puts "\r\n" in the file's encoding, after the mark.
TEST(FileTextual, WrittenBytesFollowTheEncoding) {
    const struct {
        int encoding;
        std::string bytes;
    } cases[] = {
        {0, "ab\r\nc"},
        {3,
         "\xef\xbb\xbf"
         "ab\r\nc"},
        {2, std::string("\xff\xfe"
                        "a\0b\0\r\0\n\0c\0",
                        12)},
        {1, std::string("\xfe\xff\0a\0b\0\r\0\n\0c", 12)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        {
            FileTextual text(std::make_unique<FileBinary>(W(dir / "t.txt"), 1, 0), 1, c.encoding);
            text.Write("ab");
            text.WriteNewLine();
            text.Write("c");
            text.Flush();
            // GetSize counts bytes and GetLength counts units, the mark included. The
            // little-endian case has 12 bytes and 6 units: the mark, a, b, \r, \n and c.
            EXPECT_EQ(text.GetSize(), c.bytes.size());
            EXPECT_EQ(text.GetLength(), c.encoding == 1 || c.encoding == 2 ? c.bytes.size() / 2 : c.bytes.size());
        }
        EXPECT_EQ(TempDir::Read(dir / "t.txt"), c.bytes) << c.encoding;
    }
}

TEST(FileTextual, FailedWritesReachTheCaller) {
    // /dev/full opens, but every write to it fails for lack of space. Write holds the text back,
    // so the failure shows up at Flush as a FileError.
    FileTextual text(std::make_unique<FileBinary>(L"/dev/full", 1, 0), 1, 0);
    text.Write("settings");
    EXPECT_THROW(text.Flush(), Halvorn::FileError);
}

}  // namespace
