/*
 * Checks that CImage decodes each fixture picture to its expected RGBA pixels. It also covers how
 * CImage behaves on rejected streams, on a stream already advanced, on alpha-only loads and on
 * pixel release. Every load goes through LoadBytes, which wraps the bytes in a memory file and the
 * bitmap file adapter before calling Load with the requested alpha, alpha-only flag and channel.
 * Fixture pulls one named case from ValidImages, and ExpectEmpty and PixelsOf read back the
 * image's pixel pointer and size. Each test builds its own CImage, but several load into one image
 * in turn to see what a later load keeps.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "particles/base/CMemoryFile.h"
#include "particles/image/CBitmapFile.h"
#include "particles/image/CImage.h"
#include "tests/particles/image/ImageFixtures.h"
#include "tests/support/ImageWriter.h"

namespace {

using CBitmapIO::CImage;
using ParticleTests::ImageCase;
using ParticleTests::ValidImages;

// Decodes bytes the way the library does: a memory stream behind the decoder's stream adapter.
bool LoadBytes(CImage& image, const std::string& bytes, int alpha = 255, int alphaOnly = 0, int channel = 0) {
    // The memory file and its adapter live only for this call, so Load has to finish reading
    // before they go out of scope.
    Engine::CMemoryFile memory(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    EmberParticles::CBitmapFile file(&memory);
    return image.Load(&file, alpha, alphaOnly, channel);
}

// Searches a freshly built case list. An unknown name records a non-fatal failure and returns a
// default case with empty bytes and zero size.
ImageCase Fixture(const std::string& name) {
    for (const ImageCase& c : ValidImages())
        if (c.name == name) return c;
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

void ExpectEmpty(const CImage& image) {
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
}

// Reads width × height × 4 bytes, so it assumes tightly packed RGBA rows. The width is widened to
// size_t before multiplying.
std::vector<std::uint8_t> PixelsOf(const CImage& image) {
    const std::uint8_t* p = image.GetPixels();
    return std::vector<std::uint8_t>(p, p + std::size_t(image.GetWidth()) * image.GetHeight() * 4);
}

TEST(CImage, EveryFormatDecodesToItsPixels) {
    for (const ImageCase& c : ValidImages()) {
        SCOPED_TRACE(c.name);
        CImage image;
        ASSERT_TRUE(LoadBytes(image, c.bytes, c.alpha));
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        const std::vector<std::uint8_t> pixels = PixelsOf(image);
        ASSERT_EQ(pixels.size(), c.rgba.size());
        if (c.tolerance == 0) {
            EXPECT_EQ(pixels, c.rgba);
            continue;
        }
        // The byte difference is taken as int after promotion, so abs sees negatives. A lossy case
        // passes when each byte is within the case's tolerance.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_LE(std::abs(pixels[i] - c.rgba[i]), c.tolerance) << "byte " << i;
    }
}

TEST(CImage, GrayJpegHasEqualChannels) {
    std::vector<std::uint8_t> gray;
    for (int i = 0; i < 64; ++i) gray.push_back(static_cast<std::uint8_t>(i * 3));
    CImage image;
    ASSERT_TRUE(LoadBytes(image, TestSupport::EncodeJpeg(8, 8, 1, gray)));
    const std::vector<std::uint8_t> pixels = PixelsOf(image);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ(pixels[i], pixels[i + 1]);
        EXPECT_EQ(pixels[i], pixels[i + 2]);
        EXPECT_EQ(pixels[i + 3], 255);
    }
}

TEST(CImage, UnrecognisedStreamsFailWithNoPixelsHeld) {
    std::string notJfif = TestSupport::EncodeJpeg(8, 8, 1, std::vector<std::uint8_t>(64, 100));
    // Altering the fourth byte of an otherwise valid JPEG must make the decoder reject it.
    notJfif[3] = '\xE1';
    const std::string cases[] = {"", "DDS \x7C\0\0", std::string("\x89PNG\r\n\x1A", 7), notJfif, std::string(64, '\0')};
    for (const std::string& bytes : cases) {
        CImage image;
        // Loading a valid picture first shows that a failed load also drops the pixels already
        // held, not only that a fresh image stays empty.
        ASSERT_TRUE(LoadBytes(image, Fixture("PNG gray 1-bit").bytes));
        EXPECT_FALSE(LoadBytes(image, bytes)) << bytes.size();
        ExpectEmpty(image);
    }
    CImage image;
    EXPECT_FALSE(image.Load(nullptr, 255, 0, 0));
}

TEST(CImage, DecodesFromTheStreamPosition) {
    const ImageCase tga = Fixture("TGA bottom-up");
    const std::string bytes = "prefix" + tga.bytes;
    Engine::CMemoryFile memory(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Six is the length of the prefix; the decoder has to start at the stream's current position,
    // not its beginning.
    memory.Seek(6, 0);
    EmberParticles::CBitmapFile file(&memory);
    CImage image;
    ASSERT_TRUE(image.Load(&file, 255, 0, 0)) << tga.name;
    EXPECT_EQ(PixelsOf(image), tga.rgba);
}

TEST(CImage, AlphaOnlyModeTakesAlphaFromJpegAndPng) {
    TestSupport::TgaLayout colours;
    colours.width = colours.height = 2;
    colours.descriptor = 0x20;
    colours.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    const std::string base = TestSupport::WriteTga(colours);

    TestSupport::PngLayout grayPng{2, 2, 0, 8, false, {10, 20, 30, 40}, {}, {}};
    CImage image;
    ASSERT_TRUE(LoadBytes(image, base));
    // The PNG has the same 2 x 2 size as the TGA above, so the colours survive and only alpha
    // takes the gray samples 10 to 40. The stored B, G, R bytes 1, 2, 3 read as red 3, green 2,
    // blue 1.
    ASSERT_TRUE(LoadBytes(image, TestSupport::EncodePng(grayPng), 255, 1));
    EXPECT_EQ(PixelsOf(image), (std::vector<std::uint8_t>{3, 2, 1, 10, 6, 5, 4, 20, 9, 8, 7, 30, 12, 11, 10, 40}));

    // JPEG: the selected channel of a colour picture.
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {20, 140, 240});
    // Channel 1 picks the green value, so alpha lands near 140 within JPEG rounding.
    ASSERT_TRUE(LoadBytes(image, TestSupport::EncodeJpeg(8, 8, 3, rgb), 255, 1, 1));
    EXPECT_EQ(image.GetWidth(), 8);
    const std::vector<std::uint8_t> pixels = PixelsOf(image);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Another size: the colours start cleared.
        EXPECT_EQ(pixels[i], 0);
        EXPECT_EQ(pixels[i + 2], 0);
        EXPECT_NEAR(pixels[i + 3], 140, 4);
    }
    // Other formats load whole, and a channel outside 0 to 2 fails.
    ASSERT_TRUE(LoadBytes(image, base, 255, 1));
    EXPECT_EQ(PixelsOf(image)[3], 255);
    EXPECT_FALSE(LoadBytes(image, TestSupport::EncodeJpeg(8, 8, 3, rgb), 255, 1, 3));
    // The failed load also drops the JPEG pixels held from the earlier load.
    ExpectEmpty(image);
}

TEST(CImage, ReleasedPixelsLeaveTheImageEmpty) {
    CImage image;
    ASSERT_TRUE(LoadBytes(image, Fixture("TGA bottom-up").bytes));
    const std::uint8_t* held = image.GetPixels();
    // The released buffer is the one the image held, and afterwards the image reports no pixels
    // and zero size.
    std::unique_ptr<std::uint8_t[]> pixels = image.ReleasePixels();
    EXPECT_EQ(pixels.get(), held);
    ExpectEmpty(image);
}

}  // namespace
