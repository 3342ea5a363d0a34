/*
 * Tests how the comment manager picks one text at random among the variants under a key. Each
 * GetRandomText call takes one step of the engine's seed sequence and picks the variant at the
 * step's value modulo the variant count, in the order listed here. HasRandomTexts only checks and
 * takes no step. The seed is a shared variable, so SetUp saves it and TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/math/Random.h"
#include "questengine/comments/CommentManager.h"
#include "tests/questengine/TextsFixture.h"
#include "tests/support/TestStrings.h"

namespace {

using QuestEngine::CommentManager;

// The engine's sequence written out: the state after one step, and the value that step gives.
std::uint32_t Step(std::uint32_t state) { return state * 1664525u + 1013904223u; }
// For example, seed 7 steps to 1025555898, whose value is 15648; 15648 % 3 is 0, so the first pick
// from seed 7 is "It is locked.".
std::uint32_t Value(std::uint32_t state) { return (state >> 16) & 0x7FFFu; }

class CommentManagerTest : public QuestEngineTest::TextsFixture {
protected:
    void SetUp() override {
        TextsFixture::SetUp();
        // The variants of a key are the texts one level below it, after a slash:
        // "comments/doorway" shares the prefix "comments/door" but is not one of door's three
        // variants.
        m_texts->texts = {{"comments/door/locked", L"It is locked."},
                          {"comments/door/stuck", L"It will not move."},
                          {"comments/door/tight", L"Shut tight."},
                          {"comments/doorway", L"Not a variant of door."},
                          {"comments/wrong/only", L"That does not fit."}};
        m_savedSeed = Halvorn::randomSeed;
    }
    void TearDown() override {
        Halvorn::randomSeed = m_savedSeed;
        TextsFixture::TearDown();
    }

    std::uint32_t m_savedSeed = 0;
};

TEST_F(CommentManagerTest, TwoPicksUseTwoConsecutiveStates) {
    const CommentManager comments(m_texts.get());
    const std::wstring variants[] = {L"It is locked.", L"It will not move.", L"Shut tight."};
    // 0xFFFFFFFF makes the step wrap around in 32-bit arithmetic.
    for (const std::uint32_t seed : {1235u, 7u, 0xFFFFFFFFu}) {
        Halvorn::randomSeed = seed;
        const std::uint32_t first = Step(seed);
        const std::uint32_t second = Step(first);
        EXPECT_EQ(comments.GetRandomText("comments/door"), variants[Value(first) % 3]) << seed;
        // A trailing slash on the key finds the same three variants.
        EXPECT_EQ(comments.GetRandomText("comments/door/"), variants[Value(second) % 3]) << seed;
        EXPECT_EQ(Halvorn::randomSeed, second) << seed;
    }
}

TEST_F(CommentManagerTest, ASingleVariantIsAlwaysChosenAndStillTakesAStep) {
    const CommentManager comments(m_texts.get());
    Halvorn::randomSeed = 99;
    for (int i = 0; i < 3; ++i) {
        // Even with one variant the seed takes its step.
        const std::uint32_t next = Step(Halvorn::randomSeed);
        EXPECT_EQ(comments.GetRandomText("comments/wrong"), L"That does not fit.");
        EXPECT_EQ(Halvorn::randomSeed, next);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CommentManagerTest, AKeyWithoutTextsHasNoneAndPickingFromItIsFatal) {
    const CommentManager comments(m_texts.get());
    Halvorn::randomSeed = 5;
    EXPECT_TRUE(comments.HasRandomTexts("comments/door"));
    EXPECT_FALSE(comments.HasRandomTexts("comments/window"));
    // A full text key has no texts under it, so it has no variants.
    EXPECT_FALSE(comments.HasRandomTexts("comments/door/locked"));
    EXPECT_FALSE(comments.HasRandomTexts(""));
    EXPECT_EQ(Halvorn::randomSeed, 5u) << "asking takes no step";
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { comments.GetRandomText("comments/window"); }),
              L"Can't find random texts at 'comments/window'!");
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { comments.GetRandomText(""); }),
              L"Can't find random texts at ''!");
}

}  // namespace
