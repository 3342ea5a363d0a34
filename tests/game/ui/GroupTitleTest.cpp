/*
 * Tests the two kinds of hidden-object group entry: GroupTitle, a text label with a pulse and a
 * cross-out stroke, and GroupTitleImage, a silhouette picture fitted into its box. Each test
 * builds an entry over a fixture group at kPlace with kSize. It drives the entry with UiFrame or
 * Step followed by Update, then reads the entry's state, colour, window and label fields directly.
 * The cases cover the pulse stages after a find, the one-time stroke and sound on completion,
 * colour choice by condition, the silhouette cross-fade, hiding, sliding in and out, and the
 * centre point and depth layers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/ui/GroupTitle.h"
#include "game/ui/GroupTitleImage.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/ui/HoListFixture.h"

namespace GameUiTest {
namespace {

using Halvorn::Vector2;
using TheGame::GroupTitle;
using TheGame::GroupTitleBase;
using TheGame::GroupTitleImage;

// The top-left corner and size that every entry in these tests is built with, relative to the
// fixture's entry area.
constexpr Vector2 kPlace{40.0f, 150.0f};
constexpr Vector2 kSize{120.0f, 30.0f};
// Tolerance for the float checks of scale, alpha and progress.
constexpr float kNear = 0.002f;

::testing::AssertionResult SamePoint(const Vector2& a, const Vector2& b) {
    // Compares two points axis by axis within 0.01 and prints both points on failure.
    if (std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

::testing::AssertionResult SameColour(const Halvorn::Color& a, const Halvorn::Color& b) {
    // Equality here means only what Color's operator!= treats as unequal, negated; the four
    // channels are printed on failure.
    if (!(a != b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.r << " " << a.g << " " << a.b << " " << a.a << " vs " << b.r << " " << b.g
                                         << " " << b.b << " " << b.a;
}

class GroupTitles : public HoListFixture {
protected:
    // GroupTitle takes the entry area first and the group last.
    std::unique_ptr<GroupTitle> Title(QuestEngine::Group& group) {
        return std::make_unique<GroupTitle>(m_entryArea, m_sounds.get(), Keeper(), kPlace, kSize, &group);
    }
    std::unique_ptr<GroupTitleImage> Picture(QuestEngine::Group& group) {
        // GroupTitleImage takes its arguments in a different order, but with the same place, size
        // and group.
        return std::make_unique<GroupTitleImage>(m_sounds.get(), kSize, Keeper(), m_entryArea, kPlace, &group);
    }
    // "sil" of four 16 x 16 pages side by side is 16 x 16; its green twin as well.
    void AddSilhouettes() {
        // Loads a shader for each name from pages made of a single green page and registers it
        // under that name, so a group whose silhouetteShader is "sil" can find it.
        for (const char* name : {"sil", "sil_green"}) {
            const std::string pages = WritePages(name, {SpriteTest::Page::Green});
            Keeper().AddShader(
                name, Halvorn::ShaderManager::Instance()->LoadShader(pages, true, Halvorn::ShaderManager::ModeManaged));
        }
    }
    // The title animates through its label's default rule, so scale and alpha are read there.
    static float LabelScale(const GroupTitle& title) { return title.label->defaultRule->scale; }
    static float LabelAlpha(const GroupTitle& title) { return title.label->defaultRule->color.a; }
};

// Pulse stages at 1.7 per second: with 20 ms frames each lasts 30 frames.
TEST_F(GroupTitles, FindingAnItemPulsesThroughFourStagesAndTakesTheNewTitle) {
    // The find leaves one item of two open when last is false, and completes a one-item group when
    // last is true.
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last);
        QuestEngine::Group& group = MakeGroup(last ? "ring" : "coins", last ? 1 : 2, 0);
        auto title = Title(group);
        EXPECT_EQ(title->state, GroupTitleBase::kStateNew);
        EXPECT_EQ(title->text, last ? L"ring x1" : L"coins x2");
        UiFrame([&] { title->Update(false); });
        EXPECT_FLOAT_EQ(LabelScale(*title), 1.0f);

        // The item is marked found before the title is told, so the title sees the updated group
        // when it recounts.
        group.items[0]->found = true;
        title->OnItemFound();
        EXPECT_EQ(title->state, GroupTitle::kStateGrow);
        EXPECT_TRUE(title->pulse);

        // The final alpha: 0.4 for a completed group, as the construction test below also shows,
        // and 1 otherwise.
        const float target = last ? 0.4f : 1.0f;
        const struct {
            int frames;  // run before the checks
            std::int32_t state;
            std::function<float(float)> scale;
            std::function<float(float)> alpha;  // null: not checked
        } stages[] = {
            {10, GroupTitle::kStateGrow, [](float t) { return 1.0f + 0.3f * t; }, nullptr},
            {30, GroupTitle::kStateVanish, [](float t) { return 1.3f - 0.3f * t; }, [](float t) { return 1.0f - t; }},
            {30, GroupTitle::kStateReturn, [](float t) { return 1.0f + 0.2f * t; },
             [&](float t) { return t * target; }},
            {30, GroupTitle::kStateSettle, [](float t) { return 1.2f - 0.2f * t; }, [&](float) { return target; }},
        };
        // Grow runs 10 frames, and each later stage runs a full 30, so every check lands 10 frames
        // into its stage. There pulseTime is 10 × 0.02 s × 1.7 = 0.34. For example, Grow's scale
        // is 1 + 0.3 × 0.34 = 1.102, and Vanish's alpha is 1 − 0.34 = 0.66.
        for (const auto& stage : stages) {
            SCOPED_TRACE(stage.state);
            for (int i = 0; i < stage.frames; ++i) UiFrame([&] { title->Update(false); });
            ASSERT_EQ(title->state, stage.state);
            const float t = title->pulseTime;
            EXPECT_NEAR(t, 10 * 0.034f, 0.01f);
            EXPECT_NEAR(LabelScale(*title), stage.scale(t), kNear);
            if (stage.alpha) {
                EXPECT_NEAR(title->colour.a, stage.alpha(t), kNear);
                EXPECT_NEAR(LabelAlpha(*title), stage.alpha(t), kNear);
            }
        }
        // The stage after the return shows the new title; the pulse ends 10 frames on.
        EXPECT_EQ(title->label->text, last ? L"ring x1" : L"coins x1");
        // Twenty more frames: 20 finish Settle's 30, and 10 more go past the end of the pulse.
        for (int i = 0; i < 20; ++i) UiFrame([&] { title->Update(false); });
        EXPECT_EQ(title->state, last ? GroupTitleBase::kStateDone : GroupTitleBase::kStateRest);
        EXPECT_FALSE(title->pulse);
        EXPECT_NEAR(title->colour.a, target, kNear);
        EXPECT_EQ(title->IsDone(), last);
        // The resting depth layer is 1 for both window and label; compare the 10 and 20 set by
        // SetDepthLayers in the last test.
        EXPECT_EQ(title->titleWindow->depthLayer, 1);
        EXPECT_EQ(title->label->depthLayer, 1);
        for (int i = 0; i < 5; ++i) UiFrame([&] { title->Update(false); });
        EXPECT_NEAR(title->colour.a, target, kNear) << "at rest the colour stays";
        EXPECT_FLOAT_EQ(LabelScale(*title), 1.0f);

        // The stroke and its sound started once, on the first frame in which the group was complete.
        EXPECT_EQ(title->crossOutStarted, last);
        EXPECT_EQ(title->crossOut->window->visible, last);
        EXPECT_EQ(TakeStartedSounds(),
                  last ? std::vector<std::string>{"data\\audio\\cross.wav"} : std::vector<std::string>{});
    }
}

// The stroke's animation must start on the first frame that sees the group complete, not on a
// later one.
TEST_F(GroupTitles, TheStrokeStartsOnTheFirstCompleteFrameAndPlaysOnce) {
    QuestEngine::Group& group = MakeGroup("ring", 1, 0);
    auto title = Title(group);
    UiFrame([&] { title->Update(false); });
    const Halvorn::AnimationControl* clock = title->crossOut->frame_clock;
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->playing);
    EXPECT_FALSE(title->crossOut->window->visible);

    group.items[0]->found = true;
    UiFrame([&] { title->Update(false); });
    EXPECT_TRUE(clock->playing);
    EXPECT_FALSE(clock->loop);
    EXPECT_TRUE(title->crossOut->window->visible);
    for (int i = 0; i < 20; ++i) UiFrame([&] { title->Update(false); });
    // Twenty frames of 20 ms are 0.4 s, well past four frames at 40 per second (0.1 s). Without
    // looping, the clock stops on its last frame, index 3.
    EXPECT_FALSE(clock->playing) << "four frames at 40 per second";
    EXPECT_EQ(clock->currentFrame, 3u);
    EXPECT_EQ(TakeStartedSounds(), std::vector<std::string>{"data\\audio\\cross.wav"});
}

// A group already complete when its entry is built skips the pulse. The stroke shows at its last
// frame and the alpha is already 0.4, but no sound plays.
TEST_F(GroupTitles, AGroupCompleteAtConstructionStartsCrossedOutAndSilent) {
    QuestEngine::Group& group = MakeGroup("ring", 1, 1);
    auto title = Title(group);
    EXPECT_EQ(title->state, GroupTitleBase::kStateDone);
    EXPECT_TRUE(title->IsDone());
    EXPECT_TRUE(title->crossOutStarted);
    EXPECT_TRUE(title->crossOut->window->visible);
    EXPECT_FLOAT_EQ(title->colour.a, 0.4f);
    EXPECT_FLOAT_EQ(LabelAlpha(*title), 0.4f);
    for (int i = 0; i < 5; ++i) UiFrame([&] { title->Update(false); });
    const Halvorn::AnimationControl* clock = title->crossOut->frame_clock;
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->playing);
    EXPECT_EQ(clock->currentFrame, 3u) << "the last frame";
    EXPECT_FLOAT_EQ(LabelAlpha(*title), 0.4f);
    EXPECT_TRUE(TakeStartedSounds().empty());

    // The picture kind also starts in the done state for a complete group.
    auto picture = Picture(group);
    EXPECT_EQ(picture->state, GroupTitleBase::kStateDone);
}

TEST_F(GroupTitles, TheTextTakesItsOwnColourUnlessTheConditionHolds) {
    SceneTools::SceneVariableManager variables;
    const Halvorn::Color own{0.9f, 0.1f, 0.1f, 1.0f};
    // The own colour applies unless a revert condition is set and its variable is "1". A group
    // without an own colour always takes defaultColor.
    const struct {
        const char* name;
        bool ownColour;
        std::string condition;
        std::string value;
        bool expectOwn;
    } cases[] = {
        {"plain", false, "", "", false},
        {"own", true, "", "", true},
        {"unmet", true, "_lit", "", true},
        {"met", true, "_lit", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuestEngine::Group& group = MakeGroup(c.name, 2, 0);
        if (c.ownColour) group.color = own;
        group.revertColorCondition = c.condition;
        // "_lit" is set in every case, to "" where the condition must not hold, so a value left
        // from an earlier case cannot leak in.
        variables.SetVariable("_lit", c.value);
        auto title = Title(group);
        // Variables are applied before the frame so that the Update already draws with the chosen
        // colour.
        title->ApplyVariables(variables);
        UiFrame([&] { title->Update(false); });
        const Halvorn::Color expected = c.expectOwn ? own : group.defaultColor;
        EXPECT_TRUE(SameColour(title->colour, expected));
        EXPECT_TRUE(SameColour(title->label->defaultRule->color, expected));
    }
}

TEST_F(GroupTitles, SilhouettesCrossFadeWhileTheConditionChanges) {
    AddSilhouettes();
    SceneTools::SceneVariableManager variables;
    QuestEngine::Group& lit = MakeGroup("lamp", 1, 0);
    lit.silhouetteShader = "sil";
    lit.revertColorCondition = "_lit";
    QuestEngine::Group& plain = MakeGroup("cup", 1, 0);
    plain.silhouetteShader = "sil";
    auto withCondition = Picture(lit);
    auto without = Picture(plain);
    // Only the group with a condition gets the green twin. It starts fully green: the picture is
    // at alpha 0 and the green one at 1.
    ASSERT_NE(withCondition->greenPicture, nullptr);
    EXPECT_EQ(without->greenPicture, nullptr);
    EXPECT_EQ(withCondition->condition, "_lit");
    EXPECT_FLOAT_EQ(withCondition->picture->color.a, 0.0f);
    EXPECT_FLOAT_EQ(withCondition->greenPicture->color.a, 1.0f);
    // The 16 x 16 picture is fitted into 120 x 30 and centred.
    EXPECT_NEAR(without->picture->window->size.x, 30.0f, kNear);
    EXPECT_NEAR(without->picture->window->position.x, 45.0f, kNear);
    EXPECT_NEAR(without->picture->window->position.y, 0.0f, kNear);

    // Each call advances the clock and then lets both pictures read the variables, so the fade
    // moves by the time stepped.
    const auto apply = [&](double seconds) {
        Step(seconds);
        withCondition->ApplyVariables(variables);
        without->ApplyVariables(variables);
    };
    apply(0.1);
    EXPECT_FLOAT_EQ(withCondition->picture->color.a, 0.0f) << "the green one shows until the condition holds";
    EXPECT_FLOAT_EQ(withCondition->greenPicture->color.a, 1.0f);
    variables.SetVariable("_lit", "1");
    apply(0.1);
    // In 0.1 s the fade moves 0.3 of alpha, a rate of 3 per second. The two alphas always add up
    // to 1.
    EXPECT_NEAR(withCondition->picture->color.a, 0.3f, kNear);
    EXPECT_NEAR(withCondition->greenPicture->color.a, 0.7f, kNear);
    apply(0.1);
    EXPECT_NEAR(withCondition->picture->color.a, 0.6f, kNear);
    EXPECT_NEAR(withCondition->greenPicture->color.a, 0.4f, kNear);
    variables.SetVariable("_lit", "");
    // Clearing the condition reverses the fade from where it stood: 0.6 drops back to 0.3, not to
    // 0.
    apply(0.1);
    EXPECT_NEAR(withCondition->picture->color.a, 0.3f, kNear);
    EXPECT_NEAR(withCondition->greenPicture->color.a, 0.7f, kNear);
    EXPECT_FLOAT_EQ(without->picture->color.a, 1.0f) << "no condition, no change";

    // A found silhouette disappears.
    UiFrame([&] { without->Update(false); });
    EXPECT_FLOAT_EQ(without->window->alpha, 1.0f);
    // A found silhouette reaches the done state and alpha 0 within one frame, with no pulse.
    without->OnItemFound();
    UiFrame([&] { without->Update(false); });
    EXPECT_EQ(without->state, GroupTitleBase::kStateDone);
    EXPECT_FLOAT_EQ(without->window->alpha, 0.0f);
}

TEST_F(GroupTitles, HidingMarksTheGroupChangedEachTime) {
    QuestEngine::Group& group = MakeGroup("coins", 2, 0);
    auto title = Title(group);
    for (const bool hide : {true, false}) {
        // The changed flag is reset before each call, so each of the two SetHidden calls is shown
        // to set it on its own.
        group.changed = false;
        title->SetHidden(hide);
        EXPECT_EQ(group.hidden, hide);
        EXPECT_TRUE(group.changed);
        // The hidden flag is passed to Update as well, and the title window's visibility follows
        // it.
        UiFrame([&] { title->Update(hide); });
        EXPECT_EQ(title->titleWindow->visible, !hide);
    }
}

TEST_F(GroupTitles, EntriesSlideInAndOut) {
    AddSilhouettes();
    const struct {
        const char* name;
        bool text;
        float arrive;  // the offset an arriving entry starts from
        float leave;   // the offset a leaving entry ends at
    } kinds[] = {{"text", true, 32.0f, 32.0f}, {"picture", false, 3.0f, 5.0f}};
    const Vector2 to{60.0f, 100.0f};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QuestEngine::Group& group = MakeGroup(kind.name, 2, 0);
        group.silhouetteShader = "sil";
        std::unique_ptr<GroupTitleBase> entry;
        if (kind.text)
            entry = Title(group);
        else
            entry = Picture(group);
        // The window that moves: the title window for text, and the entry's own window for a
        // picture.
        Halvorn::GUIWindow* moved = kind.text ? static_cast<GroupTitle&>(*entry).titleWindow : entry->window;

        // MoveTo sets the logical position to the target at once. The window starts offset from it
        // and closes the gap as progress rises.
        entry->MoveTo(to);
        EXPECT_EQ(entry->moveState, GroupTitleBase::kMoveArriving);
        EXPECT_TRUE(SamePoint(entry->position, to));
        // Progress is set directly to 0.2. The 0.1 s step adds 0.3, which gives 0.5, where the
        // window is halfway: for text, 60 + 32 × 0.5 = 76.
        entry->moveProgress = 0.2f;
        Step(0.1);
        entry->Update(false);
        EXPECT_NEAR(entry->moveProgress, 0.5f, kNear);
        EXPECT_NEAR(moved->position.x, to.x + kind.arrive * 0.5f, 0.01f);
        EXPECT_NEAR(moved->position.y, to.y + kind.arrive * 0.5f, 0.01f);
        // Four more steps would take progress past 1. It stops at 1, the state returns to still,
        // and the window sits on the target.
        for (int i = 0; i < 4; ++i) {
            Step(0.1);
            entry->Update(false);
        }
        EXPECT_EQ(entry->moveState, GroupTitleBase::kMoveStill);
        EXPECT_FLOAT_EQ(entry->moveProgress, 1.0f);
        EXPECT_TRUE(SamePoint(moved->position, to));

        entry->Leave();
        EXPECT_EQ(entry->moveState, GroupTitleBase::kMoveLeaving);
        entry->moveProgress = 0.2f;
        Step(0.1);
        entry->Update(false);
        // Leaving runs the other way, from the target towards target − leave: a text entry ends at
        // 60 − 32 = 28 and fades to alpha 0.
        EXPECT_NEAR(moved->position.x, to.x - kind.leave * 0.5f, 0.01f);
        EXPECT_NEAR(moved->position.y, to.y - kind.leave * 0.5f, 0.01f);
        for (int i = 0; i < 4; ++i) {
            Step(0.1);
            entry->Update(false);
        }
        EXPECT_EQ(entry->moveState, GroupTitleBase::kMoveStill);
        EXPECT_NEAR(moved->position.x, to.x - kind.leave, 0.01f);
        EXPECT_FLOAT_EQ(moved->alpha, 0.0f) << "an entry fades out as it leaves";
        // A further step after the leave neither moves the entry back nor fades it in.
        Step(0.1);
        entry->Update(false);
        EXPECT_FLOAT_EQ(moved->alpha, 0.0f) << "and stays gone";
    }
}

TEST_F(GroupTitles, TheCentreIsWhereTheFlightAims) {
    AddSilhouettes();
    QuestEngine::Group& group = MakeGroup("coins", 2, 0);
    group.silhouetteShader = "sil";
    auto title = Title(group);
    auto picture = Picture(group);
    const Vector2 area = m_entryArea->GetAbsolutePosition();
    // The title's centre is its corner plus half of kSize (60, 15). The picture's centre uses the
    // fitted 30 x 30 picture instead, so it is (15, 15).
    EXPECT_TRUE(SamePoint(title->GetCenter(), {area.x + kPlace.x + 60.0f, area.y + kPlace.y + 15.0f}));
    EXPECT_TRUE(SamePoint(picture->GetCenter(), {area.x + kPlace.x + 15.0f, area.y + kPlace.y + 15.0f}))
        << "the window's corner plus half the fitted picture";
    // SetDepthLayers lifts the window to 10 and the label to 20, above the resting layer of 1.
    title->SetDepthLayers();
    EXPECT_EQ(title->titleWindow->depthLayer, 10);
    EXPECT_EQ(title->label->depthLayer, 20);
    picture->SetDepthLayers();
    EXPECT_EQ(picture->window->depthLayer, 10);
}

}  // namespace
}  // namespace GameUiTest
