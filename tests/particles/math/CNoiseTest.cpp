#include <gtest/gtest.h>

#include <cmath>

#include "particles/math/CNoise.h"

namespace {

using EmberParticles::CNoise;

TEST(CNoise, AnEmptyIntervalIsZeroAndTheOrderDoesNotMatter) {
    const float points[] = {-10000.0f, -3.7f, 0.0f, 0.25f, 12.5f, 511.9f};
    for (float a : points) {
        EXPECT_EQ(CNoise::NoiseIntegral(a, a), 0.0f) << a;
        for (float b : points) EXPECT_EQ(CNoise::NoiseIntegral(a, b), CNoise::NoiseIntegral(b, a)) << a << " " << b;
    }
}

TEST(CNoise, AWholeCellIntegratesTo015TimesTheGradientDifference) {
    for (int cell : {0, 1, 7, 511, 512, 10000, 10511, 10512}) {
        const float g0 = CNoise::Gradient(cell), g1 = CNoise::Gradient(cell + 1);
        EXPECT_NEAR(CNoise::NoiseIntegral(cell - 10000.0f, cell + 1 - 10000.0f), 0.15f * (g0 - g1), 1e-6f) << cell;
    }
    // The table repeats every 512 cells, and its gradients lie in [-1, 1) in steps of 1/512.
    for (int cell = 0; cell < 600; ++cell) {
        const float g = CNoise::Gradient(cell);
        EXPECT_EQ(g, CNoise::Gradient(cell + 512));
        EXPECT_GE(g, -1.0f);
        EXPECT_LT(g, 1.0f);
        EXPECT_EQ(g * 512.0f, std::floor(g * 512.0f));
    }
}

TEST(CNoise, SplitIntervalsAddUpToTheWhole) {
    struct Case {
        float a, mid, b;
    };
    const Case cases[] = {
        {-9999.75f, -9999.5f, -9999.25f},  // inside one cell
        {0.1f, 0.6f, 1.3f},                // across one cell boundary
        {-2.3f, 0.5f, 4.8f},               // across several whole cells
        {3.0f, 3.5f, 4.0f},                // cell boundaries at both ends
        {-0.5f, 500.0f, 1030.25f},         // a span longer than the table
    };
    for (const Case& c : cases) {
        const float whole = CNoise::NoiseIntegral(c.a, c.b);
        const float parts = CNoise::NoiseIntegral(c.a, c.mid) + CNoise::NoiseIntegral(c.mid, c.b);
        EXPECT_NEAR(whole, parts, 1e-3f) << c.a << " " << c.b;
    }
    // Noise is zero at every integer, so one cell's integral is all its inner parts.
    EXPECT_NEAR(
        CNoise::NoiseIntegral(1.0f, 2.0f),
        CNoise::NoiseIntegral(1.0f, 1.25f) + CNoise::NoiseIntegral(1.25f, 1.75f) + CNoise::NoiseIntegral(1.75f, 2.0f),
        1e-6f);
}

TEST(CNoise, AnUndefinedTimeGivesAnUndefinedIntegral) {
    EXPECT_TRUE(std::isnan(CNoise::NoiseIntegral(NAN, 1.0f)));
    EXPECT_TRUE(std::isnan(CNoise::NoiseIntegral(0.0f, INFINITY)));
}

}  // namespace
