// The screen blur's filter: an integer approximation of a Gaussian blur by a triangular kernel,
// run as one horizontal and one vertical pass whose cost per pixel does not depend on the radius.
#pragma once

#include <cstdint>

namespace Halvorn {
class Image;
}

namespace SceneTools {

// Radii above this blur as this one: the kernel's weights then sum to 255², the most that keeps
// every weighted sum of a byte channel within 24 bits.
constexpr std::int32_t kMaxStackBlurRadius = 254;

// Blurs a 32-bit picture in place. Each of the three low bytes of a pixel (read as a little-endian
// 32-bit value) becomes the sum over the 2r + 1 samples around it, clamped to the picture's edges,
// each weighted r + 1 - |offset|, divided by (r + 1)² and cut towards zero; rows first, then columns
// over the rows' results. The top byte becomes 255. A radius below 1, a picture of another depth
// or one without pixels is left as it is.
void StackBlur(Halvorn::Image& picture, std::int32_t radius);

}  // namespace SceneTools
