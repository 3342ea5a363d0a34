// PVR files as the screensaver reads them: the header and its mip flag, the level walk with every
// level sized by its own pixel type, the widened RGBA 4444 and copied RGBA 8888 pixels, the PVRTC
// blocks, and damaged files refused without reading past their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "screensaver/textures/FilePVR.h"
#include "screensaver/textures/Pvrtc.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/PvrFiles.h"

namespace {

using Halvorn::Image;
using ScenePlayer::FilePVR;
using TestSupport::BuildPvr;
using TestSupport::PvrLayout;
using TestSupport::PvrtcBlock;
using TestSupport::PvrtcOpaqueColours;

// Header pixel-type codes the tests write into their files.
// HeaderPixelTypesGiveTheEngineFormatCodes shows what FilePVR reports for each of them, for
// example 0x12 becomes 3 and 0x19 becomes 13.
constexpr std::uint32_t kRGBA4444 = 0x10;
constexpr std::uint32_t kRGBA8888 = 0x12;
constexpr std::uint32_t kPVRTC2 = 0x18;
constexpr std::uint32_t kPVRTC4 = 0x19;

// One decoded pixel. It compares by value, so EXPECT_EQ can check whole pixels against the
// expected channels.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// gtest prints mismatched Rgba values through this. The channels are cast to int so each uint8_t
// prints as a number and not as a character.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// A 5-bit channel at 8 bits, rounded.
std::uint8_t Wide5(std::uint32_t v) { return static_cast<std::uint8_t>((v * 255 + 15) / 31); }

// Reads pixel (x, y) from an image of 4 bytes per pixel, with rows image.width pixels long. The
// row index is widened to size_t before the multiply. x and y must lie inside the image, because
// nothing here checks them.
Rgba At(const Image& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.data[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class PvrFiles : public ::testing::Test {
protected:
    // Installs a new MessageManager before each test, so Errors() reads only what that test
    // logged.
    void SetUp() override {
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
    }

    // Wraps the bytes in a memory file and hands FilePVR the given path. The constructor throws
    // Halvorn::FileError for files it refuses, and DamagedFilesAreRefusedOrFail checks that the
    // error text names this path.
    static std::unique_ptr<FilePVR> Open(const std::string& bytes) {
        return std::make_unique<FilePVR>(TestSupport::ReadFromMemory(bytes), "data\\tex\\test.pvr");
    }

    // Keeps only messages of kind KindError. Messages of other kinds never count toward the error
    // totals the tests check.
    static std::vector<std::wstring> Errors() {
        std::vector<std::wstring> lines;
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            if (message->kind == Halvorn::MessageManager::KindError) lines.push_back(message->text);
        return lines;
    }
};

// mipCount copies the header's count only when the mip flag is set. LevelCount never drops below 1
// and stops at the halvings of 8 x 8 (8, 4, 2, 1), so a count of 0xFFFFFFFF still gives 4 levels.
TEST_F(PvrFiles, TheMipFlagDecidesTheMipCount) {
    // flag and count go into the header; mipCount and levels are what FilePVR must report for
    // them.
    struct Case {
        bool flag;
        std::uint32_t count;
        std::uint32_t mipCount;
        std::uint32_t levels;
    };
    const Case cases[] = {{false, 0, 0, 1},
                          {false, 5, 0, 1},
                          {true, 0, 0, 1},
                          {true, 4, 4, 4},
                          // A count past the halvings down to 1 x 1 stops there.
                          {true, 0xFFFFFFFF, 0xFFFFFFFF, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.count));
        // The data is 8 * 8 * 4 bytes, which is level 0 alone. The level count therefore comes
        // from the header and is never checked against the data length.
        PvrLayout layout{8, 8, kRGBA8888, c.count, c.flag};
        const auto pvr = Open(BuildPvr(layout, std::string(8 * 8 * 4, '\x10')));
        EXPECT_EQ(pvr->mipCount, c.mipCount);
        EXPECT_EQ(pvr->LevelCount(), c.levels);
        // 3 is the code for RGBA 8888, the same as the {0x12, 3} pair in the next test.
        EXPECT_EQ(pvr->format, 3u);
    }
}

TEST_F(PvrFiles, HeaderPixelTypesGiveTheEngineFormatCodes) {
    // Header type paired with the reported format. The 2 bpp PVRTC types 0x0C and 0x18 both give
    // 12, and the 4 bpp types 0x0D and 0x19 both give 13. Only format is checked, so 256 zero
    // bytes serve every type.
    const std::pair<std::uint32_t, std::uint32_t> types[] = {{0x10, 4},  {0x11, 5},  {0x12, 3},  {0x15, 1},
                                                             {0x0C, 12}, {0x18, 12}, {0x0D, 13}, {0x19, 13}};
    for (const auto& [type, code] : types) {
        PvrLayout layout{8, 8, type};
        EXPECT_EQ(Open(BuildPvr(layout, std::string(256, '\0')))->format, code) << type;
    }
}

// The two levels are filled with different patterns (i * 7 and i * 13 + 5), so reading level 1
// from the wrong offset would not match. Level 1 is loaded before level 0 to show that each level
// is found by its offset, not by reading in order.
TEST_F(PvrFiles, Level1Of256By256Rgba8888FollowsLevel0) {
    std::string level0(256 * 256 * 4, '\0');
    for (std::size_t i = 0; i < level0.size(); ++i) level0[i] = static_cast<char>(i * 7);
    std::string level1(128 * 128 * 4, '\0');
    for (std::size_t i = 0; i < level1.size(); ++i) level1[i] = static_cast<char>(i * 13 + 5);
    const auto pvr = Open(BuildPvr(PvrLayout{256, 256, kRGBA8888, 2, true}, level0 + level1));
    // Level 1 starts 256 * 256 * 4 = 262144 bytes into the data.
    EXPECT_EQ(level0.size(), 262144u);

    Image image;
    ASSERT_TRUE(pvr->Load(1, image));
    EXPECT_EQ(image.width, 128u);
    EXPECT_EQ(image.height, 128u);
    EXPECT_EQ(image.bitsPerPixel, 32u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data), image.size), level1);
    ASSERT_TRUE(pvr->Load(0, image));
    EXPECT_EQ(image.width, 256u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data), image.size), level0);
    EXPECT_TRUE(Errors().empty());
}

