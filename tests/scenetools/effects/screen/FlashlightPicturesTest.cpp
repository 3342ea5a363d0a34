// The generated hole, the depths the flashlight works at, and the hole cut into the texture's
// picture at the picture's edges and far beyond them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/image/Image.h"
#include "scenetools/effects/screen/FlashlightPictures.h"

namespace {

using Halvorn::Image;
using Halvorn::Vector2;

std::uint8_t MaskAt(const Image& mask, int x, int y) {
    return mask.data[static_cast<std::size_t>(y) * mask.width + static_cast<std::size_t>(x)];
}

// A radius of 127 gives a 256 x 256 mask of one byte per pixel, transparent (0) at the centre
// pixel (128, 128) and rising towards 255 at the rim.
TEST(MakeHoleMask, Radius127IsASoftDiscOnA256Square) {
    const std::unique_ptr<Image> mask = SceneTools::MakeHoleMask(127.0f);
    ASSERT_EQ(mask->width, 256u);
    ASSERT_EQ(mask->height, 256u);
    ASSERT_EQ(mask->bitsPerPixel, 8u);
    EXPECT_EQ(MaskAt(*mask, 128, 128), 0);
    // 255 × (64 / 127)² = 64.76...; the square of the distance, not the distance.
    EXPECT_EQ(MaskAt(*mask, 128 + 64, 128), 64);
    // The same distance straight up gives the same 64 as to the right, so the value depends on the
    // distance alone and not on the axis.
    EXPECT_EQ(MaskAt(*mask, 128, 128 - 64), 64);
    // Worked number: 255 × (100 / 127)² = 255 × 10000 / 16129 = 158.1, cut down to 158.
    EXPECT_EQ(MaskAt(*mask, 128 + 100, 128), 158);
    // The loop sweeps every pixel. Anything at or past the radius (q ≥ 127²) must be fully opaque,
    // and anything well inside (q < 126²) must let some light through. The thin band between the
    // two is left unchecked.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int q = (x - 128) * (x - 128) + (y - 128) * (y - 128);
            if (q >= 127 * 127) {
                ASSERT_EQ(MaskAt(*mask, x, y), 255) << x << "," << y;
            } else if (q < 126 * 126) {
                ASSERT_LT(MaskAt(*mask, x, y), 255) << x << "," << y;
            }
        }
}

