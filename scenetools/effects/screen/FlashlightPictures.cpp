/*
 * Builds and edits the flashlight's pictures in memory. MakeHoleMask generates the soft 8-bit
 * disc, and ToCoverPicture and ToMaskPicture bring loaded pictures to the depths that CutHole
 * needs. CopyPicture puts the cover's pixels back, and CutHole then writes the mask into the
 * cover's alpha bytes. Every function that touches pixels first checks through HasPixels that the
 * buffer is large enough, and writes nothing otherwise.
 */
#include "scenetools/effects/screen/FlashlightPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/image/Image.h"
#include "engine/core/math/Rect.h"
#include "engine/render/texture/TextureImage.h"

namespace SceneTools {

namespace {

// Integer square root, ⌊√q⌋.
std::uint32_t IntegerSquareRoot(std::uint32_t q) {
    // The double root can be one off for large q, and the two loops correct it; their 64-bit
    // products keep (root + 1)² from overflowing when root is 65535.
    auto root = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(q)));
    while (std::uint64_t{root} * root > q) --root;
    while (std::uint64_t{root + 1} * (root + 1) <= q) ++root;
    return root;
}

// A hole edge in pixels, cut towards zero; positions far outside any picture (and not-a-number)
// are held where the conversion to an integer stays defined and the hole misses the picture.
std::int32_t ToPixel(double value) {
    constexpr double kFar = 1e9;
    // The negated test also catches not-a-number, because every comparison with it is false; 3e9,
    // for example, becomes 1e9.
    if (!(value >= -kFar)) return static_cast<std::int32_t>(-kFar);
    if (value > kFar) return static_cast<std::int32_t>(kFar);
    return static_cast<std::int32_t>(value);
}

// The product is taken in 64 bits, so a large width times height cannot wrap round and pass the
// size check.
bool HasPixels(const Halvorn::Image& picture, std::uint32_t bitsPerPixel) {
    return picture.data && picture.bitsPerPixel == bitsPerPixel &&
           picture.size >= std::uint64_t{picture.width} * picture.height * (bitsPerPixel / 8);
}

}  // namespace

std::unique_ptr<Halvorn::Image> MakeHoleMask(float radius) {
    // Besides bounding the mask, the 2048 limit keeps dx² + dy² at most 2 × 2048² = 8388608, which
    // fits in int32.
    if (!(radius >= 0.0f)) radius = 0.0f;
    radius = std::min(radius, kMaxHoleRadius);
    const std::uint32_t s = Halvorn::NextPowerOfTwo(static_cast<std::uint32_t>(2.0f * radius));
    auto mask = std::make_unique<Halvorn::Image>();
    mask->Create(s, s, 8, true);
    const auto r = static_cast<std::int32_t>(radius);
    // A k of 0 for r = 0 avoids dividing by zero; inside is then 0, so every byte becomes 255.
    const float k = r > 0 ? 1.0f / static_cast<float>(r) : 0.0f;
    const auto inside = static_cast<std::uint32_t>(r * r);
    const auto half = static_cast<std::int32_t>(s / 2);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(s); ++y) {
        std::uint8_t* row = mask->data + static_cast<std::size_t>(y) * s;
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(s); ++x) {
            const std::int32_t dx = x - half;
            const std::int32_t dy = y - half;
            const auto q = static_cast<std::uint32_t>(dx * dx + dy * dy);
            // Example: radius 100 gives s = 256, half = 128 and inside = 10000. Pixel (178, 128)
            // has q = 2500, root 50, scaled 0.5, and so 255 × 0.25 = 63. Pixel (228, 128) has q =
            // 10000, so it is 255.
            if (q >= inside) {
                row[x] = 255;
                continue;
            }
            const float scaled = static_cast<float>(IntegerSquareRoot(q)) * k;
            const float square = scaled * scaled;
            const auto v = static_cast<std::int32_t>(255.0f * square);
            row[x] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
        }
    }
    return mask;
}

bool ToCoverPicture(Halvorn::Image& picture) {
    // Only a picture that already has pixels at another depth is converted; HasPixels then gives
    // the result.
    if (picture.data && picture.bitsPerPixel != 32) picture.ConvertTo(32);
    return HasPixels(picture, 32);
}

bool ToMaskPicture(Halvorn::Image& picture) {
    if (picture.data && picture.bitsPerPixel != 8) picture.ConvertTo(8);
    return HasPixels(picture, 8);
}

void CopyPicture(Halvorn::Image& target, const Halvorn::Image& source) {
    if (!target.data || !source.data || target.bitsPerPixel != source.bitsPerPixel) return;
    if (!HasPixels(target, target.bitsPerPixel) || !HasPixels(source, source.bitsPerPixel)) return;
    // Equal sizes copy the whole buffer at once. Otherwise each shared row is copied up to the
    // narrower width; 640 × 480 into 512 × 256, for example, copies 256 rows of 2048 bytes.
    if (target.width == source.width && target.height == source.height) {
        std::memcpy(target.data, source.data, static_cast<std::size_t>(source.RowBytes()) * source.height);
        return;
    }
    const std::size_t n = source.BytesPerPixel();
    const std::size_t rowBytes = std::min(target.width, source.width) * n;
    for (std::uint32_t y = 0; y < std::min(target.height, source.height); ++y)
        std::memcpy(target.data + y * target.width * n, source.data + y * source.width * n, rowBytes);
}

void CutHole(Halvorn::Image& target, const Halvorn::Image& mask, const Halvorn::Vector2& position, std::uint32_t width,
             std::uint32_t height) {
    if (!HasPixels(target, 32) || !HasPixels(mask, 8)) return;
    const auto halfWidth = static_cast<std::int32_t>(mask.width / 2);
    const auto halfHeight = static_cast<std::int32_t>(mask.height / 2);
    const std::int32_t left = ToPixel(static_cast<double>(position.x) - halfWidth);
    const std::int32_t top = ToPixel(static_cast<double>(position.y) - halfHeight);
    const std::int32_t right = ToPixel(static_cast<double>(position.x) + halfWidth);
    const std::int32_t bottom = ToPixel(static_cast<double>(position.y) + halfHeight);
    // Bounding by width and height leaves the alpha of cover pixels outside that area untouched,
    // since the cover can be larger than the view.
    const auto clipWidth = static_cast<std::int32_t>(std::min(width, target.width));
    const auto clipHeight = static_cast<std::int32_t>(std::min(height, target.height));
    const Halvorn::Rect<int> clipped = Halvorn::RectIntersection(Halvorn::Rect<int>(left, top, right, bottom),
                                                                 Halvorn::Rect<int>(0, 0, clipWidth, clipHeight));
    // The hole never spans more than the mask; the bound keeps every mask read inside it.
    const std::int32_t x1 = std::min<std::int64_t>(clipped.x1, std::int64_t{left} + mask.width);
    const std::int32_t y1 = std::min<std::int64_t>(clipped.y1, std::int64_t{top} + mask.height);
    // Example: a 256 mask at (100, 50) gives left -28 and top -78, so target pixel (0, 0) takes
    // mask byte (28, 78). Only byte 3 of each pixel is written, and the colours stay.
    for (std::int32_t j = std::max(clipped.y0, 0); j < y1; ++j) {
        const std::uint8_t* maskRow = mask.data + static_cast<std::size_t>(j - top) * mask.width;
        std::uint8_t* row = target.data + static_cast<std::size_t>(j) * target.width * 4;
        for (std::int32_t i = std::max(clipped.x0, 0); i < x1; ++i)
            row[static_cast<std::size_t>(i) * 4 + 3] = maskRow[i - left];
    }
}

}  // namespace SceneTools