// Each lo, hi pair is one little-endian 16-bit pixel with red in the top nibble and alpha in the
// bottom one. Each nibble n widens to n * 17. For example, 0x4321 gives (0x44, 0x33, 0x22, 0x11),
// and 0xF00F gives (0xFF, 0, 0, 0xFF).
TEST_F(PvrFiles, Rgba4444WidensEveryNibbleToAFullByte) {
    struct Case {
        std::uint8_t lo, hi;
        Rgba expected;
    };
    const Case cases[] = {{0x21, 0x43, {0x44, 0x33, 0x22, 0x11}},
                          {0xFF, 0xFF, {0xFF, 0xFF, 0xFF, 0xFF}},
                          {0x00, 0x00, {0, 0, 0, 0}},
                          {0x0F, 0xF0, {0xFF, 0, 0, 0xFF}}};
    std::string pixels;
    for (const Case& c : cases) pixels += std::string{static_cast<char>(c.lo), static_cast<char>(c.hi)};
    const auto pvr = Open(BuildPvr(PvrLayout{4, 1, kRGBA4444}, pixels));
    Image image;
    ASSERT_TRUE(pvr->Load(0, image));
    ASSERT_EQ(image.width, 4u);
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(At(image, i, 0), cases[i].expected) << i;
    // Right after opening, a 0x10 file reports format 4 (see the table above). Load switches it to
    // 3.
    EXPECT_EQ(pvr->format, 3u) << "every decoded level is RGBA 8888";
}

// Blocks of one colour pair over the whole level.
std::string SameBlocks(std::uint32_t count, std::uint32_t modulation, std::uint32_t colour) {
    // Joins count copies of one 8-byte block, so count must be the level's block count.
    std::string blocks;
    for (std::uint32_t i = 0; i < count; ++i) blocks += PvrtcBlock(modulation, colour);
    return blocks;
}

