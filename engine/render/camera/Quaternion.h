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
    // quaternion of any non-zero length gives a pure rotation.
    Matrix4 ToMatrix() const;
};

}  // namespace Halvorn
