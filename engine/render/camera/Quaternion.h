// A rotation as a quaternion (x, y, z, w).
#pragma once

#include "engine/core/math/Matrix4.h"

namespace Halvorn {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The rotation in the column-vector convention of Matrix4. Scaled by 2 / |q|^2, so a
    // quaternion of any non-zero length gives a pure rotation; one too short to have a direction
    // is the identity rather than a matrix of infinities.
    Matrix4 ToMatrix() const;
};

// The Hamilton product: the rotation b followed by the rotation a.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
// Component-wise blend along the shorter arc (b is negated when the two point apart); the result
// is not normalised.
Quaternion QuaternionLerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace Halvorn
