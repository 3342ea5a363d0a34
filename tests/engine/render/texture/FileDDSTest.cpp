// DDS files: the header's verdicts, compressed levels handed over as stored, the software decoding
// of every DXT block kind, and damaged files refused without reading past their data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/texture/FileDDS.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace Halvorn {
namespace {

using TestSupport::BuildCompressedDds;
using TestSupport::BuildDdsHeader;
using TestSupport::BuildRawDds;
using TestSupport::DdsLayout;
using TestSupport::RepeatBlock;
using TestSupport::SolidDxt1Block;
using TestSupport::SolidDxt5Block;

// Every DXT format a device can make.
constexpr std::uint32_t kAllDxt = 0xF80;

class FileDDSTest : public ::testing::Test {
protected:
    // A fresh message manager for each test means Errors sees only messages logged by that test.
    void SetUp() override { MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false)); }

    // The device mask defaults to every DXT format; passing nullopt means no device, which makes
    // the file decode its blocks in software.
    static std::unique_ptr<FileDDS> Open(const std::string& bytes, std::optional<std::uint32_t> device = kAllDxt) {
        return std::make_unique<FileDDS>(TestSupport::ReadFromMemory(bytes), "data\\test.dds", device);
    }

    static std::vector<std::wstring> Errors() {
        std::vector<std::wstring> errors;
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            if (message->kind == MessageManager::KindError) errors.push_back(message->text);
        return errors;
    }

    static std::string Bytes(const Image& image) {
        return std::string(reinterpret_cast<const char*>(image.data), image.size);
    }
};

