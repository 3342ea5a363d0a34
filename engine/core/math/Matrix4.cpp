/*
 * Works on a 4 x 4 matrix stored as 16 floats row after row: the identity, a translation, the
 * product, the inverse and comparison within the shared tolerance. Minor and Cofactor exist only
 * for Invert, which builds the adjugate from them and then takes the determinant from that same
 * adjugate before dividing.
 */
#include "engine/core/math/Matrix4.h"

#include <cmath>

#include "engine/core/math/MathTolerance.h"
#include "engine/core/math/Vector3.h"

namespace Halvorn {

namespace {

// Determinant of the 3 x 3 matrix left when row `row` and column `col` are struck out.
float Minor(const float* m, int row, int col) {
    // The nine remaining elements are gathered row by row, so e holds the 3 x 3 minor row-major
    // and the return line expands it along its first row.
    float e[9];
    int n = 0;
    for (int r = 0; r < 4; ++r) {
        if (r == row) continue;
        for (int c = 0; c < 4; ++c) {
            if (c != col) e[n++] = m[r * 4 + c];
        }
    }
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) + e[2] * (e[3] * e[7] - e[4] * e[6]);
}

float Cofactor(const float* m, int row, int col) {
    const float minor = Minor(m, row, col);
    // Checkerboard sign: (0,0) keeps the minor, (0,1) negates it, (1,1) keeps it again.
    return (row + col) % 2 == 0 ? minor : -minor;
}

}  // namespace

Matrix4 Matrix4::Identity() {
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4 Matrix4::Translation(const Vector3& t) {
    Matrix4 r = Identity();
    r.m[3] = t.x;
    r.m[7] = t.y;
    r.m[11] = t.z;
    return r;
}

Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    }
    return r;
}

void Matrix4::Invert() {
    float adjugate[16];
    for (int row = 0; row < 4; ++row) {
        // Storing the cofactor of (row, col) at col * 4 + row builds the adjugate, the transposed
        // cofactor matrix, with no separate transpose step.
        for (int col = 0; col < 4; ++col) adjugate[col * 4 + row] = Cofactor(m, row, col);
    }
    // Expansion along the first column: its cofactors are the adjugate's first row.
    const float determinant = m[0] * adjugate[0] + m[4] * adjugate[1] + m[8] * adjugate[2] + m[12] * adjugate[3];
    const float scale = 1.0f / determinant;
    for (int i = 0; i < 16; ++i) m[i] = adjugate[i] * scale;
}

bool Matrix4::Equals(const Matrix4& other) const {
    for (int i = 0; i < 16; ++i) {
        // Written as "not within" so that a NaN element makes the matrices unequal.
        if (!(std::fabs(m[i] - other.m[i]) <= kMathTolerance)) return false;
    }
    return true;
}

}  // namespace Halvorn
