// Screenshot sizing, the back buffer's pixels in image order, and the cut to the design's part of a
// full-screen display of another aspect.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/core/math/Color.h"
#include "engine/render/device/Screenshot.h"
#include "tests/engine/render/DesktopWindow.h"

namespace {

using namespace Halvorn;

const std::uint8_t* PixelAt(const Image& image, std::uint32_t x, std::uint32_t y) {
    return &image.data[(static_cast<std::size_t>(y) * image.width + x) * image.BytesPerPixel()];
}

TEST(Screenshot, ImageFollowsTheModeSizeAndDepth) {
    struct Case {
        std::uint32_t modeBits, bits, format;
    };
    for (const Case& c :
         {Case{32, 32, Image::FormatRGBA}, Case{16, 24, Image::FormatRGB}, Case{24, 24, Image::FormatRGB}}) {
        Image image;
        image.Create(3, 3, 8, true);  // another size and depth
        Screenshot::SizeImage(image, 40, 30, c.modeBits);
        EXPECT_EQ(image.width, 40u);
        EXPECT_EQ(image.height, 30u);
        EXPECT_EQ(image.bitsPerPixel, c.bits);
        EXPECT_EQ(image.format, c.format);
        ASSERT_NE(image.data, nullptr);
        EXPECT_EQ(image.size, 40u * 30u * c.bits / 8);
    }
}

TEST(Screenshot, BackBufferRowsBecomeBottomUpImageRows) {
    // Two by two, top row first as the device gives it.
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    for (std::uint32_t bits : {32u, 24u}) {
        Image image;
        Screenshot::SizeImage(image, 2, 2, bits);
        ASSERT_TRUE(Screenshot::CopyPixels(image, pixels, 2, 2));
        const std::uint8_t* topLeft = PixelAt(image, 0, 1);
        EXPECT_EQ(topLeft[0], 0x10);
        EXPECT_EQ(topLeft[1], 0x20);
        EXPECT_EQ(topLeft[2], 0x30);
        const std::uint8_t* bottomRight = PixelAt(image, 1, 0);
        EXPECT_EQ(bottomRight[0], 0xA0);
        EXPECT_EQ(bottomRight[2], 0xC0);
        if (bits == 32) {
            EXPECT_EQ(bottomRight[3], 0xFF);
        }
    }
    Image image;
    Screenshot::SizeImage(image, 3, 2, 32);
    EXPECT_FALSE(Screenshot::CopyPixels(image, pixels, 2, 2)) << "a buffer of another size";
}

// A picture whose design part is bounded by marker lines one pixel inside its edges: after the cut
// those lines are the picture's outermost pixels.
TEST(Screenshot, CutKeepsTheDesignPartOfAWiderOrNarrowerDisplay) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::uint32_t designWidth, designHeight;
        bool horizontal;          // the margin lies left and right
        std::uint32_t firstKept;  // first column (or row) of the design part that stays
    };
    const Case cases[] = {
        // 1920 x 1080 showing a 4:3 design: the design is 1440 wide, 240 on each side.
        {"wider display", 1920, 1080, 800, 600, true, 241},
        // 1280 x 1024 showing a 16:9 design: the design is 720 high, 152 above and below.
        {"narrower display", 1280, 1024, 1280, 720, false, 153},
    };
    for (const Case& c : cases) {
        Image image;
        image.Create(c.width, c.height, 24, true);
        image.Fill(Color{0, 0, 0, 1});
        const std::uint32_t length = c.horizontal ? c.width : c.height;
        const std::uint32_t lastKept = length - 1 - c.firstKept;
        for (std::uint32_t y = 0; y < c.height; ++y) {
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const std::uint32_t along = c.horizontal ? x : y;
                std::uint8_t* p = &image.data[(static_cast<std::size_t>(y) * c.width + x) * 3];
                if (along == c.firstKept) p[0] = 255;
                if (along == lastKept) p[1] = 255;
                if (along == c.firstKept - 1) p[2] = 255;  // the margin's last pixel
            }
        }
        const RenderTest::DesktopWindow window(c.designWidth, c.designHeight, c.width, c.height, true);
        Screenshot::CropToDesign(image, window);
        ASSERT_EQ(image.width, c.width) << c.name;
        ASSERT_EQ(image.height, c.height) << c.name;
        const std::uint8_t* first = PixelAt(image, 0, 0);
        const std::uint8_t* last = PixelAt(image, c.width - 1, c.height - 1);
        EXPECT_EQ(first[0], 255) << c.name;
        EXPECT_EQ(first[2], 0) << c.name << ": the margin was kept";
        EXPECT_EQ(last[1], 255) << c.name;
    }
}

TEST(Screenshot, WindowedOrSameAspectIsNotCut) {
    struct Case {
        const char* name;
        std::uint32_t desktopWidth, desktopHeight;
        bool fullScreen;
    };
    const Case cases[] = {
        {"full screen within 0.01 of 4:3", 1000, 745, true},
        {"windowed on a wide desktop", 1920, 1080, false},
    };
    for (const Case& c : cases) {
        Image image;
        image.Create(1000, 750, 24, true);
        image.Fill(Color{0, 0, 0, 1});
        image.data[0] = 77;
        Screenshot::CropToDesign(image,
                                 RenderTest::DesktopWindow(800, 600, c.desktopWidth, c.desktopHeight, c.fullScreen));
        EXPECT_EQ(image.width, 1000u) << c.name;
        EXPECT_EQ(image.data[0], 77) << c.name;
    }
}

}  // namespace
