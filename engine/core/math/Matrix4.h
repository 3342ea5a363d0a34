// A 4 x 4 transform, 16 floats row after row. Points are column vectors, so the translation sits
// in elements 3, 7 and 11 and a product A * B applies B first. The render system hands the
// transpose to the device.
#pragma once

namespace Halvorn {

struct Vector3;

struct Matrix4 {
    float m[16] = {};

    static Matrix4 Identity();
    // The identity moved by t (the identity itself for a zero t).
    static Matrix4 Translation(const Vector3& t);
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

    // The general inverse by cofactors. Callers pass invertible matrices; a singular one gives
    // infinities or NaN.
    void Invert();

    // Equal when no element is off by more than the tolerance (inclusive, unlike the vectors).
    bool Equals(const Matrix4& other) const;
};

}  // namespace Halvorn
