// A plane a*x + b*y + c*z + d = 0, as the frustum keeps its sides.
#pragma once

#include <cmath>

#include "engine/core/math/MathTolerance.h"

namespace Halvorn {

class Plane {
public:
    virtual ~Plane() = default;

    // Scales the plane to a unit normal; a normal too short to have a direction stays as it is.
    void Normalize() {
        const float length = std::sqrt(a * a + b * b + c * c);
        if (std::fabs(length) < kMathTolerance) return;
        a /= length;
        b /= length;
        c /= length;
        d /= length;
    }

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

}  // namespace Halvorn
