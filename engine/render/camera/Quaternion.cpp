/*
 * Quaternion helpers: conversion to a rotation matrix, the product of two rotations, and a blend
 * between two rotations.
 */
#include "engine/render/camera/Quaternion.h"

#include <cmath>

namespace Halvorn {

Matrix4 Quaternion::ToMatrix() const {
    // For q = (0, 0, 1, 1), |q|^2 = 2 so s = 1, giving m[1] = -1, m[4] = 1 and m[0] = m[5] = 0: a
    // quarter turn about z.
    const float s = 2.0f / (x * x + y * y + z * z + w * w);
    Matrix4 r;
    r.m[15] = 1.0f;
    // A zero quaternion makes s infinite, so the identity is returned instead.
    if (!std::isfinite(s)) {
        r.m[0] = r.m[5] = r.m[10] = 1.0f;
        return r;
    }
    r.m[0] = 1.0f - s * (y * y + z * z);
    r.m[1] = s * (x * y - w * z);
    r.m[2] = s * (x * z + w * y);
    r.m[4] = s * (x * y + w * z);
    r.m[5] = 1.0f - s * (x * x + z * z);
    r.m[6] = s * (y * z - w * x);
    r.m[8] = s * (x * z - w * y);
    r.m[9] = s * (y * z + w * x);
    r.m[10] = 1.0f - s * (x * x + y * y);
    return r;
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
    return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion QuaternionLerp(const Quaternion& a, const Quaternion& b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b keeps the blend from going the long way round.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t;
    return Quaternion{a.x * u + sign * b.x * t, a.y * u + sign * b.y * t, a.z * u + sign * b.z * t,
                      a.w * u + sign * b.w * t};
}

}  // namespace Halvorn
