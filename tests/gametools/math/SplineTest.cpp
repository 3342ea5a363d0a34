/*
 * Tests Spline. AddPoint collects points; Build(step) turns each pair of neighbours into a segment
 * with sample lengths, and GetLength and GetPoint(distance) read only what the last Build made.
 * GetPoint clamps distances into the spline's length and falls back to the first point, or the
 * origin, when there are no segments. Sampling stays between one sample and kMaxSamplesPerSegment
 * for non-finite or degenerate input. CatmullRom is also checked directly against its formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gametools/math/Spline.h"

namespace {

using GameTools::Spline;
using Halvorn::Vector2;

// Tolerance 1e-4 per axis allows for float rounding in the curve sums.
void ExpectNear(const Vector2& actual, const Vector2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(Spline, CatmullRomPassesThroughTheInnerPoints) {
    const Vector2 p[4] = {{-3, 1}, {0, 0}, {4, 2}, {5, 9}};
    ExpectNear(Spline::CatmullRom(p[0], p[1], p[2], p[3], 0.0f), p[1]);
    ExpectNear(Spline::CatmullRom(p[0], p[1], p[2], p[3], 1.0f), p[2]);
    // 0.5 (2 P1 + (P2 - P0) t + (2 P0 - 5 P1 + 4 P2 - P3) t^2 + (-P0 + 3 P1 - 3 P2 + P3) t^3) at 0.5.
    ExpectNear(Spline::CatmullRom(p[0], p[1], p[2], p[3], 0.5f), {2.125f, 0.5f});
}

// With no points every distance gives the origin. With one point no segment is made and every
// distance gives that point.
TEST(Spline, FewerThanTwoPointsGiveTheFirstPointOrOrigin) {
    Spline empty;
    empty.Build(5.0f);
    for (float d : {-3.0f, 0.0f, 7.0f}) ExpectNear(empty.GetPoint(d), {0, 0});

    Spline one;
    one.AddPoint({3, 4});
    one.Build(5.0f);
    EXPECT_TRUE(one.GetSegments().empty());
    for (float d : {-3.0f, 0.0f, 7.0f}) ExpectNear(one.GetPoint(d), {3, 4});
}

// A 12-unit segment sampled at step 5 keeps 3 sample lengths. Distances below 0 give the start,
// and distances past 12 give the end.
TEST(Spline, DistanceAlongAStraightSegmentIsSampledEvenly) {
    Spline spline;
    spline.AddPoint({0, 0});
    spline.AddPoint({12, 0});
    spline.Build(5.0f);
    ASSERT_EQ(spline.GetSegments().size(), 1u);
    EXPECT_EQ(spline.GetSegments()[0].sampleLengths.size(), 3u);
    EXPECT_NEAR(spline.GetLength(), 12.0f, 1e-4f);
    ExpectNear(spline.GetPoint(6.0f), {6, 0});
    ExpectNear(spline.GetPoint(-3.0f), {0, 0});
    ExpectNear(spline.GetPoint(12.0f), {12, 0});
    ExpectNear(spline.GetPoint(100.0f), {12, 0});

    // Adding a point changes nothing until the next build.
    spline.AddPoint({12, 10});
    EXPECT_NEAR(spline.GetLength(), 12.0f, 1e-4f);
    spline.Build(5.0f);
    EXPECT_EQ(spline.GetSegments().size(), 2u);
    EXPECT_GT(spline.GetLength(), 22.0f);
}

// The repeated point makes a zero-length middle segment. A distance of 15 passes over it into the
// third segment, where the curve has bent upward, so x stays near 10 while y has grown past 1.
TEST(Spline, CoincidingPointsArePassedOver) {
    Spline spline;
    for (const Vector2& p : {Vector2{0, 0}, Vector2{10, 0}, Vector2{10, 0}, Vector2{10, 10}}) spline.AddPoint(p);
    spline.Build(5.0f);
    ASSERT_EQ(spline.GetSegments().size(), 3u);
    EXPECT_EQ(spline.GetSegments()[1].length, 0.0f);
    ExpectNear(spline.GetPoint(10.0f), {10, 0});
    const Vector2 beyond = spline.GetPoint(15.0f);
    EXPECT_NEAR(beyond.x, 10.0f, 1.0f);
    EXPECT_GT(beyond.y, 1.0f);
    ExpectNear(spline.GetPoint(spline.GetLength()), {10, 10});
}

// A step that is zero, negative, NaN or infinite, or an end point that is not finite, gives one
// sample. A huge segment or a tiny step is capped at kMaxSamplesPerSegment. The GetPoint calls at
// 545 and 546 only need to return; their results are not checked.
TEST(Spline, SamplingIsBoundedForDegenerateInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Vector2 end;
        float distance;
        std::size_t samples;
    } cases[] = {
        {{12, 0}, 0.0f, 1},
        {{12, 0}, -5.0f, 1},
        {{12, 0}, nan, 1},
        {{12, 0}, inf, 1},
        {{nan, 0}, 5.0f, 1},
        {{inf, 0}, 5.0f, 1},
        {{1e9f, 0}, 5.0f, Spline::kMaxSamplesPerSegment},
        {{12, 0}, 1e-30f, Spline::kMaxSamplesPerSegment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.x << " " << c.distance);
        Spline spline;
        spline.AddPoint({0, 0});
        spline.AddPoint(c.end);
        spline.Build(c.distance);
        ASSERT_EQ(spline.GetSegments().size(), 1u);
        EXPECT_EQ(spline.GetSegments()[0].sampleLengths.size(), c.samples);
        spline.GetPoint(6.0f);
        spline.GetPoint(nan);
    }

    // With one sample the curve is still followed from end to end.
    Spline coarse;
    coarse.AddPoint({0, 0});
    coarse.AddPoint({12, 0});
    coarse.Build(0.0f);
    ExpectNear(coarse.GetPoint(0.0f), {0, 0});
    ExpectNear(coarse.GetPoint(12.0f), {12, 0});
}

}  // namespace
