// A colour as four floats: red, green, blue, alpha, 0 to 1 for ordinary colours.
#pragma once

#include <cmath>

#include "engine/core/math/MathTolerance.h"

namespace Halvorn {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Different once a component is off by the tolerance or more (or by NaN).
    bool operator!=(const Color& o) const {
        return !(std::fabs(r - o.r) < kMathTolerance && std::fabs(g - o.g) < kMathTolerance &&
                 std::fabs(b - o.b) < kMathTolerance && std::fabs(a - o.a) < kMathTolerance);
    }
};

}  // namespace Halvorn