// Zero, a radius under one half, a negative radius and NaN all give a 1 x 1 fully opaque mask, so
// the cover shows no hole. Very large radii, infinity included, are held to kMaxHoleRadius, which
// gives a 4096-wide mask that is still clear at its centre.
TEST(MakeHoleMask, RadiiWithoutAHoleGiveOneOpaqueByteAndLargeOnesAreBounded) {
    for (float radius : {0.0f, 0.49f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const std::unique_ptr<Image> mask = SceneTools::MakeHoleMask(radius);
        ASSERT_EQ(mask->width, 1u) << radius;
        ASSERT_EQ(mask->height, 1u) << radius;
        EXPECT_EQ(mask->data[0], 255) << radius;
    }
    for (float radius : {SceneTools::kMaxHoleRadius, 1e9f, std::numeric_limits<float>::infinity()}) {
        const std::unique_ptr<Image> mask = SceneTools::MakeHoleMask(radius);
        EXPECT_EQ(mask->width, 4096u) << radius;
        EXPECT_EQ(MaskAt(*mask, 2048, 2048), 0) << radius;
    }
}

// A 24-bit cover gains a fourth byte of 255 after each three colour bytes, with the colour order
// kept. A 32-bit mask keeps only each pixel's fourth byte.
TEST(FlashlightPictures, PicturesOfOtherDepthsAreConverted) {
    Image cover;
    cover.Create(2, 1, 24, true);
    const std::uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    std::memcpy(cover.data, rgb, 6);
    ASSERT_TRUE(SceneTools::ToCoverPicture(cover));
    ASSERT_EQ(cover.bitsPerPixel, 32u);
    EXPECT_EQ(std::vector<std::uint8_t>(cover.data, cover.data + 8),
              (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));

    Image mask;
    mask.Create(2, 1, 32, true);
    const std::uint8_t rgba[8] = {1, 2, 3, 77, 4, 5, 6, 200};
    std::memcpy(mask.data, rgba, 8);
    ASSERT_TRUE(SceneTools::ToMaskPicture(mask));
    ASSERT_EQ(mask.bitsPerPixel, 8u);
    EXPECT_EQ(mask.data[0], 77);
    EXPECT_EQ(mask.data[1], 200);

    // An Image that was never created is refused by both conversions, which return false.
    Image missing;
    EXPECT_FALSE(SceneTools::ToCoverPicture(missing));
    EXPECT_FALSE(SceneTools::ToMaskPicture(missing));
}

// An 8 x 6 picture with alpha 200 everywhere, and a 4 x 4 mask whose byte is 10 × row + column.
struct HoleCase {
    const char* name;
    Vector2 position;
    int left, bottom;  // where the mask's first byte lands; the mask then covers 4 x 4 pixels
    // When false, no texel may change, and `left` and `bottom` are then ignored because `covered`
    // needs `changes`.
    bool changes;
};

// The position is the mask's centre, so the first byte lands at the position minus half the mask,
// e.g. {4, 3} − {2, 2} = {2, 1}. Far-off and NaN positions must leave the whole picture unchanged.
TEST(FlashlightPictures, HoleChangesOnlyTheTexelsItOverlaps) {
    Image mask;
    mask.Create(4, 4, 8, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) mask.data[y * 4 + x] = static_cast<std::uint8_t>(10 * y + x);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const HoleCase cases[] = {
        {"inside", {4, 3}, 2, 1, true},
        {"past the lower left corner", {0, 0}, -2, -2, true},
        {"past the upper right corner", {8, 6}, 6, 4, true},
        {"wholly outside", {20, 3}, 18, 1, false},
        {"far beyond", {1e30f, -1e30f}, 0, 0, false},
        {"not a number", {nan, nan}, 0, 0, false},
    };
    for (const HoleCase& c : cases) {
        Image target;
        target.Create(8, 6, 32, true);
        std::memset(target.data, 200, target.size);
        SceneTools::CutHole(target, mask, c.position, 8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // Each target pixel is four bytes, and only the fourth one, the alpha, is expected
                // to take the mask's byte.
                const std::uint8_t* pixel = &target.data[(y * 8 + x) * 4];
                const bool covered = c.changes && x >= c.left && x < c.left + 4 && y >= c.bottom && y < c.bottom + 4;
                // Example "inside": at x = 3, y = 2 the mask byte is 10 × (2 − 1) + (3 − 2) = 11.
                const int expected = covered ? 10 * (y - c.bottom) + (x - c.left) : 200;
                ASSERT_EQ(pixel[3], expected) << c.name << " " << x << "," << y;
                // The first colour byte stays at 200, so the cut writes alpha only.
                ASSERT_EQ(pixel[0], 200) << c.name;
            }
    }
}

// The copy walks row by row within the smaller of the two pictures.
TEST(FlashlightPictures, CopyKeepsWithinBothPictures) {
    Image source;
    source.Create(4, 2, 32, true);
    for (std::uint32_t i = 0; i < source.size; ++i) source.data[i] = static_cast<std::uint8_t>(i);
    Image same;
    same.Create(4, 2, 32, true);
    SceneTools::CopyPicture(same, source);
    EXPECT_EQ(std::memcmp(same.data, source.data, source.size), 0);
    Image wider;
    wider.Create(8, 1, 32, true);
    std::memset(wider.data, 0xEE, wider.size);
    // Into an 8 x 1 picture from a 4 x 2 one, the copy takes min(4, 8) = 4 pixels (16 bytes) of
    // min(2, 1) = 1 row. Bytes 16 to 31 therefore keep their 0xEE, although both pictures hold 32
    // bytes.
    SceneTools::CopyPicture(wider, source);
    EXPECT_EQ(std::memcmp(wider.data, source.data, 16), 0);
    EXPECT_EQ(wider.data[16], 0xEE);
    EXPECT_EQ(wider.data[31], 0xEE);
}

}  // namespace
