// The blur against the kernel written out sample by sample, on pictures small enough to check
// every byte, with edges nearer than the radius; and what the blur must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/image/Image.h"
#include "scenetools/effects/screen/StackBlur.h"

namespace {

using Halvorn::Image;

// Fills a new 32-bit picture with bytes from a linear congruential step, so the same seed always
// gives the same bytes and two pictures made with one seed start equal.
void Noise(Image& picture, std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    picture.Create(width, height, 32, true);
    std::uint32_t x = seed;
    for (std::uint32_t i = 0; i < picture.size; ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte of the state is kept because the low bits of a step that wraps at 32 bits
        // repeat with short periods.
        picture.data[i] = static_cast<std::uint8_t>(x >> 24);
    }
}

// The kernel as its definition states it: rows first into whole numbers, then columns.
std::vector<std::uint8_t> DirectBlur(const Image& picture, int r) {
    const int w = static_cast<int>(picture.width);
    const int h = static_cast<int>(picture.height);
    // The divisor is the sum of the weights r+1-|i| for i from -r to r; for r = 2 that is
    // 1+2+3+2+1 = 9 = 3², so a flat row comes back unchanged.
    const int divisor = (r + 1) * (r + 1);
    std::vector<int> rows(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int i = -r; i <= r; ++i)
                    sum += (r + 1 - std::abs(i)) * picture.data[(y * w + std::clamp(x + i, 0, w - 1)) * 4 + c];
                // The row pass is cut to whole numbers before the column pass reads it, so both
                // divisions truncate, and the blur must truncate at the same two points to match
                // byte for byte.
                rows[(y * w + x) * 4 + c] = sum / divisor;
            }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int i = -r; i <= r; ++i)
                    sum += (r + 1 - std::abs(i)) * rows[(std::clamp(y + i, 0, h - 1) * w + x) * 4 + c];
                out[(y * w + x) * 4 + c] = static_cast<std::uint8_t>(sum / divisor);
            }
            // Only the three colour channels are blurred; the fourth byte of every output pixel is
            // 255 whatever the input held.
            out[(y * w + x) * 4 + 3] = 255;
        }
    return out;
}

TEST(StackBlur, EveryByteIsTheTriangularKernelsWholeQuotient) {
    struct Case {
        std::uint32_t width, height;
        int radius;
    } cases[] = {{1, 1, 1}, {7, 3, 1}, {16, 9, 2}, {5, 11, 4}, {33, 17, 16}, {3, 40, 25}, {64, 32, 254}};
    // Each case gets a fresh seed, so no two cases blur the same bytes.
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        Image picture;
        Noise(picture, c.width, c.height, seed++);
        const std::vector<std::uint8_t> expected = DirectBlur(picture, c.radius);
        SceneTools::StackBlur(picture, c.radius);
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        EXPECT_EQ(std::vector<std::uint8_t>(picture.data, picture.data + picture.size), expected)
            << c.width << "x" << c.height << " radius " << c.radius;
    }
}

// With all pixels equal, each channel sums to v·(r+1)² and divides back to exactly v; only the
// fourth byte changes, from 0 to 0xFF.
TEST(StackBlur, OneColourStaysThatColourWithTheTopByteSet) {
    for (int radius : {1, 16, 254}) {
        Image picture;
        picture.Create(40, 20, 32, true);
        for (std::uint32_t i = 0; i < picture.size; i += 4) {
            const std::uint8_t pixel[4] = {0xFF, 0x80, 0x01, 0x00};
            std::memcpy(picture.data + i, pixel, 4);
        }
        SceneTools::StackBlur(picture, radius);
        for (std::uint32_t i = 0; i < picture.size; i += 4) {
            ASSERT_EQ(picture.data[i], 0xFF) << radius;
            ASSERT_EQ(picture.data[i + 1], 0x80) << radius;
            ASSERT_EQ(picture.data[i + 2], 0x01) << radius;
            ASSERT_EQ(picture.data[i + 3], 0xFF) << radius;
        }
    }
}

// Both pictures start from seed 7 with equal bytes, so any difference could only come from the
// radius.
TEST(StackBlur, RadiiAboveTheBoundBlurAsTheBound) {
    Image bounded;
    Image huge;
    Noise(bounded, 24, 12, 7);
    Noise(huge, 24, 12, 7);
    SceneTools::StackBlur(bounded, SceneTools::kMaxStackBlurRadius);
    SceneTools::StackBlur(huge, 100000);
    EXPECT_EQ(std::vector<std::uint8_t>(huge.data, huge.data + huge.size),
              std::vector<std::uint8_t>(bounded.data, bounded.data + bounded.size));
}

TEST(StackBlur, LeavesAloneWhatItCannotBlur) {
    Image original;
    Noise(original, 8, 8, 3);
    const std::vector<std::uint8_t> before(original.data, original.data + original.size);
    // The same picture goes through both radii, so the second call is also checked against the
    // bytes from before the first.
    for (int radius : {0, -3}) {
        SceneTools::StackBlur(original, radius);
        EXPECT_EQ(std::vector<std::uint8_t>(original.data, original.data + original.size), before) << radius;
    }
    Image rgb;
    rgb.Create(4, 4, 24, true);
    std::memset(rgb.data, 0x5A, rgb.size);
    // A 24-bit picture must come back with every byte still 0x5A.
    SceneTools::StackBlur(rgb, 4);
    EXPECT_EQ(std::count(rgb.data, rgb.data + rgb.size, 0x5A), static_cast<long>(rgb.size));
    Image none;
    // An Image that was never created must stay without data.
    SceneTools::StackBlur(none, 4);
    EXPECT_EQ(none.data, nullptr);
}

}  // namespace