// Distinct bytes, so that a block read from the wrong place shows.
std::string Counting(std::size_t size) {
    std::string bytes(size, '\0');
    // Without the i / 256 term the pattern would repeat every 256 bytes, because i * 7 wraps at
    // 256; with it, byte 256 reads 1 where byte 0 reads 0.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

TEST_F(FileDDSTest, CompressedLevelHoldsTheBlocksAsStoredInTheDeviceFormat) {
    const struct {
        std::string fourCC;
        std::uint32_t width, height, blockBytes, formatCode;
    } cases[] = {
        {"DXT5", 1024, 1024, 16, 11}, {"DXT1", 6, 6, 8, 7},   {"DXT2", 1, 1, 16, 8},
        {"DXT3", 16, 4, 16, 9},       {"DXT4", 5, 9, 16, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourCC + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // Whole 4 x 4 blocks are counted: 6 x 6 gives 2 * 2 = 4 blocks of 8 bytes, 5 x 9 gives 2 *
        // 3 = 6 blocks of 16, and 1 x 1 still needs one block.
        const std::uint32_t blocks = ((c.width + 3) / 4) * ((c.height + 3) / 4);
        const std::string data = Counting(blocks * c.blockBytes);
        const auto dds = Open(BuildCompressedDds({c.width, c.height, c.fourCC}, data));
        EXPECT_EQ(dds->formatCode, c.formatCode);
        EXPECT_EQ(dds->GetLevelSize(0), data.size());
        Image image;
        ASSERT_TRUE(dds->ReadLevel(image, 0));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.bitsPerPixel, 32u);
        // With a device that takes the format, the level comes back as a 32-bit image whose data
        // are the stored blocks, byte for byte.
        EXPECT_EQ(Bytes(image), data);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileDDSTest, LevelSizesCountWholeBlocksOfEveryHalvedLevel) {
    const struct {
        std::string fourCC;
        std::uint32_t width, height, level;
        std::uint64_t size;
    } cases[] = {
        {"DXT5", 512, 16, 0, 8192}, {"DXT5", 512, 16, 1, 2048}, {"DXT5", 512, 16, 4, 128}, {"DXT5", 512, 16, 9, 16},
        {"DXT1", 1, 1, 0, 8},       {"DXT3", 5, 3, 0, 32},      {"DXT1", 8, 8, 40, 8},     {"ATI2", 64, 64, 0, 0},
    };
    for (const auto& c : cases) {
        // Level sizes come from the header alone, so only a header is built, with no device.
        const auto dds = Open(BuildDdsHeader({c.width, c.height, c.fourCC}), std::nullopt);
        EXPECT_EQ(dds->GetLevelSize(c.level), c.size)
            << c.fourCC << " " << c.width << "x" << c.height << " " << c.level;
    }
}

TEST_F(FileDDSTest, HeaderDecidesWhetherAndHowTheFileIsRead) {
    const struct {
        const char* name;
        DdsLayout layout;
        std::optional<std::uint32_t> device;
        const wchar_t* error;  // null: accepted
        std::uint32_t formatCode;
    } cases[] = {
        {"uncompressed RGB", {4, 4, "", 1, 0x40}, kAllDxt, L"DDS format not supported (only DXTn)!", 0},
        {"DXT1 on a device without it", {4, 4, "DXT1"}, 0xF00, L"Video card not supported DXTn!", 0},
        {"DXT5 on the same device", {4, 4, "DXT5"}, 0xF00, nullptr, 11},
        {"no device: decoded", {4, 4, "DXT5"}, std::nullopt, nullptr, 3},
        {"another code: decoded", {4, 4, "ATI2"}, kAllDxt, nullptr, 3},
    };
    for (const auto& c : cases) {
        std::unique_ptr<FileDDS> dds;
        const std::wstring error =
            TestSupport::ThrownText<FileError>([&] { dds = Open(BuildDdsHeader(c.layout), c.device); });
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
            continue;
        }
        ASSERT_NE(dds, nullptr) << c.name;
        EXPECT_EQ(dds->formatCode, c.formatCode) << c.name;
    }
    // A file cut to 16 bytes, shorter than the header, must throw.
    EXPECT_NE(TestSupport::ThrownText<FileError>([] { Open(BuildDdsHeader({}).substr(0, 16)); }), L"<no error>")
        << "a file shorter than the header";
}

TEST_F(FileDDSTest, SizeAndLevelsFollowTheHeaderFlags) {
    std::string header = BuildDdsHeader({12, 20, "DXT1", 3});
    auto dds = Open(header);
    EXPECT_EQ(dds->Width(), 12u);
    EXPECT_EQ(dds->Height(), 20u);
    EXPECT_EQ(dds->LevelCount(), 3u);
    header[8] = 0;  // no height, width or level-count flag
    header[10] = 0;
    dds = Open(header);
    // With the flags cleared, width, height and level count all fall back to 1, whatever values
    // the header still holds.
    EXPECT_EQ(dds->Width(), 1u);
    EXPECT_EQ(dds->Height(), 1u);
    EXPECT_EQ(dds->LevelCount(), 1u);
}

// Texels of a one-block software read, as red, green, blue, alpha.
std::vector<std::uint8_t> DecodeOneBlock(const std::string& fourCC, const std::string& block) {
    // A 4 x 4 raw file with no device is decoded in software into 16 texels of 4 bytes, 64 in all;
    // on failure an empty vector is returned, so Texel returns empty and the comparisons fail
    // without reading out of range.
    const auto dds = std::make_unique<FileDDS>(TestSupport::ReadFromMemory(BuildRawDds({4, 4, fourCC}, block)),
                                               "block.dds", std::nullopt);
    Image image;
    EXPECT_TRUE(dds->ReadLevel(image, 0)) << fourCC;
    if (!image.data) return {};
    return std::vector<std::uint8_t>(image.data, image.data + 64);
}

std::vector<std::uint8_t> Texel(const std::vector<std::uint8_t>& texels, int row, int column) {
    if (texels.size() < 64) return {};
    // Texels are stored row by row, four bytes each.
    const auto at = texels.begin() + (row * 4 + column) * 4;
    return std::vector<std::uint8_t>(at, at + 4);
}

std::string ColorBlock(std::uint16_t c0, std::uint16_t c1, std::uint32_t indices) {
    std::string block;
    // The eight-byte colour block is little-endian: c0 in the low 16 bits, c1 above it, then 32
    // bits of 2-bit indices with texel 0 lowest.
    for (std::uint32_t value : {std::uint32_t{c0} | std::uint32_t{c1} << 16, indices})
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>(value >> (8 * i)));
    return block;
}

