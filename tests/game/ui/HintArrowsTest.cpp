// The hint arrows (the name table, the fade in, the hold until 3.5 s, the fade out and the arrow
// centred on its point) and the ring of hint runes (its radii, the runes on their circle, their
// animation times and the effect's five seconds).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/ShaderManager.h"
#include "game/ui/HintArrows.h"
#include "gametools/sprites/Sprite2D.h"
#include "tests/game/ui/InterfaceTextFixture.h"

namespace GameUiTest {
namespace {

using Halvorn::Vector2;
using TheGame::HintArrowsManager;
using TheGame::HintRunes;

// This converts rune angles between radians and degrees when checking rotation.
constexpr float kPi = 3.14159265358979323846f;
// Frames of the rune material, so that its animation has a length.
constexpr int kRuneFrames = 4;

class HintTest : public InterfaceTextFixture {
protected:
    void SetUp() override {
        InterfaceTextFixture::SetUp();
        // Only seven one-frame arrow materials are written. The names arrow_right, arrow_right_up
        // and arrow_into in the name table reach sprites through these, the first two shown
        // mirrored.
        for (const char* name : {"arrow_left", "arrow_right_down", "arrow_up", "arrow_down", "arrow_left_up",
                                 "arrow_back", "arrow_forward"})
            AddMaterial(std::string("gameplay/ui/hint/") + name, 1);
        AddMaterial(HintRunes::kShaderName, kRuneFrames);
        // The arrows and rune rings live under m_parent. The target sits at (10, 20) and becomes
        // the ring's parent on Start.
        m_parent = Gui().CreateContainerWindow(Gui().middleLayer);
        m_target = Gui().CreateContainerWindow(Gui().middleLayer);
        m_target->SetPosition({10.0f, 20.0f});
    }
    void TearDown() override {
        m_arrows.reset();
        m_runes.clear();
        InterfaceTextFixture::TearDown();
    }

    void AddMaterial(const std::string& name, int frames) {
        std::string folder = name;
        // Slashes in the shader name become underscores to name the page folder.
        for (char& c : folder)
            if (c == '/') c = '_';
        const std::string material =
            WritePages(folder, std::vector<SpriteTest::Page>(frames, SpriteTest::Page::Green), 10.0f);
        Keeper().AddShader(
            name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
    }
    HintArrowsManager& Arrows() {
        // Each call replaces the manager, so every case of the name table starts with no arrow
        // showing.
        m_arrows = std::make_unique<HintArrowsManager>(m_parent, Keeper());
        return *m_arrows;
    }
    HintRunes& Runes() {
        // Rings accumulate, so Run updates every ring created in a test, and TearDown releases
        // them all.
        m_runes.push_back(std::make_unique<HintRunes>(m_parent, Keeper()));
        return *m_runes.back();
    }
    // Frames of 20 ms for `seconds`, the arrows and every rune ring updated in each.
    void Run(double seconds) {
        // Each frame is kFrame (20 ms), so 0.24 s is 12 frames. Rounding keeps 0.26 / 0.02 from
        // truncating to 12 instead of 13.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        Steps(frames, [this] {
            if (m_arrows) m_arrows->Update();
            for (const auto& runes : m_runes) runes->Update();
        });
    }

