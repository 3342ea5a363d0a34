/*
 * Builds and combines the 3 x 4 affine matrices of the header, whose array is row-major with the
 * translation in elements 3, 7 and 11. SetRotation writes the rotation and zeroes the translation.
 * ScaleColumns and AddTranslation change a matrix in place. Multiply composes two matrices as if
 * each had the implicit last row (0, 0, 0, 1).
 */
#include "particles/math/CMatrix34.h"

#include "particles/math/CQuaternion.h"

namespace EmberParticles {

void CMatrix34::Clear() {
    for (float& v : m) v = 0.0f;
}

// Nothing here normalises q, so the result is a pure rotation only for a unit quaternion.
void CMatrix34::SetRotation(const CQuaternion& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y - w * z);
    m[2] = 2 * (x * z + w * y);
    m[3] = 0;
    m[4] = 2 * (x * y + w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z - w * x);
    m[7] = 0;
    m[8] = 2 * (x * z - w * y);
    m[9] = 2 * (y * z + w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    m[11] = 0;
}

void CMatrix34::ScaleColumns(const float factors[4]) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) m[row * 4 + column] *= factors[column];
}

void CMatrix34::AddTranslation(float x, float y, float z) {
    m[3] += x;
    m[7] += y;
    m[11] += z;
}

CMatrix34 CMatrix34::Multiply(const CMatrix34& a, const CMatrix34& b) {
    CMatrix34 product;
    for (int row = 0; row < 3; ++row) {
        const float* r = a.m + row * 4;
        for (int column = 0; column < 4; ++column) {
            // This is a's row times b's column. b's implicit fourth row (0, 0, 0, 1) adds nothing
            // to columns 0 to 2 and adds a's own translation r[3] to column 3.
            float v = r[0] * b.m[column] + r[1] * b.m[4 + column] + r[2] * b.m[8 + column];
            if (column == 3) v += r[3];
            product.m[row * 4 + column] = v;
        }
    }
    return product;
}

}  // namespace EmberParticles
