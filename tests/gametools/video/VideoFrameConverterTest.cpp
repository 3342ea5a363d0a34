// The frame conversions over frame buffers built in memory: the alpha each source gives, chroma of
// every layout taken from its own planes, and frames that differ in size from the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/image/Image.h"
#include "gametools/video/VideoFrameConverter.h"

namespace {

using GameTools::VideoFrameConverter;
using Halvorn::Image;

// A frame buffer over planes the test fills: luma rows top-down.
struct TestFrame {
    TestFrame(int width, int height, int chromaWidth, int chromaHeight, std::uint8_t luma = 128)
        : y(static_cast<std::size_t>(width) * height, luma),
          u(static_cast<std::size_t>(chromaWidth) * chromaHeight, 128),
          v(u.size(), 128) {
        buffer.y_width = width;
        buffer.y_height = height;
        buffer.y_stride = width;
        buffer.uv_width = chromaWidth;
        buffer.uv_height = chromaHeight;
        buffer.uv_stride = chromaWidth;
        buffer.y = y.data();
        buffer.u = u.data();
        buffer.v = v.data();
    }
    std::vector<std::uint8_t> y, u, v;
    yuv_buffer buffer{};
};

struct Target {
    Target(std::uint32_t width, std::uint32_t height) {
        image.Create(width, height, 32, true, 0, Image::FormatBGRA);
        std::memset(image.data, 0x11, image.size);
    }
    // Texture row `row` counts from the bottom.
    std::uint32_t At(std::uint32_t x, std::uint32_t row) const {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, image.data + (static_cast<std::size_t>(row) * image.width + x) * 4, 4);
        return pixel;
    }
    Image image;
};

// The formula's red for a grey sample (no chroma): the alpha an alpha video gives.
std::uint32_t GreyRed(std::uint8_t y) { return static_cast<std::uint32_t>(std::max(0, (298 * (y - 16)) >> 8)); }

TEST(VideoFrameConverter, AlphaFromEachSource) {
    // Luma 16 to 19 gives red 0 to 3; 2 or less is transparent black.
    const struct {
        std::uint8_t luma;
        std::uint32_t alpha;  // 0: the pixel is 0
    } alphaVideo[] = {{16, 0}, {17, 0}, {18, 0}, {19, 3}, {235, 254}};
    for (const auto& sample : alphaVideo) {
        SCOPED_TRACE(static_cast<int>(sample.luma));
        TestFrame colour(2, 2, 1, 1, 200);
        TestFrame alpha(2, 2, 1, 1, sample.luma);
        Target target(4, 2);
        VideoFrameConverter::WithAlphaVideo(colour.buffer, alpha.buffer, 0, target.image, {2, 2});
        const std::uint32_t grey = GreyRed(200);
        const std::uint32_t expected = sample.alpha == 0 ? 0 : sample.alpha << 24 | grey << 16 | grey << 8 | grey;
        EXPECT_EQ(target.At(0, 0), expected);
        EXPECT_EQ(target.At(1, 1), expected);
        EXPECT_EQ(target.At(2, 0), 0x11111111u) << "beyond the area nothing is written";
    }

    // The mask's byte m gives m x 255 >> 8: 255 gives 254, 4 gives 3, 3 gives 2 (transparent).
    Image mask;
    mask.Create(4, 1, 8, true);
    const std::uint8_t bytes[4] = {255, 4, 3, 0};
    std::memcpy(mask.data, bytes, 4);
    TestFrame colour(4, 1, 2, 1, 200);
    Target masked(4, 1);
    VideoFrameConverter::WithMask(colour.buffer, mask, masked.image, {4, 1});
    EXPECT_EQ(masked.At(0, 0) >> 24, 254u);
    EXPECT_EQ(masked.At(1, 0) >> 24, 3u);
    EXPECT_EQ(masked.At(2, 0), 0u);
    EXPECT_EQ(masked.At(3, 0), 0u);

    // Packed: the right half's blue becomes the alpha of the pixel half the width to its left.
    TestFrame packed(8, 1, 4, 1, 200);
    const std::uint8_t right[4] = {19, 18, 235, 16};
    std::memcpy(packed.y.data() + 4, right, 4);
    Target target(8, 1);
    VideoFrameConverter::PackedAlpha(packed.buffer, target.image, {8, 1});
    EXPECT_EQ(target.At(0, 0) >> 24, 3u);
    EXPECT_EQ(target.At(1, 0) >> 24, 2u);
    EXPECT_EQ(target.At(2, 0) >> 24, 254u);
    EXPECT_EQ(target.At(3, 0) >> 24, 0u);
    EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, GreyRed(200) * 0x010101u) << "the left half keeps its colour";
    for (std::uint32_t x = 4; x < 8; ++x) EXPECT_EQ(target.At(x, 0), 0u) << x;
}