    Halvorn::GUIWindow* m_parent = nullptr;
    Halvorn::GUIWindow* m_target = nullptr;
    std::unique_ptr<HintArrowsManager> m_arrows;
    std::vector<std::unique_ptr<HintRunes>> m_runes;
};

TEST_F(HintTest, ArrowNamesSelectTheirSprites) {
    using D = HintArrowsManager::Direction;
    const struct {
        const char* name;
        // kDirectionCount marks a name the table does not know. Matching is case-sensitive, and
        // empty and "arrow_left_down" are also unknown.
        D direction;  // kDirectionCount: none
        Vector2 size;
        bool mirrored;
    } cases[] = {
        {"arrow_left", D::kLeft, {128, 64}, false},
        {"arrow_right", D::kRight, {128, 64}, true},
        {"arrow_up", D::kUp, {48, 192}, false},
        {"arrow_into", D::kUp, {48, 192}, false},
        {"arrow_down", D::kDown, {48, 192}, false},
        {"arrow_forward", D::kForward, {48, 96}, false},
        {"arrow_back", D::kBack, {96, 192}, false},
        {"arrow_right_up", D::kRightUp, {128, 128}, true},
        {"arrow_right_down", D::kRightDown, {128, 128}, false},
        {"arrow_left_up", D::kLeftUp, {128, 128}, false},
        {"arrow_left_down", D::kDirectionCount, {}, false},
        {"ARROW_LEFT", D::kDirectionCount, {}, false},
        {"", D::kDirectionCount, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HintArrowsManager& arrows = Arrows();
        GameTools::Sprite2D* shown = arrows.ShowArrow(c.name, {100.0f, 100.0f});
        // Unknown names return null and leave no current arrow.
        if (c.direction == D::kDirectionCount) {
            EXPECT_EQ(shown, nullptr);
            EXPECT_EQ(arrows.GetCurrent(), nullptr);
            continue;
        }
        ASSERT_EQ(shown, &arrows.GetArrow(c.direction));
        EXPECT_EQ(shown->window->size.x, c.size.x);
        EXPECT_EQ(shown->window->size.y, c.size.y);
        EXPECT_EQ(shown->mirrored_h, c.mirrored);
        // Every shown arrow uses the manager's depth layer under the parent given at construction.
        EXPECT_EQ(shown->window->depthLayer, HintArrowsManager::kDepthLayer);
        EXPECT_EQ(shown->window->parent, m_parent);
    }
}

TEST_F(HintTest, AnArrowFadesInHoldsUntilThreeAndAHalfSecondsAndFadesOut) {
    HintArrowsManager& arrows = Arrows();
    GameTools::Sprite2D* arrow = arrows.ShowArrow("arrow_back", {150.0f, 130.0f});
    ASSERT_NE(arrow, nullptr);
    // Centred on the point: the point minus half of 96 x 192.
    EXPECT_FLOAT_EQ(arrow->window->position.x, 150.0f - 48.0f);
    EXPECT_FLOAT_EQ(arrow->window->position.y, 130.0f - 96.0f);
    EXPECT_FLOAT_EQ(arrow->color.a, 0.0f);

    Run(0.24);
    // The fade-in runs at 2 per second: 12 frames of 0.02 s give 0.48.
    EXPECT_NEAR(arrow->color.a, 0.48f, 1e-4f);
    Run(0.26);
    EXPECT_FLOAT_EQ(arrow->color.a, 1.0f) << "in within half a second";
    // While an arrow is current, ShowArrow refuses another and returns null.
    EXPECT_EQ(arrows.ShowArrow("arrow_left", {0.0f, 0.0f}), nullptr) << "one arrow at a time";

    // The arrow holds at full alpha until 3.5 s from ShowArrow. 3.48 s still shows it and 3.52 s
    // does not.
    Run(2.98);  // 3.48 s
    EXPECT_TRUE(arrows.IsShowing());
    EXPECT_FLOAT_EQ(arrow->color.a, 1.0f);
    Run(0.04);  // 3.52 s
    EXPECT_FALSE(arrows.IsShowing());
    EXPECT_LT(arrow->color.a, 1.0f);
    // After the hold, the arrow stays current while it fades, so it still blocks new arrows.
    EXPECT_EQ(arrows.ShowArrow("arrow_left", {0.0f, 0.0f}), nullptr) << "the old arrow is still fading out";
    EXPECT_EQ(arrows.GetCurrent(), arrow);

    Run(0.48);  // 4.0 s
    // By 4.0 s, half a second of fade-out has brought alpha to about 0, and the arrow is released.
    EXPECT_EQ(arrows.GetCurrent(), nullptr) << "out within half a second";
    EXPECT_LT(arrow->color.a, 0.0001f);
    GameTools::Sprite2D* next = arrows.ShowArrow("arrow_left", {0.0f, 0.0f});
    EXPECT_EQ(next, &arrows.GetArrow(HintArrowsManager::kLeft));
    // A new arrow restarts the timer from 0.
    EXPECT_FLOAT_EQ(arrows.GetTimer(), 0.0f);
}

TEST_F(HintTest, AnUnknownArrowNameIsLoggedAndLeavesTheNextArrowFree) {
    HintArrowsManager& arrows = Arrows();
    EXPECT_EQ(arrows.ShowArrow("arrow_left_down", {50.0f, 50.0f}), nullptr);
    EXPECT_FALSE(arrows.IsShowing());
    // The unknown name is logged once, and nothing is marked as showing.
    EXPECT_EQ(Logged(L"arrow_left_down").size(), 1u);
    Run(0.1);
    EXPECT_NE(arrows.ShowArrow("arrow_down", {50.0f, 50.0f}), nullptr);

    // Also while nothing is on screen after an arrow has come and gone.
    Run(4.1);
    // Unknown names are refused even after the previous arrow has finished, and they do not block
    // the next valid name.
    EXPECT_EQ(arrows.ShowArrow("arrow_sideways", {50.0f, 50.0f}), nullptr);
    EXPECT_NE(arrows.ShowArrow("arrow_up", {50.0f, 50.0f}), nullptr);
}

TEST_F(HintTest, StartClampsTheRadiusAndStartsFarEnoughOut) {
    const struct {
        float radius;
        float end;
        float start;
    } cases[] = {{20.0f, 80.0f, 400.0f}, {150.0f, 150.0f, 400.0f}, {1000.0f, 300.0f, 400.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        HintRunes& runes = Runes();
        // Before Start, the ring sits at x 300 with a start radius of 512.
        EXPECT_EQ(runes.GetRing().position.x, 300.0f);
        EXPECT_EQ(runes.GetStartRadius(), 512.0f);
        runes.Start({100.0f, 80.0f}, c.radius, m_target);
        EXPECT_EQ(runes.GetEndRadius(), c.end);
        EXPECT_EQ(runes.GetStartRadius(), c.start);
        EXPECT_TRUE(runes.IsAlive());
        EXPECT_EQ(runes.GetRing().parent, m_target);
        // After Start, the ring is parented to the target with the centre given as a point of the
        // target's own space.
        EXPECT_EQ(runes.GetRing().position.x, 0.0f) << "the centre is a point of the target's";
        EXPECT_EQ(runes.GetRing().depthLayer, HintRunes::kDepthLayer);
    }
}

TEST_F(HintTest, TheRingClosesInHoldsAndFliesApartInFiveSeconds) {
    HintRunes& runes = Runes();
    runes.Start({100.0f, 80.0f}, 100.0f, m_target);
    const struct {
        double until;
        float radius;
        std::int32_t phase;
    } steps[] = {
        {1.0, 250.0f, HintRunes::kClosingIn},    // halfway from 400 to 100
        {2.0, 100.0f, HintRunes::kHolding},      //
        {4.0, 100.0f, HintRunes::kFlyingApart},  //
        {4.5, 150.0f, HintRunes::kFlyingApart},  // halfway from 100 to 400 / 2
        {4.96, 196.0f, HintRunes::kFlyingApart},
    };
    double now = 0.0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.until);
        Run(s.until - now);
        now = s.until;
        EXPECT_NEAR(runes.GetRadius(), s.radius, 0.5f);
        EXPECT_EQ(runes.GetPhase(), s.phase);
        EXPECT_TRUE(runes.IsAlive());
    }
    // This step passes 5 s. The ring dies at radius 200, half the start radius.
    Run(0.06);
    EXPECT_FALSE(runes.IsAlive());
    EXPECT_NEAR(runes.GetRadius(), 200.0f, 0.5f);
}

TEST_F(HintTest, RunesStandOnTheCircleTurnedAQuarterFurtherAndFadeWithThePhases) {
    HintRunes& runes = Runes();
    runes.Start({120.0f, 90.0f}, 100.0f, m_target);
    Run(0.7);
    const float spin = runes.GetSpin();
    // The ring spins at 3 radians per second: 0.7 s gives 2.1.
    EXPECT_NEAR(spin, 3.0f * 0.7f, 1e-3f);
    for (std::uint32_t i = 0; i < HintRunes::kRuneCount; ++i) {
        SCOPED_TRACE(i);
        const GameTools::Sprite2D& rune = runes.GetRune(i);
        // Rune i stands at the spin plus i twentieths of a full turn, around the centre (120, 90).
        const float angle = spin + 2.0f * kPi * static_cast<float>(i) / 20.0f;
        // The rune sprites are 64 wide, so their middle is 32 in from the window position.
        const Vector2 middle{rune.window->position.x + 32.0f, rune.window->position.y + 32.0f};
        EXPECT_NEAR(middle.x, 120.0f + runes.GetRadius() * std::cos(angle), 1e-3f);
        EXPECT_NEAR(middle.y, 90.0f + runes.GetRadius() * std::sin(angle), 1e-3f);
        EXPECT_EQ(rune.window->size.x, 64.0f);
        // The sprite is turned a quarter turn past its place on the circle, in degrees modulo 360.
        const float degrees = std::fmod((angle + kPi / 2.0f) * 180.0f / kPi, 360.0f);
        EXPECT_NEAR(rune.angle, degrees, 1e-2f);
        EXPECT_FLOAT_EQ(rune.color.a, 1.0f) << "in within half a second";
    }
    // At 0.7 s the ring is 0.35 of the way in: 400 - 0.35 * 300 = 295.
    EXPECT_NEAR(runes.GetRadius(), 400.0f - 0.35f * 300.0f, 0.5f);

    // Run rounds 3.6 s to 180 frames, ending at 4.3 s.
    Run(4.3 - 0.7);
    // Out at 2 a second from the frame at 4 s on: sixteen frames.
    EXPECT_NEAR(runes.GetRune(3).color.a, 0.36f, 0.041f);
}

TEST_F(HintTest, EvenRunesStartAtARandomTimeOddRunesAtTheEnd) {
    const auto times = [this](std::uint32_t seed) {
        // The seed is set before the ring is built and again before Start, so the same seed yields
        // the same start times.
        Halvorn::randomSeed = seed;
        HintRunes& runes = Runes();
        Halvorn::randomSeed = seed;
        runes.Start({0.0f, 0.0f}, 100.0f, m_target);
        std::vector<float> result;
        for (std::uint32_t i = 0; i < HintRunes::kRuneCount; ++i) result.push_back(runes.GetRune(i).frame_clock->time);
        return result;
    };
    const std::vector<float> first = times(7);
    // A fresh ring's rune 0 gives the frame range of the four-frame rune material, which sets the
    // animation length.
    const auto frames = Runes().GetRune(0).frame_clock->CurrentRangeFrames();
    const std::uint32_t length = frames.second - frames.first;
    ASSERT_GT(length, 0u);
    bool differ = false;
    for (std::uint32_t i = 0; i < HintRunes::kRuneCount; ++i) {
        SCOPED_TRACE(i);
        if (i % 2 == 1) {
            // Odd runes start at the end of their animation.
            EXPECT_EQ(first[i], static_cast<float>(length));
        } else {
            EXPECT_GE(first[i], 0.0f);
            EXPECT_LE(first[i], static_cast<float>(length));
            // Even runes draw a start time within the animation, and at least one differs from
            // rune 0.
            differ = differ || first[i] != first[0];
        }
    }
    EXPECT_TRUE(differ) << "the even runes do not all start together";
    EXPECT_EQ(times(7), first) << "the engine's generator decides";
    // A different seed gives different start times.
    EXPECT_NE(times(8), first);
}

TEST_F(HintTest, AHiddenRingKeepsItsTime) {
    HintRunes& runes = Runes();
    runes.Start({0.0f, 0.0f}, 100.0f, m_target);
    Run(0.2);
    runes.SetShown(false);
    EXPECT_FALSE(runes.GetRing().visible);
    // While hidden, updates leave the ring's progress unchanged, and showing it again resumes from
    // the same point.
    const float progress = runes.GetProgress();
    Steps(5, [] {});
    EXPECT_EQ(runes.GetProgress(), progress);
    runes.SetShown(true);
    EXPECT_TRUE(runes.GetRing().visible);
}

}  // namespace
}  // namespace GameUiTest
