/*
 * Checks the core maths types: the tolerance used in equality, vector arithmetic and SetLength,
 * and Matrix4 products, transforms and inversion. It also covers rectangle overlap and
 * intersection, bounding box placement under a transform and interpolation, plane normalisation,
 * and the scalar and Bézier helpers. Matrices are built from sixteen values in reading order, and
 * Vector3::Transform adds the fourth value of each of the first three rows as the translation, as
 * the worked sample point shows. Bounding boxes keep a local min and max, and Update(true) turns
 * these into world extents through transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Plane.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace {

using namespace Halvorn;

// NaN compares equal to nothing, so it must make != true and Equals false.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares each component within 1e-5, which leaves room for rounding in products and inverses.
void ExpectVector(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

Matrix4 FromRows(std::initializer_list<float> values) {
    Matrix4 m;
    int i = 0;
    // Values go into m in the order given, row by row as written.
    for (float v : values) m.m[i++] = v;
    return m;
}

// A rotation about z by 90 degrees, then a scale and a translation: invertible and not symmetric.
Matrix4 SampleTransform() { return FromRows({0, -2, 0, 1, 3, 0, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1}); }

TEST(MathTypes, ToleranceIsExclusiveForVectorsAndColoursInclusiveForMatrices) {
    struct Case {
        float delta;
        bool vectorsDiffer;
        bool matricesEqual;
    };
    const Case cases[] = {
        {0.0f, false, true},    {0.00005f, false, true}, {0.0001f, true, true},  // exactly the tolerance
        {0.0002f, true, false}, {kNaN, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((Vector2{0, c.delta} != Vector2{0, 0}), c.vectorsDiffer) << c.delta;
        EXPECT_EQ((Vector2{c.delta, 0} != Vector2{0, 0}), c.vectorsDiffer) << c.delta;
        EXPECT_EQ((Color{1, 1, 1, c.delta} != Color{1, 1, 1, 0}), c.vectorsDiffer) << c.delta;
        EXPECT_EQ((Color{c.delta, 0, 0, 0} != Color{0, 0, 0, 0}), c.vectorsDiffer) << c.delta;
        Matrix4 a = Matrix4::Translation({1, 2, 3});
        const Matrix4 b = a;
        // Changes a single element so that Equals sees one differing entry; both call orders are
        // checked because equality must hold both ways.
        a.m[14] += c.delta;
        EXPECT_EQ(a.Equals(b), c.matricesEqual) << c.delta;
        EXPECT_EQ(b.Equals(a), c.matricesEqual) << c.delta;
    }
}

TEST(MathTypes, VectorOperations) {
    EXPECT_FLOAT_EQ((Vector2{3, 4}).Length(), 5.0f);
    // Worked: at 0.25 the result is 0 + 0.25 * 10 = 2.5 and 10 + 0.25 * 10 = 12.5.
    const Vector2 mid = Lerp(Vector2{0, 10}, Vector2{10, 20}, 0.25f);
    EXPECT_FLOAT_EQ(mid.x, 2.5f);
    EXPECT_FLOAT_EQ(mid.y, 12.5f);

    ExpectVector(Vector3{1, 2, 3} + Vector3{4, 5, 6}, {5, 7, 9}, "sum");
    ExpectVector(Vector3{1, 2, 3} - Vector3{4, 5, 6}, {-3, -3, -3}, "difference");
    ExpectVector(Vector3::Scale({1, -2, 3}, 2), {2, -4, 6}, "scale");
    ExpectVector(Vector3::Lerp({0, 0, 0}, {10, -10, 4}, 0.5f), {5, -5, 2}, "lerp");
    const Vector3 b{7, 8, 9};
    ExpectVector(Vector3::Lerp({1, 2, 3}, b, 1.0f), b, "lerp at 1");
}

TEST(MathTypes, SetLengthScalesToAnyLengthOrLeavesShortVectorsAlone) {
    struct Case {
        Vector3 start;
        float length;
        Vector3 expected;
    };
    // Worked: (3,4,0) has length 5, so a length of 10 doubles it to (6,8,0), and -5 scales it by
    // -1. Zero or too-short vectors are left unchanged rather than divided by a near-zero length.
    const Case cases[] = {
        {{3, 4, 0}, 10, {6, 8, 0}},
        {{0, 0, -2}, 0.5f, {0, 0, -0.5f}},
        {{1, 0, 0}, 20000, {20000, 0, 0}},           // far longer than it was
        {{0, 6, 8}, 0.001f, {0, 0.0006f, 0.0008f}},  // far shorter than it was
        {{3, 4, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, 5, {0, 0, 0}},          // no direction to keep
        {{0, 0, 0}, 0, {0, 0, 0}},          // must not turn into NaN
        {{1e-6f, 0, 0}, 1, {1e-6f, 0, 0}},  // too short to have a direction
        {{3, 4, 0}, -5, {-3, -4, 0}},       // a negative length flips the direction
    };
    for (const Case& c : cases) {
        Vector3 v = c.start;
        v.SetLength(c.length);
        ExpectVector(v, c.expected, "SetLength");
    }
    // A unit vector stretched far out must land on the exact length, without drift from rounding.
    Vector3 unit{0, 1, 0};
    unit.SetLength(20000);
    EXPECT_FLOAT_EQ(std::sqrt(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z), 20000.0f);
}

TEST(MathTypes, TransformAndProductsApplyTheRightHandMatrixFirst) {
    const Matrix4 t = Matrix4::Translation({5, 0, 0});
    const Matrix4 s = FromRows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1});
    const Vector3 p{1, 1, 1};
    // Scale then move, and move then scale.
    ExpectVector(Vector3::Transform(p, Matrix4::Multiply(t, s)), {7, 2, 2}, "t*s");
    ExpectVector(Vector3::Transform(p, Matrix4::Multiply(s, t)), {12, 2, 2}, "s*t");
    // Worked: x = -2 * 1 + 1 = -1, y = 3 * 1 + 2 = 5, z = 4 * 1 + 3 = 7.
    ExpectVector(Vector3::Transform(p, SampleTransform()), {-1, 5, 7}, "sample");

    // A translation by zero is the identity matrix.
    const Matrix4 identity = Matrix4::Translation({});
    EXPECT_TRUE(Matrix4::Multiply(identity, SampleTransform()).Equals(SampleTransform()));
    EXPECT_TRUE(Matrix4::Multiply(SampleTransform(), identity).Equals(SampleTransform()));
}

TEST(MathTypes, InvertGivesTheInverse) {
    Matrix4 inverse = Matrix4::Translation({1.5f, -2, 3});
    inverse.Invert();
    EXPECT_TRUE(inverse.Equals(Matrix4::Translation({-1.5f, 2, -3})));

    const Matrix4 samples[] = {
        SampleTransform(),
        FromRows({4, 7, 2, 3, 0, 5, 1, 0, 1, 0, 6, 2, 2, 1, 0, 8}),  // full row 4, non-zero everywhere
        FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}),  // permutation: zero first element
    };
    const Matrix4 identity = Matrix4::Translation({});
    // The product in both orders must give the identity within Equals' tolerance.
    for (const Matrix4& m : samples) {
        Matrix4 inv = m;
        inv.Invert();
        EXPECT_TRUE(Matrix4::Multiply(m, inv).Equals(identity));
        EXPECT_TRUE(Matrix4::Multiply(inv, m).Equals(identity));
    }
    Matrix4 sample = SampleTransform();
    sample.Invert();
    // The inverse undoes the sample: the worked point (-1,5,7) maps back to (1,1,1).
    ExpectVector(Vector3::Transform({-1, 5, 7}, sample), {1, 1, 1}, "round trip");
}

TEST(MathTypes, RectangleOverlapAndIntersection) {
    struct Case {
        Rect<int> a, b;
        bool overlap;
        int x0, y0, x1, y1;
    };
    // Rect<int> takes x0, y0, x1, y1. Edges that touch count as overlapping, and when there is no
    // overlap the intersection is all zeros.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, 5, 5, 10, 10},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, true, 2, 3, 4, 5},        // one inside the other
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, 10, 0, 10, 10},  // touching edges
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, 0, 0, 0, 0},
        {{0, 0, 10, 10}, {0, -30, 10, -1}, false, 0, 0, 0, 0},
        {{-20, -20, -10, -10}, {-15, -12, 5, 5}, true, -15, -12, -10, -10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap) << c.b.x0;
        const Rect<int> r = RectIntersection(c.a, c.b);
        EXPECT_EQ(r.x0, c.x0);
        EXPECT_EQ(r.y0, c.y0);
        EXPECT_EQ(r.x1, c.x1);
        EXPECT_EQ(r.y1, c.y1);
        // Besides its corners, a rect keeps width, height, half sizes and centre as floats; for
        // example (5,5)-(10,10) has width 5 and centre 7.5.
        EXPECT_FLOAT_EQ(r.width, static_cast<float>(c.x1 - c.x0));
        EXPECT_FLOAT_EQ(r.height, static_cast<float>(c.y1 - c.y0));
        EXPECT_FLOAT_EQ(r.halfWidth, r.width * 0.5f);
        EXPECT_FLOAT_EQ(r.centreX, static_cast<float>(c.x0) + r.halfWidth);
        EXPECT_FLOAT_EQ(r.centreY, static_cast<float>(c.y0) + r.halfHeight);
    }

    // Float corners, kept in the order given.
    const Rect<float> f = Rect<float>::FromCorners({-2, 1}, {2, 4});
    EXPECT_FLOAT_EQ(f.centreX, 0.0f);
    EXPECT_FLOAT_EQ(f.centreY, 2.5f);
    EXPECT_FLOAT_EQ(f.halfHeight, 1.5f);
    const Rect<float> flipped = Rect<float>::FromCorners({2, 4}, {-2, 1});
    // Corners are not reordered, so a reversed pair gives a negative width.
    EXPECT_FLOAT_EQ(flipped.width, -4.0f);
    // Mixed instances compare through the derived floats.
    EXPECT_TRUE(RectsOverlap(f, Rect<int>(2, 4, 3, 5)));
    EXPECT_FALSE(RectsOverlap(f, Rect<int>(3, 4, 5, 5)));
}

TEST(MathTypes, BoundingBoxPlacement) {
    // Half extents of (1,1,1) give a radius equal to their length, √3, and both matrices start as
    // the identity.
    BoundingBox box({-1, -1, -1}, {1, 1, 1});
    ExpectVector(box.centre, {0, 0, 0}, "centre");
    ExpectVector(box.halfExtents, {1, 1, 1}, "half extents");
    EXPECT_FLOAT_EQ(box.radius, std::sqrt(3.0f));
    EXPECT_TRUE(box.transform.Equals(Matrix4::Translation({})));
    EXPECT_TRUE(box.secondTransform.Equals(Matrix4::Translation({})));

    box.transform = Matrix4::Translation({5, 0, 0});
    // Update(true) runs the corners through transform into worldMin and worldMax, and the centre
    // moves with them.
    box.Update(true);
    ExpectVector(box.worldMin, {4, -1, -1}, "placed min");
    ExpectVector(box.worldMax, {6, 1, 1}, "placed max");
    ExpectVector(box.centre, {5, 0, 0}, "placed centre");
    EXPECT_TRUE(box.Contains2D(4, 1));  // the edges belong to the box
    EXPECT_TRUE(box.Contains2D(6, -1));
    EXPECT_FALSE(box.Contains2D(3.99f, 0));
    EXPECT_FALSE(box.Contains2D(5, 1.01f));

    // A rotation gives the axis-aligned extremes of all eight corners.
    BoundingBox rotated({0, 0, 0}, {1, 2, 3});
    rotated.transform = SampleTransform();
    rotated.Update(true);
    // Worked with the sample: x' = -2y + 1 over y from 0 to 2 gives -3 to 1, y' = 3x + 2 over x
    // from 0 to 1 gives 2 to 5, and z' = 4z + 3 over z from 0 to 3 gives 3 to 15.
    ExpectVector(rotated.worldMin, {-3, 2, 3}, "rotated min");
    ExpectVector(rotated.worldMax, {1, 5, 15}, "rotated max");

    // Copies carry everything, the placement included.
    const BoundingBox copy = rotated;
    EXPECT_TRUE(copy.transform.Equals(rotated.transform));
    ExpectVector(copy.worldMax, rotated.worldMax, "copy");

    // Unplacing resets the matrices.
    rotated.secondTransform = SampleTransform();
    // Update(false) sets both matrices back to the identity and the world extents back to the
    // local box.
    rotated.Update(false);
    EXPECT_TRUE(rotated.transform.Equals(Matrix4::Translation({})));
    EXPECT_TRUE(rotated.secondTransform.Equals(Matrix4::Translation({})));
    ExpectVector(rotated.worldMax, {1, 2, 3}, "unplaced");
}

TEST(MathTypes, PlacedBoxKeepsTheStartValuesBeyondTheirRange) {
    BoundingBox far({0, 0, 0}, {1, 1, 1});
    // The search for the world extremes starts from 100000 and -100000 and moves only when a
    // corner lies further out. A box wholly beyond those values therefore keeps the start value on
    // that side.
    far.transform = Matrix4::Translation({200000, -300000, 0});
    far.Update(true);
    EXPECT_FLOAT_EQ(far.worldMin.x, 100000.0f);  // every corner above 100000
    EXPECT_FLOAT_EQ(far.worldMax.x, 200001.0f);
    EXPECT_FLOAT_EQ(far.worldMin.y, -300000.0f);
    EXPECT_FLOAT_EQ(far.worldMax.y, -100000.0f);  // every corner below -100000
}

TEST(MathTypes, BoundingBoxLerpReproducesTheEnds) {
    const BoundingBox from({-1, -2, -3}, {1, 2, 3});
    BoundingBox to({10, 10, 10}, {12, 20, 11});
    to.transform = Matrix4::Translation({1, 0, 0});
    to.Update(true);
    // Lerp blends from's extents with to's placed extents, so at 1 the min is to's min moved by
    // (1,0,0).
    const BoundingBox at0 = BoundingBox::Lerp(from, to, 0);
    const BoundingBox at1 = BoundingBox::Lerp(from, to, 1);
    const BoundingBox half = BoundingBox::Lerp(from, to, 0.5f);
    ExpectVector(at0.min, from.min, "t=0 min");
    ExpectVector(at0.max, from.max, "t=0 max");
    ExpectVector(at1.min, {11, 10, 10}, "t=1 min");
    ExpectVector(at1.max, {13, 20, 11}, "t=1 max");
    // Worked: from's centre is (0,0,0) and to's placed centre is (12,15,10.5), so halfway is
    // (6,7.5,5.25).
    ExpectVector(half.centre, {6, 7.5f, 5.25f}, "t=0.5 centre");
    // The interpolated box is unplaced, with the identity as its transform.
    EXPECT_TRUE(at1.transform.Equals(Matrix4::Translation({})));
}

TEST(MathTypes, PlaneNormalize) {
    Plane plane;
    EXPECT_EQ(plane.a, 0.0f);
    plane.a = 0;
    plane.b = 3;
    plane.c = 4;
    plane.d = 10;
    // (0,3,4) has length 5, so every term, d included, is divided by 5 to give 0.6, 0.8 and 2.
    plane.Normalize();
    EXPECT_FLOAT_EQ(plane.b, 0.6f);
    EXPECT_FLOAT_EQ(plane.c, 0.8f);
    EXPECT_FLOAT_EQ(plane.d, 2.0f);

    Plane tiny;
    tiny.a = 0.00005f;
    tiny.d = 7;
    tiny.Normalize();
    // A normal this short is left as it was rather than divided by its near-zero length.
    EXPECT_EQ(tiny.a, 0.00005f);
    EXPECT_EQ(tiny.d, 7.0f);
}

TEST(MathTypes, ScalarAndCurveFunctions) {
    const float clamps[][2] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}};
    // Exact comparison, since clamping must return the bound itself and not a rounded value.
    for (const auto& c : clamps) EXPECT_EQ(Clamp01(c[0]), c[1]) << c[0];

    const Vector2 p0{0, 0}, p1{1, 2}, p2{2, 0};
    struct Case {
        float t;
        Vector2 expected;
    };
    const Case cases[] = {{0, {0, 0}}, {0.5f, {1, 1}}, {1, {2, 0}}, {0.25f, {0.5f, 0.75f}}};
    for (const Case& c : cases) {
        // Worked at 0.25: the weights 0.5625, 0.375 and 0.0625 give 0.375 * (1,2) + 0.0625 * (2,0)
        // = (0.5, 0.75).
        const Vector2 v = QuadraticBezier(p0, p1, p2, c.t);
        // Vector2's != uses the tolerance, so EXPECT_FALSE on it acts as a near-equality check.
        EXPECT_FALSE(v != c.expected) << c.t << ": " << v.x << ", " << v.y;
    }
}

}  // namespace
