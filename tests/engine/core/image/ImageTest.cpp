/*
 * Tests for Image, which holds tightly packed pixels of 8, 24 or 32 bits and works on them in
 * place or into another Image. Make and Pixel give each test byte-level access: Make fills a
 * freshly allocated image from a literal list, and Pixel reads one pixel's bytes at the offset its
 * coordinates give. Cases cover how size and format are computed, depth conversions, resize, flip,
 * fill, clipped copies, alpha blending, cropping and the built-in checkerboard.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/core/math/Color.h"

namespace {

using Halvorn::Color;
using Halvorn::Image;

// An image whose bytes are given row by row, bottom row first.
void Make(Image& image, std::uint32_t w, std::uint32_t h, std::uint32_t bpp, const std::vector<std::uint8_t>& bytes) {
    image.Create(w, h, bpp, true, 0, 0);
    // The list must hold exactly width * height * bpp / 8 bytes; on a mismatch ASSERT_EQ returns
    // from Make before the memcpy, so the copy never writes past the array.
    ASSERT_EQ(bytes.size(), image.size);
    std::memcpy(image.data, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Pixel(const Image& image, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t n = image.bitsPerPixel / 8;
    // Rows carry no padding: in a 2-wide 8-bit image, (1, 1) is at (1 * 2 + 1) * 1 = byte 3.
    const std::uint8_t* p = image.data + (y * image.width + x) * n;
    return std::vector<std::uint8_t>(p, p + n);
}

TEST(Image, CreateComputesSizeAndFormatAndReusesTheSameArray) {
    Image image;
    EXPECT_TRUE(image.empty);
    image.Create(10, 10, 24, true, 0, 0);
    EXPECT_FALSE(image.empty);
    EXPECT_EQ(image.size, 300u);
    // Format is 1, 2 or 4 for 8, 24 or 32 bits, as the loop below checks.
    EXPECT_EQ(image.format, 2u);
    const std::uint8_t* first = image.data;
    image.Create(10, 10, 24, true, 0, 0);
    EXPECT_EQ(image.data, first);

    struct Case {
        std::uint32_t bpp, format;
    };
    for (const Case c : {Case{8, 1}, Case{24, 2}, Case{32, 4}}) {
        Image other;
        // With the fourth argument false, format is still set but no array is made, so data stays
        // null.
        other.Create(2, 2, c.bpp, false, 0, 0);
        EXPECT_EQ(other.format, c.format);
        EXPECT_EQ(other.data, nullptr);
    }
}

TEST(Image, CreateComputesSizesPastThirtyTwoBitProducts) {
    Image image;
    // 65536 x 32768 x 8 bits is 2^34 bits, but 2^31 bytes.
    image.Create(65536, 32768, 8, false, 0, 0);
    // 65536 * 32768 * 8 bits overflows 32 bits, so the size must come from wider arithmetic to
    // reach 2^31.
    EXPECT_EQ(image.size, 0x80000000u);
    image.Create(4, 4, 32, true, 0, 0);
    // 2^32 bytes do not fit the size field: refused before the image changes.
    EXPECT_THROW(image.Create(65536, 65536, 8, true, 0, 0), std::bad_alloc);
    // The earlier 4 x 4 x 32 image is intact: 4 * 4 * 4 = 64 bytes, and its array is still there.
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.size, 64u);
    EXPECT_NE(image.data, nullptr);
}

TEST(Image, CreateWithALargerExplicitSizeGetsALargerArray) {
    Image image;
    image.Create(4, 4, 32, true, 0, 0);
    // The fifth argument overrides the computed 64 bytes, so the array must grow to 4096 rather
    // than be reused.
    image.Create(4, 4, 32, true, 4096, 0);
    ASSERT_EQ(image.size, 4096u);
    std::memset(image.data, 0xAB, image.size);  // the sanitizer catches an overrun here
    EXPECT_EQ(image.data[4095], 0xAB);
}

TEST(Image, DepthConversions) {
    Image rgba;
    Make(rgba, 2, 1, 32, {10, 20, 30, 40, 50, 60, 70, 80});
    Image alpha;
    // Given a target, ConvertTo writes the result there; 32 to 8 bits keeps byte 3 of each pixel.
    rgba.ConvertTo(8, &alpha);
    EXPECT_EQ(Pixel(alpha, 0, 0), std::vector<std::uint8_t>{40});  // alpha, not grey
    EXPECT_EQ(Pixel(alpha, 1, 0), std::vector<std::uint8_t>{80});

    Image grey;
    Make(grey, 1, 1, 8, {77});
    Image wide;
    grey.ConvertTo(32, &wide);
    // 8 to 32 bits copies the one byte into all four, alpha included.
    EXPECT_EQ(Pixel(wide, 0, 0), (std::vector<std::uint8_t>{77, 77, 77, 77}));

    Image rgb;
    Make(rgb, 2, 1, 24, {1, 2, 3, 4, 5, 6});
    // Without a target the image converts in place; 24 to 32 adds alpha 255, and 32 to 24 drops it
    // again.
    rgb.ConvertTo(32);
    EXPECT_EQ(rgb.bitsPerPixel, 32u);
    EXPECT_EQ(rgb.format, 4u);
    EXPECT_EQ(Pixel(rgb, 1, 0), (std::vector<std::uint8_t>{4, 5, 6, 255}));
    rgb.ConvertTo(24);
    EXPECT_EQ(Pixel(rgb, 1, 0), (std::vector<std::uint8_t>{4, 5, 6}));

    Image colour;
    Make(colour, 1, 1, 24, {100, 200, 50});
    colour.ConvertTo(8);
    // 0.222 * 100 + 0.707 * 200 + 0.071 * 50 = 167.15, truncated to 167.
    EXPECT_EQ(Pixel(colour, 0, 0)[0], static_cast<std::uint8_t>(0.222 * 100 + 0.707 * 200 + 0.071 * 50));
}

TEST(Image, GreyRoundTripThroughColourKeepsEveryValue) {
    Image grey;
    grey.Create(256, 1, 8, true, 0, 0);
    for (int i = 0; i < 256; ++i) grey.data[i] = static_cast<std::uint8_t>(i);
    // The weights sum to 1, and every value from 0 to 255 must survive grey to colour and back.
    grey.ConvertTo(24);
    grey.ConvertTo(8);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(grey.data[i], i);
}

TEST(Image, ResizeKeepsTheCorners) {
    Image source;
    Make(source, 2, 2, 8, {1, 2, 3, 4});
    Image big;
    // Growing 2 x 2 to 3 x 3: the top-left 2 x 2 block reads source (0, 0), while the last column
    // and row read the source's last column and row, so each corner keeps its value.
    big.ResizeFrom(source, 3, 3);
    for (auto [x, y] : {std::array<int, 2>{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(Pixel(big, x, y)[0], 1) << x << y;
    EXPECT_EQ(Pixel(big, 2, 0)[0], 2);
    EXPECT_EQ(Pixel(big, 0, 2)[0], 3);
    EXPECT_EQ(Pixel(big, 2, 2)[0], 4);
    source.Resize(2, 2);  // same size: unchanged
    EXPECT_EQ(Pixel(source, 1, 1)[0], 4);
}

TEST(Image, FlipAndSwap) {
    Image image;
    Make(image, 3, 1, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Pixels swap as wholes, with their bytes in order; SwapRedBlue then swaps bytes 0 and 2.
    image.FlipHorizontal();
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(Pixel(image, 2, 0), (std::vector<std::uint8_t>{1, 2, 3}));
    image.SwapRedBlue();
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(Image, FillAtEachDepth) {
    const Color colour{1.0f, 0.5f, 0.0f, 0.25f};
    struct Case {
        std::uint32_t bpp;
        std::vector<std::uint8_t> pixel;
    };
    // Channels scale by 255 and truncate: 0.5 gives 127 and 0.25 gives 63; the 8-bit case weights
    // red and green as greys, 255 * 0.5755 = 146.
    const Case cases[] = {
        {8, {static_cast<std::uint8_t>(static_cast<int>(255.0f * (0.222f * 1.0f + 0.707f * 0.5f)))}},
        {24, {255, 127, 0}},
        {32, {255, 127, 0, 63}},
    };
    for (const Case& c : cases) {
        Image image;
        image.Create(2, 2, c.bpp, true, 0, 0);
        image.Fill(colour);
        EXPECT_EQ(Pixel(image, 1, 1), c.pixel) << c.bpp;
    }
}

TEST(Image, CopyFromClipsToTheDestination) {
    Image dst;
    dst.Create(64, 64, 8, true, 0, 0);
    std::memset(dst.data, 0, dst.size);
    Image src;
    src.Create(32, 32, 8, true, 0, 0);
    for (std::uint32_t i = 0; i < src.size; ++i) src.data[i] = static_cast<std::uint8_t>(i % 32 + 1);
    // Only 16 of the 32 columns fit from x = 48, so source columns 0 to 15 land there and rows
    // below 32 stay 0.
    dst.CopyFrom(48, 0, src);
    EXPECT_EQ(Pixel(dst, 47, 0)[0], 0);
    EXPECT_EQ(Pixel(dst, 48, 0)[0], 1);  // each row from the start of the source row
    EXPECT_EQ(Pixel(dst, 63, 31)[0], 16);
    EXPECT_EQ(Pixel(dst, 48, 32)[0], 0);

    std::vector<std::uint8_t> before(dst.data, dst.data + dst.size);
    dst.CopyFrom(64, 0, src);  // at the right edge: nothing
    EXPECT_TRUE(std::equal(before.begin(), before.end(), dst.data));
}

TEST(Image, AlphaBlending) {
    struct Case {
        std::uint8_t alpha;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {{255, {200, 100, 50, 255}}, {0, {10, 20, 30, 40}}};
    for (const Case& c : cases) {
        Image dst;
        Make(dst, 1, 1, 32, {10, 20, 30, 40});
        Image src;
        Make(src, 1, 1, 32, {200, 100, 50, c.alpha});
        dst.DrawAlphaBlended(0, 0, src);
        EXPECT_EQ(Pixel(dst, 0, 0), c.expected) << int(c.alpha);
    }
    Image grey;
    Make(grey, 1, 1, 8, {0});
    Image src;
    Make(src, 1, 1, 32, {30, 60, 90, 255});
    grey.DrawAlphaBlended(0, 0, src);
    EXPECT_EQ(Pixel(grey, 0, 0)[0], 60);  // the plain average
}

TEST(Image, RegionAndCrop) {
    Image image;
    Make(image, 3, 2, 8, {1, 2, 3, 4, 5, 6});
    Image region;
    // The requested 5 x 5 is clipped to the source: 3 - 1 = 2 wide and 2 - 1 = 1 high, so (0, 0)
    // is source (1, 1) = 5.
    region.CopyRegion(image, 1, 1, 5, 5);
    EXPECT_EQ(region.width, 2u);
    EXPECT_EQ(region.height, 1u);
    EXPECT_EQ(Pixel(region, 0, 0)[0], 5);
    image.Crop(0, 0, 2, 2);
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(Pixel(image, 1, 1)[0], 5);
}

TEST(Image, Checkerboard) {
    Image image;
    // 64 * 64 * 3 = 0x3000 bytes in 8-pixel squares; (63, 63) lies in square (7, 7), which has the
    // same colour as (0, 0).
    image.CreateCheckerboard();
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.size, 0x3000u);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<std::uint8_t>{255, 255, 0}));
    EXPECT_EQ(Pixel(image, 8, 0), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(Pixel(image, 8, 8), (std::vector<std::uint8_t>{255, 255, 0}));
    EXPECT_EQ(Pixel(image, 63, 63), (std::vector<std::uint8_t>{255, 255, 0}));
}

}  // namespace
