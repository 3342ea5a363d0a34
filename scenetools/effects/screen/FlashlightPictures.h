// The pictures of the flashlight effects: the soft disc that "hole" generates as its mask, the
// depths the covering picture and the mask are used at, and the per-frame cut of the hole into the
// texture's picture.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class Image;
}

namespace SceneTools {

// Radii of the generated hole are kept to 0..2048, so that its mask is at most 4096 × 4096 bytes.
constexpr float kMaxHoleRadius = 2048.0f;

// An 8-bit s × s mask, s the smallest power of two not below ⌊2 × radius⌋: 0 at its centre (s/2,
// s/2), rising with the square of the distance d as 255 × (⌊d⌋ / r)² below r = ⌊radius⌋, and 255
// at and beyond it. A radius below 0.5 gives one opaque byte: no hole. The radius is clamped to
// 0..kMaxHoleRadius first (not a number reads as 0).
std::unique_ptr<Halvorn::Image> MakeHoleMask(float radius);

// The covering picture at 32 bits, the mask at 8 (a 32-bit mask gives its alpha, a 24-bit one its
// grey). False when the picture has no pixels of that depth afterwards.
bool ToCoverPicture(Halvorn::Image& picture);
bool ToMaskPicture(Halvorn::Image& picture);

// The source's rows into the target's, as far as both reach; both have the same depth.
void CopyPicture(Halvorn::Image& target, const Halvorn::Image& source);

// Writes the mask into the alpha bytes of the 32-bit target, the mask's centre at `position`
// (target pixels, row 0 the bottom row), within the target and the first `width` × `height` pixels.
void CutHole(Halvorn::Image& target, const Halvorn::Image& mask, const Halvorn::Vector2& position, std::uint32_t width,
             std::uint32_t height);

}  // namespace SceneTools
