/*
 * Checks CMatrix34 rotation from a quaternion, column scaling, translation, multiplication and
 * clearing. Each check applies a matrix to points with Apply, which reads m as three rows of four
 * with the translation in the last column.
 */
#include <gtest/gtest.h>

#include <array>

#include "particles/math/CMatrix34.h"
#include "particles/math/CQuaternion.h"

namespace {

using EmberParticles::CMatrix34;
using EmberParticles::CQuaternion;

std::array<float, 3> Apply(const CMatrix34& m, float x, float y, float z) {
    return {m.m[0] * x + m.m[1] * y + m.m[2] * z + m.m[3], m.m[4] * x + m.m[5] * y + m.m[6] * z + m.m[7],
            m.m[8] * x + m.m[9] * y + m.m[10] * z + m.m[11]};
}

void ExpectPoint(const std::array<float, 3>& p, float x, float y, float z) {
    EXPECT_NEAR(p[0], x, 1e-6f);
    EXPECT_NEAR(p[1], y, 1e-6f);
    EXPECT_NEAR(p[2], z, 1e-6f);
}

TEST(CMatrix34, QuaternionTurnsAboutItsAxis) {
    CMatrix34 m;
    // 1.5707963 is a quarter turn; about z it takes x to y and y to -x.
    m.SetRotation(CQuaternion::FromAngleAxis(1.5707963f, 0, 0, 1));
    ExpectPoint(Apply(m, 1, 0, 0), 0, 1, 0);
    ExpectPoint(Apply(m, 0, 1, 0), -1, 0, 0);
    ExpectPoint(Apply(m, 0, 0, 1), 0, 0, 1);

    m.SetRotation(CQuaternion::FromAngleAxis(1.5707963f, 1, 0, 0));
    ExpectPoint(Apply(m, 0, 1, 0), 0, 0, 1);
}

TEST(CMatrix34, ScaleTranslateAndMultiply) {
    CMatrix34 rotate;
    rotate.SetRotation(CQuaternion::FromAngleAxis(1.5707963f, 0, 0, 1));
    const float factors[4] = {2, 3, 4, 1};
    CMatrix34 scale;
    scale.Clear();
    // Clear followed by a unit diagonal gives the identity with zero translation, so ScaleColumns
    // scales only the axes.
    scale.m[0] = scale.m[5] = scale.m[10] = 1;
    scale.ScaleColumns(factors);
    scale.AddTranslation(10, 20, 30);
    // (1, 1, 1) scales to (2, 3, 4), then moves by (10, 20, 30).
    ExpectPoint(Apply(scale, 1, 1, 1), 12, 23, 34);

    // rotate x scale scales and moves first, then turns.
    const CMatrix34 product = CMatrix34::Multiply(rotate, scale);
    // (1, 0, 0) becomes (12, 20, 30) under scale, and the quarter turn then maps (x, y) to (-y,
    // x).
    ExpectPoint(Apply(product, 1, 0, 0), -20, 12, 30);

    // The fourth factor scales the translation column.
    const float half[4] = {1, 1, 1, 0.5f};
    CMatrix34 moved = scale;
    moved.ScaleColumns(half);
    // Halving the fourth column turns (10, 20, 30) into (5, 10, 15).
    ExpectPoint(Apply(moved, 0, 0, 0), 5, 10, 15);

    CMatrix34 cleared = product;
    cleared.Clear();
    for (float v : cleared.m) EXPECT_EQ(v, 0.0f);
}

}  // namespace