TEST_F(PvrFiles, PvrtcBlocksWithEqualColoursDecodeToThatColour) {
    // A's blue has 4 bits; widened it is B's 5-bit blue 21.
    const std::uint32_t colour = PvrtcOpaqueColours(25, 9, 10, 25, 9, 21);
    // Wide5 rounds (v * 255 + 15) / 31. For example, 25 gives 6390 / 31 = 206, 9 gives 74 and 21
    // gives 173.
    const Rgba flat{Wide5(25), Wide5(9), Wide5(21), 255};
    struct Case {
        std::uint32_t type, width, height;
    };
    const Case cases[] = {{kPVRTC4, 8, 8}, {kPVRTC2, 16, 8}, {kPVRTC4, 32, 16}, {kPVRTC2, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
        // A 4 bpp block covers 4 x 4 = 16 pixels and a 2 bpp block covers 8 x 4 = 32 pixels. For
        // example, 32 x 16 at 4 bpp gives 32 blocks, and 16 x 8 at 2 bpp gives 4 blocks.
        const std::uint32_t blocks = c.width * c.height / (c.type == kPVRTC4 ? 16 : 32);
        // Modulation values of every kind: the blend of two equal colours is that colour.
        const auto pvr = Open(BuildPvr(PvrLayout{c.width, c.height, c.type}, SameBlocks(blocks, 0x9C6E1B2D, colour)));
        Image image;
        ASSERT_TRUE(pvr->Load(0, image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // Every pixel is checked, including the edges where the colours blend across the level's
        // border. Since all blocks are equal, the blend still gives the flat colour there.
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) ASSERT_EQ(At(image, x, y), flat) << x << "," << y;
    }
}

TEST_F(PvrFiles, PvrtcModulationBlendsColourAIntoColourB) {
    // Black A and white B over every block; pixel (x, y) of each block holds the value x.
    std::uint32_t modulation = 0;
    // Two bits per pixel, with the pixels of a 4 x 4 block numbered row by row. pixel % 4 is x, so
    // pixel 5, at (1, 1), puts the value 1 in bits 10 and 11.
    for (std::uint32_t pixel = 0; pixel < 16; ++pixel) modulation |= (pixel % 4) << (2 * pixel);
    struct Case {
        bool punchThrough;
        Rgba byValue[4];
    };
    // In a standard block, values 1 and 2 give 96 and 159, which are 3/8 and 5/8 of 255 rounded.
    // In a punch-through block, value 1 gives half, 128.
    const Case cases[] = {{false, {{0, 0, 0, 255}, {96, 96, 96, 255}, {159, 159, 159, 255}, {255, 255, 255, 255}}},
                          // Value 2 of a punch-through block is the mean of A and B, fully transparent.
                          {true, {{0, 0, 0, 255}, {128, 128, 128, 255}, {128, 128, 128, 0}, {255, 255, 255, 255}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.punchThrough ? "punch-through" : "standard");
        // The seventh argument sets the punch-through mode of both colours.
        const std::uint32_t colour = PvrtcOpaqueColours(0, 0, 0, 31, 31, 31, c.punchThrough);
        // Four equal blocks cover 8 x 8 at 4 bpp. The blended A and B are then the same at every
        // pixel, so only the modulation value, which follows x, changes the result.
        const auto pvr = Open(BuildPvr(PvrLayout{8, 8, kPVRTC4}, SameBlocks(4, modulation, colour)));
        Image image;
        ASSERT_TRUE(pvr->Load(0, image));
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(At(image, x, y), c.byValue[x % 4]) << x << "," << y;
    }
}

TEST_F(PvrFiles, PvrtcBlockColoursLieAtTheBlockCentresInMortonOrder) {
    // 4 x 2 blocks of 4 bpp, each with its own colour A (its position in red and green), value 0.
    const std::uint32_t blocksX = 4, blocksY = 2;
    // Blocks are placed by PvrtcBlockIndex rather than in row order, so the file holds them in the
    // order the decoder expects.
    std::vector<std::string> blocks(blocksX * blocksY);
    for (std::uint32_t y = 0; y < blocksY; ++y)
        for (std::uint32_t x = 0; x < blocksX; ++x)
            blocks[TestSupport::PvrtcBlockIndex(x, y, blocksX, blocksY)] =
                PvrtcBlock(0, PvrtcOpaqueColours(4 + 8 * x, 4 + 8 * y, 3, 31, 31, 31));
    std::string level;
    for (const std::string& block : blocks) level += block;
    const auto pvr = Open(BuildPvr(PvrLayout{16, 8, kPVRTC4}, level));
    Image image;
    ASSERT_TRUE(pvr->Load(0, image));
    for (std::uint32_t y = 0; y < blocksY; ++y) {
        for (std::uint32_t x = 0; x < blocksX; ++x) {
            // At pixel (4x + 2, 4y + 2), the centre of its block, the colour is that block's own
            // A, with no blending.
            const Rgba centre = At(image, 4 * x + 2, 4 * y + 2);
            EXPECT_EQ(centre, (Rgba{Wide5(4 + 8 * x), Wide5(4 + 8 * y), Wide5(6), 255})) << x << "," << y;
        }
    }
    // Half way between two centres, and across the left edge to the last column of blocks.
    EXPECT_EQ(At(image, 4, 2).r, (Wide5(4) + Wide5(12) + 1) / 2);
    // Pixel (0, 2) lies between block 0's centre and the centre of the last block column, which
    // wraps around to x = -2. Wide5(28) = 230, so red is (33 + 230 + 1) / 2 = 132.
    EXPECT_EQ(At(image, 0, 2).r, (Wide5(4) + Wide5(28) + 1) / 2);
}

TEST_F(PvrFiles, TwoBitPvrtcFillsTheUnstoredPixelsFromTheirNeighbours) {
    // Black A, white B, interpolating blocks. The stored pixels (x + y even) of even rows hold 3,
    // those of odd rows 0. Pixel (0, 0)'s low bit chooses four neighbours (clear) or two; then the
    // low bit of pixel (4, 2) chooses above and below (set) or left and right.
    struct Case {
        const char* name;
        std::uint32_t first, centre;   // the raw values of pixels (0, 0) and (4, 2)
        std::uint8_t evenRow, oddRow;  // the unstored pixels (1, 0) and (0, 1)
    };
    const Case cases[] = {
        {"four neighbours", 2, 3, 128, 128}, {"above and below", 3, 3, 0, 255}, {"left and right", 3, 2, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There are four stored slots per row of the 8 x 4 block, so slots 8 to 11 are row 2. In
        // even rows the stored pixels have even x, so slot 10 is pixel (4, 2).
        std::uint32_t modulation = 0;
        for (std::uint32_t slot = 0; slot < 16; ++slot) {
            std::uint32_t value = (slot / 4) % 2 == 0 ? 3 : 0;
            if (slot == 0) value = c.first;
            if (slot == 10) value = c.centre;
            modulation |= value << (2 * slot);
        }
        const std::uint32_t colour = PvrtcOpaqueColours(0, 0, 0, 31, 31, 31, true);
        // At 2 bpp, 16 x 8 pixels take 2 x 2 blocks of 8 x 4.
        const auto pvr = Open(BuildPvr(PvrLayout{16, 8, kPVRTC2}, SameBlocks(4, modulation, colour)));
        Image image;
        ASSERT_TRUE(pvr->Load(0, image));
        EXPECT_EQ(At(image, 0, 0).r, 255) << "stored";
        EXPECT_EQ(At(image, 1, 1).r, 0) << "stored";
        EXPECT_EQ(At(image, 1, 0).r, c.evenRow);
        EXPECT_EQ(At(image, 0, 1).r, c.oddRow);
        // Pixel (9, 4) is pixel (1, 0) of the lower-right block. Its neighbours come from the
        // blocks around it, which are all equal, so it matches (1, 0) of the first block.
        EXPECT_EQ(At(image, 9, 4).r, c.evenRow) << "the next block, across its border";
    }
}

TEST_F(PvrFiles, OneBitPvrtcGivesAOrBByEachPixelsBit) {
    const std::uint32_t colour = PvrtcOpaqueColours(0, 0, 0, 31, 31, 31);
    // Without the seventh argument, each of the block's 32 pixels takes one bit, eight per row,
    // with a set bit giving white B. This differs from the interpolating blocks above. Here bit 0
    // is set, so (0, 0) is 255, and bit 1 is clear, so (1, 0) is 0. Bits 8 to 15 make all of row 1
    // white, while bit 19, at (3, 2), is clear.
    const auto pvr = Open(BuildPvr(PvrLayout{16, 8, kPVRTC2}, SameBlocks(4, 0x0000FF01u, colour)));
    Image image;
    ASSERT_TRUE(pvr->Load(0, image));
    EXPECT_EQ(At(image, 0, 0).r, 255);
    EXPECT_EQ(At(image, 1, 0).r, 0);
    EXPECT_EQ(At(image, 3, 1).r, 255);
    EXPECT_EQ(At(image, 3, 2).r, 0);
}

TEST_F(PvrFiles, SmallLevelsKeepTheirBlocksAndTheirTrueSize) {
    struct Case {
        std::uint32_t type, width, height;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;  // each level's pixels
        // Up to six levels. Entries past the case's level count are zero and never read.
        std::uint32_t levelBytes[6];
    };
    // The table shows each PVRTC level taking at least 32 bytes, four 8-byte blocks. For example,
    // 4 x 4 at 4 bpp would fill one block but is stored as 32 bytes. Width and height each halve
    // down to 1 on their own, so 32 x 8 goes to 4 x 1, 2 x 1 and then 1 x 1.
    const Case cases[] = {
        {kPVRTC4, 16, 16, {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}, {128, 32, 32, 32, 32}},
        {kPVRTC2, 32, 8, {{32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}, {64, 32, 32, 32, 32, 32}},
        {kRGBA8888, 4, 2, {{4, 2}, {2, 1}, {1, 1}}, {32, 8, 4}},
        {kRGBA4444, 1, 4, {{1, 4}, {1, 2}, {1, 1}}, {8, 4, 2}}};
    const std::uint32_t colour = PvrtcOpaqueColours(31, 0, 0, 31, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto count = static_cast<std::uint32_t>(c.sizes.size());
        std::string levels;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (c.type == kPVRTC4 || c.type == kPVRTC2)
                levels += SameBlocks(c.levelBytes[i] / 8, 0, colour);
            else
                levels += std::string(c.levelBytes[i], '\x7F');
        }
        const PvrLayout layout{c.width, c.height, c.type, count, true};
        // Exactly the chain: every level decodes, the last one up to the file's last byte.
        const auto whole = Open(BuildPvr(layout, levels));
        ASSERT_EQ(whole->LevelCount(), count);
        for (std::uint32_t i = 0; i < count; ++i) {
            Image image;
            ASSERT_TRUE(whole->Load(i, image)) << i;
            EXPECT_EQ(image.width, c.sizes[i].first) << i;
            EXPECT_EQ(image.height, c.sizes[i].second) << i;
            if (c.type == kPVRTC4 || c.type == kPVRTC2) {
                // The image has the level's true size, not the size of its padded blocks, and its
                // last pixel is still the blocks' red.
                EXPECT_EQ(At(image, image.width - 1, image.height - 1).r, 255);
            }
        }
        // One byte short: the last level is refused, the others still decode.
        const auto cut = Open(BuildPvr(layout, levels.substr(0, levels.size() - 1)));
        Image image;
        EXPECT_TRUE(cut->Load(count - 2, image));
        EXPECT_FALSE(cut->Load(count - 1, image));
        // The image last held level count - 2, so a failed Load empties a filled image.
        EXPECT_TRUE(image.empty);
    }
}

TEST_F(PvrFiles, DamagedFilesAreRefusedOrFail) {
    const std::string header = TestSupport::BuildPvrHeader(PvrLayout{8, 8, kRGBA8888});
    // An 8 x 8 RGBA 8888 file that is complete.
    const std::string whole = BuildPvr(PvrLayout{8, 8, kRGBA8888}, std::string(256, 'x'));
    const auto withHeader = [](PvrLayout layout, std::size_t dataBytes) {
        return BuildPvr(layout, std::string(dataBytes, '\0'));
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;  // FileError at opening; else level 0 fails
    };
    const Case cases[] = {
        {"empty", "", true},
        {"short of the header", header.substr(0, 51), true},
        {"the header only", header, false},
        {"header size past the end", withHeader(PvrLayout{8, 8, kRGBA8888, 0, false, 0, 400}, 0).substr(0, 300), true},
        {"width 0", withHeader(PvrLayout{0, 8, kRGBA8888}, 256), true},
        {"height 0", withHeader(PvrLayout{8, 0, kRGBA8888}, 256), true},
        {"65536 x 65536", withHeader(PvrLayout{65536, 65536, kRGBA8888}, 256), true},
        {"a quarter gigabyte and more", withHeader(PvrLayout{16384, 8192, kRGBA8888}, 256), true},
        {"truncated level", whole.substr(0, whole.size() - 1), false},
        {"level past a header size near the end", withHeader(PvrLayout{8, 8, kRGBA8888, 0, false, 0, 300}, 8), false},
        {"non-power-of-two PVRTC", withHeader(PvrLayout{24, 8, kPVRTC4}, 96), false},
        {"PVRTC 2 bpp of the old code", withHeader(PvrLayout{16, 8, 0x0C}, 32), false},
        {"RGBA 1555", withHeader(PvrLayout{8, 8, 0x11}, 128), false},
        {"unknown type", withHeader(PvrLayout{8, 8, 0x77}, 256), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Halvorn::MessageManager::Instance()->ClearMessages();
        std::unique_ptr<FilePVR> pvr;
        try {
            pvr = Open(c.bytes);
        } catch (const Halvorn::FileError& error) {
            EXPECT_TRUE(c.refused) << std::string(error.GetText().begin(), error.GetText().end());
            EXPECT_NE(error.GetText().find(L"data\\tex\\test.pvr"), std::wstring::npos);
            continue;
        }
        ASSERT_FALSE(c.refused);
        Image image;
        image.Create(2, 2, 32, true);
        EXPECT_FALSE(pvr->Load(0, image));
        EXPECT_TRUE(image.empty);
        EXPECT_EQ(image.data, nullptr);
        // Each failing Load logs exactly one error.
        EXPECT_EQ(Errors().size(), 1u);
    }
}

TEST_F(PvrFiles, UnsupportedPixelTypesSayWhy) {
    const auto pvr = Open(BuildPvr(PvrLayout{8, 8, 0x15}, std::string(192, '\0')));
    Image image;
    EXPECT_FALSE(pvr->Load(0, image));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(L"unsupported PVR pixel type"), std::wstring::npos);
    // The header's code is still reported after Load fails, unlike the switch to 3 after a
    // successful decode.
    EXPECT_EQ(pvr->format, 1u) << "the header's code stays reported";
}

TEST_F(PvrFiles, LevelsTheFileDoesNotAnnounceFail) {
    // 4 x 4 RGBA 8888 takes 64 bytes for level 0 and 16 for level 1. Both levels are present, but
    // the mip flag is clear.
    const auto pvr = Open(BuildPvr(PvrLayout{4, 4, kRGBA8888, 2, false}, std::string(64 + 16, '\0')));
    Image image;
    EXPECT_TRUE(pvr->Load(0, image));
    EXPECT_FALSE(pvr->Load(1, image)) << "without the mip flag only level 0 is there";
    // An index far past the count fails as well.
    EXPECT_FALSE(pvr->Load(0xFFFFFFFF, image));
}

}  // namespace