TEST_F(FileDDSTest, SoftwarePathDecodesEachBlockKind) {
    using Bytes = std::vector<std::uint8_t>;
    // Texel (r, c) takes colour index c of row r: row 0 holds indices 0, 1, 2, 3.
    const std::uint32_t ramp = 0b11100100;
    const std::string blackToWhite = ColorBlock(0x0000, 0xFFFF, ramp);
    const std::string whiteToBlack = ColorBlock(0xFFFF, 0x0000, ramp);

    // With c0 not above c1 the block has three colours: index 2 is the midpoint, 127, and index 3
    // is transparent black.
    const Bytes dxt1ThreeColours = DecodeOneBlock("DXT1", blackToWhite);
    EXPECT_EQ(Texel(dxt1ThreeColours, 0, 0), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(Texel(dxt1ThreeColours, 0, 1), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(Texel(dxt1ThreeColours, 0, 2), (Bytes{127, 127, 127, 255}));
    EXPECT_EQ(Texel(dxt1ThreeColours, 0, 3), (Bytes{0, 0, 0, 0})) << "index 3 is transparent black";

    // With c0 above c1 there are four colours: index 2 is two thirds of c0 and one third of c1,
    // 170 from white to black, and index 3 is 85.
    const Bytes dxt1FourColours = DecodeOneBlock("DXT1", whiteToBlack);
    EXPECT_EQ(Texel(dxt1FourColours, 0, 2), (Bytes{170, 170, 170, 255}));
    EXPECT_EQ(Texel(dxt1FourColours, 0, 3), (Bytes{85, 85, 85, 255}));

    // Explicit alpha: texel t has the t-th nibble, lowest first; 0x21 gives texel 0 alpha 17, texel 1 alpha 34.
    const std::string explicitAlpha = std::string("\x21\x00\x00\x00\x00\x00\x00\xF0", 8);
    for (const char* fourCC : {"DXT2", "DXT3"}) {
        const Bytes texels = DecodeOneBlock(fourCC, explicitAlpha + blackToWhite);
        EXPECT_EQ(Texel(texels, 0, 0), (Bytes{0, 0, 0, 17})) << fourCC;
        EXPECT_EQ(Texel(texels, 0, 1), (Bytes{255, 255, 255, 34})) << fourCC;
        EXPECT_EQ(Texel(texels, 0, 3), (Bytes{170, 170, 170, 0})) << fourCC << ": four colours, alpha from its bits";
        EXPECT_EQ(Texel(texels, 3, 3)[3], 255) << fourCC;
    }

    // Interpolated alpha: indices 0..7 for texels 0..7 (3 bits each), the rest 0.
    std::string indices(6, '\0');
    std::uint64_t bits = 0;
    // The eight 3-bit indices fill the first 24 bits of the 48-bit index field; texels 8 to 15
    // keep index 0.
    for (std::uint64_t t = 0; t < 8; ++t) bits |= t << (3 * t);
    for (int i = 0; i < 6; ++i) indices[i] = static_cast<char>(bits >> (8 * i));
    const struct {
        std::uint8_t a0, a1;
        std::uint8_t alphas[8];
    } modes[] = {
        {200, 60, {200, 60, 180, 160, 140, 120, 100, 80}},
        {60, 200, {60, 200, 88, 116, 144, 172, 0, 255}},
    };
    for (const auto& mode : modes) {
        const std::string alphaBlock = std::string{static_cast<char>(mode.a0), static_cast<char>(mode.a1)} + indices;
        for (const char* fourCC : {"DXT4", "DXT5"}) {
            const Bytes texels = DecodeOneBlock(fourCC, alphaBlock + whiteToBlack);
            for (int t = 0; t < 8; ++t)
                EXPECT_EQ(Texel(texels, t / 4, t % 4)[3], mode.alphas[t]) << fourCC << " " << int{mode.a0} << " " << t;
            // Texel 0 has colour index 0, which is white here, and alpha index 0, which is a0.
            EXPECT_EQ(Texel(texels, 0, 0), (Bytes{255, 255, 255, mode.a0})) << fourCC;
        }
    }
}

// Blocks on the right and bottom edges give only the texels inside the picture.
TEST_F(FileDDSTest, SoftwarePathClipsEdgeBlocksToThePicture) {
    const std::uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::string blocks;
    for (std::uint16_t colour : colours) blocks += SolidDxt1Block(colour);
    const auto dds = std::make_unique<FileDDS>(TestSupport::ReadFromMemory(BuildRawDds({6, 6, "DXT1"}, blocks)),
                                               "edges.dds", std::nullopt);
    Image image;
    ASSERT_TRUE(dds->ReadLevel(image, 0));
    ASSERT_EQ(image.width, 6u);
    ASSERT_EQ(image.height, 6u);
    EXPECT_GE(image.size, 6u * 6u * 4u);
    const std::uint8_t expected[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) {
            const std::uint8_t* pixel = &image.data[(y * 6 + x) * 4];
            // Each texel takes the colour of the block it falls in, 2 blocks to a row; texel (5,
            // 5), for instance, is in block 3, the white one.
            const int block = (y / 4) * 2 + x / 4;
            EXPECT_EQ(std::vector<std::uint8_t>(pixel, pixel + 3),
                      std::vector<std::uint8_t>(expected[block], expected[block] + 3))
                << x << "," << y;
        }
    }
}

TEST_F(FileDDSTest, EveryLevelOfACompressedFileIsReadFromItsPlaceInTheStream) {
    // 8 x 8 DXT1 with three of its four levels: 4 blocks, 1 block, 1 block.
    const std::string level0 = Counting(4 * 8);
    const std::string level1 = SolidDxt1Block(0xF800);
    const std::string level2 = SolidDxt1Block(0x001F);
    // The levels take 32, 8 and 8 bytes and lie one after another: level 1 at 32, level 2 at 40.
    const auto dds = Open(BuildCompressedDds({8, 8, "DXT1", 3}, level0 + level1 + level2));
    const struct {
        std::uint32_t level, side;
        const std::string* bytes;
    } expected[] = {{2, 2, &level2}, {0, 8, &level0}, {1, 4, &level1}};
    for (const auto& e : expected) {
        Image image;
        ASSERT_TRUE(dds->ReadLevel(image, e.level)) << e.level;
        EXPECT_EQ(image.width, e.side) << e.level;
        EXPECT_EQ(image.height, e.side) << e.level;
        EXPECT_EQ(Bytes(image), *e.bytes) << e.level;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileDDSTest, AStreamThatStopsAfterAWholeLevelGivesTheLevelsItHolds) {
    // 8 x 8 DXT1 announcing three levels of 4, 1 and 1 blocks.
    const std::string level0 = Counting(4 * 8);
    const std::string level1 = SolidDxt1Block(0xF800);
    const struct {
        const char* what;
        std::string stream;
        std::uint32_t held;
    } cases[] = {
        {"level 0 only", level0, 1},
        {"levels 0 and 1", level0 + level1, 2},
        {"every level", level0 + level1 + level1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageManager::Instance()->ClearMessages();
        const auto dds = Open(BuildCompressedDds({8, 8, "DXT1", 3}, c.stream));
        EXPECT_EQ(dds->LevelCount(), 3u);
        // The header still reports three levels, while HeldLevelCount counts only the levels whose
        // data is all present.
        EXPECT_EQ(dds->HeldLevelCount(), c.held);
        Image image;
        ASSERT_TRUE(dds->ReadLevel(image, 0));
        EXPECT_EQ(Bytes(image), level0);
        for (std::uint32_t level = 1; level < 3; ++level)
            EXPECT_EQ(dds->ReadLevel(image, level), level < c.held) << level;
        EXPECT_EQ(Errors().size(), 3u - c.held) << "each missing level asked for is logged";
    }
}

TEST_F(FileDDSTest, DamagedFilesAreRefusedAndLogged) {
    const std::string blocks = RepeatBlock(SolidDxt5Block(0x07E0), 8, 8);
    const std::string good = BuildCompressedDds({8, 8, "DXT5"}, blocks);
    // The first element after the length (one varint byte) becomes a copy from 65535 bytes back.
    std::string corrupt = good;
    corrupt.replace(129, 3, "\x0E\xFF\xFF");
    // One byte more than 4194304 is the payload used for the over-the-limit case.
    std::string tooLong(4194304 + 1, 'x');
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::uint32_t> device;
        std::uint32_t level;
    } cases[] = {
        {"stream longer than the level", BuildCompressedDds({8, 8, "DXT5"}, blocks + "more"), kAllDxt, 0},
        {"stream shorter than the level", BuildCompressedDds({8, 8, "DXT5"}, blocks.substr(16)), kAllDxt, 0},
        {"corrupt stream", corrupt, kAllDxt, 0},
        {"stream cut short", good.substr(0, good.size() - 2), kAllDxt, 0},
        {"no stream", BuildDdsHeader({8, 8, "DXT5"}), kAllDxt, 0},
        {"payload over the limit", BuildDdsHeader({8, 8, "DXT5"}) + tooLong, kAllDxt, 0},
        {"size far beyond the stream", BuildCompressedDds({0x7FFFFFFF, 0x7FFFFFFF, "DXT5"}, blocks), kAllDxt, 0},
        {"zero width", BuildCompressedDds({0, 8, "DXT5"}, blocks), kAllDxt, 0},
        {"more levels than the size has", BuildCompressedDds({8, 8, "DXT5", 5}, blocks), kAllDxt, 0},
        {"a level the file does not hold", good, kAllDxt, 1},
        {"level stream holds only level 0", BuildCompressedDds({8, 8, "DXT5", 2}, blocks), kAllDxt, 1},
        {"raw blocks cut short", BuildRawDds({8, 8, "DXT5"}, blocks.substr(1)), std::nullopt, 0},
        {"raw size far beyond the file", BuildRawDds({65535, 65535, "DXT1"}, blocks), std::nullopt, 0},
        {"raw code without a decoder", BuildRawDds({8, 8, "ATI2"}, blocks), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        MessageManager::Instance()->ClearMessages();
        const auto dds = Open(c.bytes, c.device);
        Image image;
        // The image is filled beforehand, so a failed read is seen to clear it back to no data.
        image.CreateCheckerboard();
        EXPECT_FALSE(dds->ReadLevel(image, c.level)) << c.name;
        EXPECT_EQ(image.data, nullptr) << c.name;
        // Every damaged case must fail with exactly one logged error.
        EXPECT_EQ(Errors().size(), 1u) << c.name;
    }
}

}  // namespace
}  // namespace Halvorn
