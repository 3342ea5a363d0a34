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
    const float current = std::sqrt(x * x + y * y + z * z);
    // A vector too short to have a direction (the zero vector included) is left as it is. Written as
    // "not at least" so that a NaN length leaves it alone too.
    if (!(current >= kMathTolerance)) return;
    const float k = current / length;
    x /= k;
    y /= k;
    z /= k;
}

}  // namespace Halvorn
