/*
 * Builds the quaternion (cos(angle/2), sin(angle/2) times the axis); a unit axis gives a unit
 * quaternion.
 */
#include "particles/math/CQuaternion.h"

#include <cmath>

namespace EmberParticles {

CQuaternion CQuaternion::FromAngleAxis(float angle, float axisX, float axisY, float axisZ) {
    const float s = std::sin(angle * 0.5f);
    return {std::cos(angle * 0.5f), s * axisX, s * axisY, s * axisZ};
}

}  // namespace EmberParticles
