/*
 * Checks the line-by-line parser for process memory-map text. Parse cuts a text into pieces of a
 * chosen size and hands each piece to MapsParser::Feed. It calls Finish only if every Feed
 * returned true. The Collect visitor turns each reported MemoryMapping into a comparable
 * SeenMapping, rebuilding the three-letter permission string from the readable, writable and
 * executable flags. Each case is parsed in pieces of 1 byte, 7 bytes and the whole text, so a line
 * split anywhere must give the same records. A second test checks that a false return from the
 * visitor ends the walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbghelp/MapsParser.h"

namespace {

using Platform::MapsParser;
using Platform::MemoryMapping;

// One mapping as the tests compare it; the defaulted equality lets EXPECT_EQ compare whole vectors
// of them field by field.
struct SeenMapping {
    std::uintptr_t start, end, offset;
    std::string perms;
    std::string path;
    bool operator==(const SeenMapping&) const = default;
};

struct Collector {
    std::vector<SeenMapping> seen;
    // Number of mappings after which Collect returns false; SIZE_MAX means the count never stops
    // the walk.
    std::size_t stopAfter = SIZE_MAX;
};

// Visitor given to the parser with the Collector as its user pointer. It returns true while fewer
// than stopAfter mappings have been seen; for example, stopAfter 2 gives true after the first
// mapping and false after the second.
bool Collect(const MemoryMapping& mapping, void* user) {
    auto& collector = *static_cast<Collector*>(user);
    std::string perms = {mapping.readable ? 'r' : '-', mapping.writable ? 'w' : '-', mapping.executable ? 'x' : '-'};
    collector.seen.push_back({mapping.start, mapping.end, mapping.offset, perms, std::string(mapping.path)});
    // The string built from path stops at the first zero byte, so this proves pathLength counts
    // exactly the characters before the terminator.
    EXPECT_EQ(mapping.pathLength, collector.seen.back().path.size());
    return collector.seen.size() < collector.stopAfter;
}

// The text fed in pieces of every given size gives the same mappings.
std::vector<SeenMapping> Parse(const std::string& text, std::size_t piece, std::size_t stopAfter = SIZE_MAX) {
    Collector collector;
    collector.stopAfter = stopAfter;
    MapsParser parser(Collect, &collector);
    bool going = true;
    // Feeding stops as soon as Feed returns false; the last piece is clamped by min, so a 10-byte
    // text in pieces of 7 goes in as 7 and 3.
    for (std::size_t at = 0; at < text.size() && going; at += piece)
        going = parser.Feed(text.data() + at, std::min(piece, text.size() - at));
    if (going) parser.Finish();
    return collector.seen;
}

TEST(MapsParser, ReadsEveryFormOfLineInPiecesOfAnySize) {
    // A path kMaxPath + 50 characters long, which the parser must cut to kMaxPath while still
    // finding the line after it.
    const std::string longPath = "/" + std::string(MapsParser::kMaxPath + 50, 'p');
    struct Case {
        const char* what;
        std::string text;
        std::vector<SeenMapping> expected;
    };
    // The malformed case holds a non-hex start, a start of 17 hex digits, a two-letter permission
    // field, an end below its start, a line with no fields and an empty line; only the well-formed
    // last line may come out.
    const Case cases[] = {
        {"a file",
         "55d0c0a00000-55d0c0a02000 r-xp 00002000 fd:01 1234                       /usr/bin/game\n",
         {{0x55d0c0a00000, 0x55d0c0a02000, 0x2000, "r-x", "/usr/bin/game"}}},
        {"anonymous memory ends after the inode",
         "7f0000000000-7f0000001000 rw-p 00000000 00:00 0\n",
         {{0x7f0000000000, 0x7f0000001000, 0, "rw-", ""}}},
        {"a named area and a path with spaces",
         "7ffc1000-7ffc2000 rw-p 00000000 00:00 0                          [stack]\n"
         "1000-2000 r--p 00000000 fd:01 77   /home/fay/My Games/lib one.so (deleted)\n",
         {{0x7ffc1000, 0x7ffc2000, 0, "rw-", "[stack]"},
          {0x1000, 0x2000, 0, "r--", "/home/fay/My Games/lib one.so (deleted)"}}},
        {"a last line without a line feed", "A000-B000 ---p 0 00:00 0 /x", {{0xA000, 0xB000, 0, "---", "/x"}}},
        {"malformed lines are passed over",
         "zz-2000 r-xp 0 00:00 0 /bad\n"
         "10000000000000000-2 r-xp 0 00:00 0 /too-long\n"
         "1000-2000 rx 0 00:00 0 /short-perms\n"
         "3000-2000 r-xp 0 00:00 0 /backwards\n"
         "1000-2000\n"
         "\n"
         "4000-5000 r--p 0 00:00 0 /good\n",
         {{0x4000, 0x5000, 0, "r--", "/good"}}},
        {"a path longer than the buffer is cut",
         "1000-2000 r--p 0 00:00 0 " + longPath + "\n3000-4000 r--p 0 0 0 /next\n",
         {{0x1000, 0x2000, 0, "r--", longPath.substr(0, MapsParser::kMaxPath)}, {0x3000, 0x4000, 0, "r--", "/next"}}},
    };
    for (const Case& c : cases)
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, c.text.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(Parse(c.text, piece), c.expected);
        }
}

TEST(MapsParser, TheVisitorStopsTheWalk) {
    const std::string text = "1000-2000 r--p 0 0 0 /a\n3000-4000 r--p 0 0 0 /b\n5000-6000 r--p 0 0 0 /c\n";
    // Three lines with stopAfter 2: the visitor says stop on the second mapping, so the third is
    // never reported although it arrives in a later 5-byte piece.
    EXPECT_EQ(Parse(text, 5, 2).size(), 2u);
    // With the whole text in one Feed and stopAfter 1, the parser must stop inside that single
    // call after the first mapping.
    EXPECT_EQ(Parse(text, text.size(), 1).size(), 1u);
}

}  // namespace
