/*
 * Checks two generators. The linear congruential one must give five fixed outputs from seed 1. The
 * multi-word generator is checked three ways: its seeded state words and first draw against the
 * arithmetic written out in the tests, its repeatability after reseeding, and the ranges of its
 * scaled draws. The shared Instance is reseeded to 7 here, which changes its state for anything
 * else that draws from it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "particles/math/CLcgRandom.h"
#include "particles/math/CRandom.h"

namespace {

using EmberParticles::CLcgRandom;
using EmberParticles::CRandom;

TEST(CLcgRandom, GivesTheWindowsSequence) {
    CLcgRandom random(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(random.Next(), value);
}

TEST(CRandom, SeedingFillsTheStateFromTheSeed) {
    CRandom random(0);
    EXPECT_EQ(random.GetWord(0), 0xEE720B4Cu);
    // The second word comes from the rotated seed: rotr(0, 7) + 1734929173.
    const std::uint32_t s = 1734929173u;
    EXPECT_EQ(random.GetWord(1), (s - 97832771u) ^ (s + 341392369u));
}

TEST(CRandom, FirstDrawFollowsTheMixingSteps) {
    CRandom random(0);
    const std::uint32_t a = random.GetWord(0), b = random.GetWord(1);
    // All terms are std::uint32_t, so the shifts drop high bits and the sum and product wrap
    // modulo 2^32, as the generator's own arithmetic must.
    const std::uint32_t x = ((a + b) << 7) ^ (b >> 7);
    EXPECT_EQ(random.NextU32(), b + x * 371u - 1260060265u);
}

TEST(CRandom, ASeededGeneratorRepeatsItsSequence) {
    // second starts from another seed, so matching first shows that Seed(12345) replaces the whole
    // state.
    CRandom first(12345), second(99);
    second.Seed(12345);
    std::vector<std::uint32_t> drawn;
    // Long enough for the positions to wrap around the 17 words several times.
    for (int i = 0; i < 1000; ++i) {
        drawn.push_back(first.NextU32());
        EXPECT_EQ(second.NextU32(), drawn.back());
    }
    // After 1000 draws, reseeding must restart the very same sequence, so Seed has to reset the
    // word positions as well as the words.
    first.Seed(12345);
    for (std::uint32_t value : drawn) EXPECT_EQ(first.NextU32(), value);
}

TEST(CRandom, ScaledFormsStayInTheirRanges) {
    // Instance returns one shared generator, and seeding it makes the 2000 draws the same on every
    // run.
    CRandom& random = CRandom::Instance();
    EXPECT_EQ(&random, &CRandom::Instance());
    random.Seed(7);
    for (int i = 0; i < 2000; ++i) {
        const double unit = random.NextUnit();
        EXPECT_GE(unit, 0.0);
        EXPECT_LE(unit, 1.0);
        const double s = random.NextSigned();
        EXPECT_GE(s, -1.0);
        EXPECT_LE(s, 1.0);
        const double angle = random.NextAngle();
        EXPECT_GE(angle, 0.0);
        EXPECT_LE(angle, 6.283185307179586);
    }
    // The largest draw maps to exactly 1.
    EXPECT_EQ(0xFFFFFFFFu * 2.3283064370807974e-10, 1.0);
}

}  // namespace
