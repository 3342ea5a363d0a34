#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/math/Random.h"

namespace {

using namespace Halvorn;

// Each test seeds the state itself: the generator is one process-wide sequence.
class Random : public ::testing::Test {
protected:
    void SetUp() override { randomSeed = 1235; }
};

TEST_F(Random, SequenceFromTheEngineSeed) {
    struct Draw {
        std::uint32_t state;
        std::uint32_t value;
    };
    const Draw draws[] = {
        {3069592598u, 14070}, {1278684285u, 19511}, {1865089976u, 28459},
        {1645310903u, 25105}, {2018229674u, 30795}, {192106753u, 2931},
    };
    for (const Draw& d : draws) {
        const std::uint32_t before = randomSeed;
        EXPECT_EQ(RandomInt(32768), d.value);
        EXPECT_EQ(randomSeed, d.state);
        // The unit form of the same draw.
        randomSeed = before;
        EXPECT_EQ(RandomFloat(), static_cast<float>(d.value) / 32767.0f);
        EXPECT_EQ(randomSeed, d.state);
    }
}

TEST_F(Random, EveryFormStepsTheSharedStateOnce) {
    // The value depends only on how many draws came before, whichever functions made them.
    RandomFloatRange(-5, 5);
    RandomIntRange(5, 5);
    RandomFloatAround(0, 1);
    RandomInt(0);
    RandomIntRange(9, 3);
    EXPECT_EQ(randomSeed, 2018229674u);  // the fifth state after the seed
    EXPECT_EQ(RandomInt(1000), 2931u % 1000u);
}

TEST_F(Random, RangesAndScaling) {
    // First value after the seed: v = 14070.
    const float unit = 14070.0f / 32767.0f;
    struct Case {
        const char* name;
        float (*draw)();
        float expected;
    };
    const Case cases[] = {
        {"range", [] { return RandomFloatRange(2, 4); }, 2.0f + 2.0f * unit},
        {"reversed range", [] { return RandomFloatRange(4, 2); }, 4.0f - 2.0f * unit},
        {"around", [] { return RandomFloatAround(10, 3); }, (unit * 2.0f - 1.0f) * 3.0f + 10.0f},
        {"int range", [] { return static_cast<float>(RandomIntRange(100, 109)); }, 100.0f + 14070 % 10},
        {"int range of one", [] { return static_cast<float>(RandomIntRange(5, 5)); }, 5.0f},
        {"int", [] { return static_cast<float>(RandomInt(7)); }, static_cast<float>(14070 % 7)},
    };
    for (const Case& c : cases) {
        randomSeed = 1235;
        EXPECT_FLOAT_EQ(c.draw(), c.expected) << c.name;
        EXPECT_EQ(randomSeed, 3069592598u) << c.name;
    }
}

TEST_F(Random, UnitValueReachesBothEnds) {
    // States whose next draw gives 0 and 32767: solve x * 1664525 + 1013904223 = target.
    // 1664525 * 4276115653 = 1 (mod 2^32).
    auto stateBefore = [](std::uint32_t target) { return (target - 1013904223u) * 4276115653u; };
    randomSeed = stateBefore(0x7FFFu << 16);
    EXPECT_EQ(RandomFloat(), 1.0f);
    randomSeed = stateBefore(0xFFFFu);  // bits 16 to 30 clear
    EXPECT_EQ(RandomFloat(), 0.0f);
    randomSeed = stateBefore(0x7FFFu << 16);
    EXPECT_EQ(RandomFloatAround(1, 2), 3.0f);
}

TEST_F(Random, DegenerateLimitsGiveTheLowEnd) {
    // These used to divide by zero.
    EXPECT_EQ(RandomInt(0), 0u);
    EXPECT_EQ(RandomIntRange(10, 3), 10u);
    // The full 32-bit range: the span wraps to 0 and every drawn value fits.
    randomSeed = 1235;
    EXPECT_EQ(RandomIntRange(0, 0xFFFFFFFFu), 14070u);
    randomSeed = 1235;
    EXPECT_EQ(RandomIntRange(1, 0), 1u);
}

}  // namespace
