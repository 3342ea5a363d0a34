#include "engine/core/math/Vector3.h"

#include <cmath>

#include "engine/core/math/MathTolerance.h"
#include "engine/core/math/Matrix4.h"

namespace Halvorn {

Vector3 Vector3::Transform(const Vector3& p, const Matrix4& m) {
    const float* e = m.m;
    return {e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
            e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]};
}

void Vector3::SetLength(float length) {
    const float k = std::sqrt(x * x + y * y + z * z) / length;
    // Written as "not at least" so that the zero vector asked for length 0 (0 / 0) stays zero
    // instead of turning into NaN.
    if (!(std::fabs(k) >= kMathTolerance)) return;
    x /= k;
    y /= k;
    z /= k;
}

}  // namespace Halvorn
