// A 3 x 4 affine matrix in rows (r00 r01 r02 t0, r10 r11 r12 t1, r20 r21 r22 t2); the last row
// (0, 0, 0, 1) is implicit. The array is what the device receives.
#pragma once

namespace EmberParticles {

struct CQuaternion;

struct CMatrix34 {
    float m[12];

    void Clear();
    // The rotation of a unit quaternion, with no translation.
    void SetRotation(const CQuaternion& q);
    // Multiplies column j of every row by factors[j]; the fourth factor scales the translation.
    void ScaleColumns(const float factors[4]);
    void AddTranslation(float x, float y, float z);

    // a x b: b's transform applied first, then a's.
    static CMatrix34 Multiply(const CMatrix34& a, const CMatrix34& b);
};

}  // namespace EmberParticles
