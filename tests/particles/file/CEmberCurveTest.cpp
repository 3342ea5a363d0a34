/*
 * Checks how CEmberCurve and CEmberGradient evaluate their keys, using table-driven cases. Curve
 * and Gradient build the objects from plain key lists. Each case runs under SCOPED_TRACE, so a
 * failed expectation names its case. Every expected value is worked by hand from linear, smooth or
 * repeated interpolation over keys given in increasing time order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "particles/file/CEmberCurve.h"

namespace {

using EmberParticles::CEmberCurve;
using EmberParticles::CEmberCurveKey;
using EmberParticles::CEmberGradient;

// Copies the pairs into CEmberCurveKey records, then hands them to SetKeys with their count and
// the smooth flag. The curve is returned by value, so each case also goes through the curve's copy
// or move.
CEmberCurve Curve(std::vector<std::pair<float, float>> keys, bool smooth = false) {
    std::vector<CEmberCurveKey> made;
    for (auto [time, value] : keys) {
        CEmberCurveKey key;
        key.time = time;
        key.value = value;
        made.push_back(key);
    }
    CEmberCurve curve;
    curve.SetKeys(made.data(), static_cast<std::int32_t>(made.size()), smooth);
    return curve;
}

// Fills the gradient's public fields directly; keyCount has to match the array's length. An empty
// list gives a count of 0 and a zero-length array, which is the "no keys" case.
CEmberGradient Gradient(std::vector<CEmberGradient::Key> keys, std::int32_t repeat) {
    CEmberGradient gradient;
    gradient.keyCount = static_cast<std::int32_t>(keys.size());
    gradient.keys = std::make_unique<CEmberGradient::Key[]>(keys.size());
    std::copy(keys.begin(), keys.end(), gradient.keys.get());
    gradient.repeat = repeat;
    return gradient;
}

// A NaN position cannot be compared against key times, so these cases check that it picks the
// first key instead of interpolating.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(CEmberCurve, EvaluatesKeysLinearlySmoothlyAndHeldBeyondTheEnds) {
    struct Case {
        const char* name;
        CEmberCurve curve;
        float x;
        float expected;
    };
    const CEmberCurve linear = Curve({{0, 0}, {10, 1}});
    const CEmberCurve smooth = Curve({{0, 0}, {1, 1}}, true);
    const CEmberCurve unitStep = Curve({{2, 4}, {3, 6}});
    const CEmberCurve four = Curve({{0, 0}, {1, 10}, {2, 30}, {4, 70}});
    // Worked values: linear 2.5 of 0..10 gives 0.25; smooth at 0.25 gives 3·0.0625 − 2·0.015625 =
    // 0.15625; 2.25 between (2,4) and (3,6) gives 4.5; 3 between (2,30) and (4,70) gives 50.
    // Positions outside the keys hold the nearest end key.
    const Case cases[] = {
        {"one key anywhere", Curve({{5, 3}}), -100.0f, 3.0f},
        {"one key at NaN", Curve({{5, 3}}), kNaN, 3.0f},
        {"linear inside", linear, 2.5f, 0.25f},
        {"linear past the end", linear, 20.0f, 1.0f},
        {"linear before the start", linear, -1.0f, 0.0f},
        {"smooth at a half", smooth, 0.5f, 0.5f},
        {"smooth at a quarter", smooth, 0.25f, 0.15625f},
        {"keys 1.0 apart", unitStep, 2.25f, 4.5f},
        {"fourth key, heap storage", four, 3.0f, 50.0f},
        {"on a key", four, 2.0f, 30.0f},
        {"no keys", CEmberCurve(), 1.0f, 0.0f},
        {"NaN gives the first key", four, kNaN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.curve.Evaluate(c.x), c.expected);
    }
}

// Copy assignment must give the copy its own key storage, because the key pointers differ, and
// keep the smooth flag and the results. The four-key curve is the case the table marks as heap
// storage.
TEST(CEmberCurve, CopiesKeepKeysAndSmoothFlagWhateverTheStorage) {
    const CEmberCurve four = Curve({{0, 0}, {1, 10}, {2, 30}, {4, 70}}, true);
    CEmberCurve copy = Curve({{0, 1}});
    copy = four;
    EXPECT_EQ(copy.GetKeyCount(), 4);
    EXPECT_TRUE(copy.IsSmooth());
    EXPECT_NE(copy.GetKeys(), four.GetKeys());
    EXPECT_FLOAT_EQ(copy.Evaluate(3.0f), four.Evaluate(3.0f));
    // Assigning a two-key temporary over the four-key copy shrinks it to 2 keys; 0.5 then falls
    // halfway between 2 and 4, giving 3.
    copy = Curve({{0, 2}, {1, 4}});
    EXPECT_EQ(copy.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(copy.Evaluate(0.5f), 3.0f);
}

// Each case sets all four channels to one expected value, so one number checks the whole colour.
TEST(CEmberGradient, SweepsRepeatsAndFallsBackWithoutKeys) {
    const CEmberGradient::Key black{0, {0, 0, 0, 0}};
    const CEmberGradient::Key white{1, {1, 1, 1, 1}};
    struct Case {
        const char* name;
        std::vector<CEmberGradient::Key> keys;
        std::int32_t repeat;
        float x;
        float expected;  // every channel
    };
    // With repeat 3 the position is scaled by 3 and only the fraction is used: 0.1 becomes 0.3,
    // and 0.9 becomes 2.7, which gives 0.7. When both keys share time 0.5, 0.9 lies past them and
    // gives the last key's 1.
    const Case cases[] = {
        {"no keys is opaque white", {}, 1, 0.5f, 1.0f},
        {"one key", {{0, {0.25f, 0.25f, 0.25f, 0.25f}}}, 1, 0.7f, 0.25f},
        {"inside", {black, white}, 1, 0.25f, 0.25f},
        {"past the end", {black, white}, 1, 2.0f, 1.0f},
        {"repeat 3, first sweep", {black, white}, 3, 0.1f, 0.3f},
        {"repeat 3, third sweep", {black, white}, 3, 0.9f, 0.7f},
        {"repeat over keys of one time does not repeat", {{0.5f, {0, 0, 0, 0}}, {0.5f, {1, 1, 1, 1}}}, 3, 0.9f, 1.0f},
        {"NaN gives the first key", {black, white}, 3, kNaN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CEmberGradient gradient = Gradient(c.keys, c.repeat);
        // The channels start at -1 so that any channel Evaluate fails to write shows up as a
        // mismatch.
        float colour[4] = {-1, -1, -1, -1};
        gradient.Evaluate(c.x, colour);
        for (float channel : colour) EXPECT_NEAR(channel, c.expected, 1e-5f);
    }
}

}  // namespace
