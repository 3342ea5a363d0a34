// A rotation as a quaternion (w, x, y, z).
#pragma once

namespace EmberParticles {

struct CQuaternion {
    float w, x, y, z;

    // A turn by angle (radians) about the axis, which is used as given (not normalised).
    static CQuaternion FromAngleAxis(float angle, float axisX, float axisY, float axisZ);
};

}  // namespace EmberParticles