TEST(VideoFrameConverter, ChromaIsTakenFromThePlanesByTheirOwnSize) {
    // Every chroma sample differs; the red term of each column's sample is what the pixels show.
    const struct {
        const char* layout;
        int chromaWidth, chromaHeight;
    } layouts[] = {{"4:2:0", 4, 2}, {"4:2:2", 4, 4}, {"4:4:4", 8, 4}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.layout);
        TestFrame frame(8, 4, layout.chromaWidth, layout.chromaHeight, 100);
        for (int row = 0; row < layout.chromaHeight; ++row)
            for (int x = 0; x < layout.chromaWidth; ++x)
                frame.v[static_cast<std::size_t>(row) * layout.chromaWidth + x] =
                    static_cast<std::uint8_t>(100 + 5 * x + 20 * row);
        Target target(8, 4);
        VideoFrameConverter::Opaque(frame.buffer, target.image, {8, 4});
        for (std::uint32_t row = 0; row < 4; ++row) {
            const int frameRow = 3 - static_cast<int>(row);
            const int chromaRow = frameRow * layout.chromaHeight / 4;
            for (std::uint32_t x = 0; x < 8; ++x) {
                // Both pixels of a pair use the chroma of its first pixel.
                const int chromaColumn = static_cast<int>(x & ~1u) * layout.chromaWidth / 8;
                const int v = 100 + 5 * chromaColumn + 20 * chromaRow;
                const int red = std::clamp(((298 * (100 - 16)) >> 8) + ((409 * (v - 128)) >> 8), 0, 255);
                EXPECT_EQ(target.At(x, row) >> 16 & 0xFF, static_cast<std::uint32_t>(red)) << x << "," << row;
                EXPECT_EQ(target.At(x, row) >> 24, 255u);
            }
        }
    }
}

TEST(VideoFrameConverter, FramesOfAnotherSizeStayInsideEveryBuffer) {
    // An alpha frame smaller than the colour frame: rows align at the bottom; what it lacks is
    // transparent.
    TestFrame colour(8, 4, 4, 2, 200);
    TestFrame alpha(4, 2, 2, 1, 240);
    Target target(8, 4);
    VideoFrameConverter::WithAlphaVideo(colour.buffer, alpha.buffer, 0, target.image, {8, 4});
    for (std::uint32_t row = 0; row < 4; ++row)
        for (std::uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(target.At(x, row) >> 24, row < 2 && x < 4 ? 255u : 0u) << x << "," << row;
    // The alpha video's columns start at its picture offset.
    Target shifted(8, 4);
    VideoFrameConverter::WithAlphaVideo(colour.buffer, alpha.buffer, 2, shifted.image, {8, 4});
    EXPECT_EQ(shifted.At(1, 0) >> 24, 255u);
    EXPECT_EQ(shifted.At(2, 0), 0u);

    // A target smaller than the area, a frame smaller than the target: only what all hold.
    Target small(4, 2);
    VideoFrameConverter::Opaque(colour.buffer, small.image, {8, 4});
    EXPECT_EQ(small.At(3, 1) >> 24, 255u);
    TestFrame tiny(2, 1, 1, 1, 200);
    Target large(8, 4);
    VideoFrameConverter::Opaque(tiny.buffer, large.image, {8, 4});
    EXPECT_EQ(large.At(1, 0) >> 24, 255u);
    EXPECT_EQ(large.At(2, 0), 0x11111111u);
    EXPECT_EQ(large.At(0, 1), 0x11111111u);

    // A still picture with an alpha video: the picture's colour, the video's alpha.
    Image picture;
    picture.Create(8, 4, 24, true);
    for (std::uint32_t i = 0; i < 32; ++i) {
        picture.data[i * 3] = 10;
        picture.data[i * 3 + 1] = 20;
        picture.data[i * 3 + 2] = 30;
    }
    Target still(8, 4);
    VideoFrameConverter::PictureWithAlphaVideo(picture, alpha.buffer, 0, still.image, {8, 4});
    EXPECT_EQ(still.At(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(still.At(5, 0), 0u);
    EXPECT_EQ(still.At(0, 3), 0u);

    // Empty planes convert nothing.
    yuv_buffer none{};
    Target untouched(2, 2);
    VideoFrameConverter::Opaque(none, untouched.image, {2, 2});
    EXPECT_EQ(untouched.At(0, 0), 0x11111111u);
}

}  // namespace
