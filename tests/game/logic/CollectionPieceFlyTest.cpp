// The flight of a collected collection piece: its curve through the middle of the screen to the
// left edge, its timing, the fade, and what a flight deleted early leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/model/Model.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "game/logic/CollectionPieceFly.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/ParticleSystemFiles.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using Halvorn::Vector2;
using ScenePlayerTest::Box;
using TheGame::CollectionPieceFly;

::testing::AssertionResult SamePoint(const Vector2& a, const Vector2& b) {
    // Both coordinates must differ by less than 0.001; on failure both points are printed.
    if (std::fabs(a.x - b.x) < 0.001f && std::fabs(a.y - b.y) < 0.001f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// The scene "room" with the 20 x 30 piece "piece" at (100, 60).
class PieceFlights : public ScenePlayerTest::PlayerFixture {
protected:
    // These must match the Box in SetUp: position 100 60 and size 20 30.
    static constexpr Vector2 kPieceAt{100.0f, 60.0f};
    static constexpr Vector2 kPieceSize{20.0f, 30.0f};

    // The red shader gives the piece pixels that the draw test can look for. The trail's particle
    // system is registered with the keeper under CollectionPieceFly's trail name.
    void SetUp() override {
        PlayerFixture::SetUp();
        const std::string red = WritePages("red", {SpriteTest::Page::Red});
        Keeper().AddShader(
            "red", Halvorn::ShaderManager::Instance()->LoadShader(red, true, Halvorn::ShaderManager::ModeManaged));
        WriteData("data\\trail.psf", TestSupport::BuildParticleSystemFile({}));
        Keeper().AddParticleSystem(CollectionPieceFly::kTrailName,
                                   Halvorn::ParticleSystemManager::LoadParticleSystem("data\\trail.psf", false));
        ScenePlayerTest::SceneSetup setup;
        setup.layers = {Box("piece", "100 60", "20 30", {{"shader", "red"}})};
        m_scene = &Make(WriteScene("room.xml", setup));
        m_scene->Start();
        // The number of live particle systems once the scene has started. Tests compare against it
        // after a flight adds or removes its trail.
        m_systems = Systems().systems.Count();
    }
    void TearDown() override {
        // The flight goes before the base fixture tears down the scene and keeper it points into.
        m_fly.reset();
        PlayerFixture::TearDown();
    }

    static Halvorn::ParticleSystemManager& Systems() { return *Halvorn::ParticleSystemManager::Instance(); }
    SceneTools::SceneLayer& Piece() const { return *m_scene->GetLayer("piece"); }
    Halvorn::GUIWindow& PieceWindow() const { return *Piece().GetWindow(); }
    GameTools::Sprite2D& Sprite() const { return *Piece().GetSprite(); }

    void Fly() { m_fly = std::make_unique<CollectionPieceFly>(Piece(), Keeper(), *m_scene->GetRootWindow()); }
    // The clock moved by `seconds`, then the flight's update.
    void Step(double seconds = ScenePlayerTest::kFrame) {
        Tick(seconds);
        m_fly->Update();
    }
    // A lower-left point 10 left of the GUI's left edge and 15 below 235. With the 20 x 30 piece,
    // its centre lands on (left edge, 235).
    Vector2 End() { return {Gui().GetGUILeft() - 10.0f, 235.0f - 15.0f}; }
    // A quadratic Bezier from the piece's start, through the screen's centre, to End: u²s + 2tuc +
    // t²e with u = 1 - t. At t = 0.5 the three weights are 0.25, 0.5 and 0.25.
    Vector2 Bezier(float t) {
        const Vector2 s = kPieceAt;
        const Vector2 c{Gui().camera->orthoWidth * 0.5f, Gui().camera->orthoHeight * 0.5f};
        const Vector2 e = End();
        const float u = 1.0f - t;
        return {u * u * s.x + 2.0f * t * u * c.x + t * t * e.x, u * u * s.y + 2.0f * t * u * c.y + t * t * e.y};
    }
    bool TrailShown() const { return (m_fly->trail->spriteGroup->model->flags & Halvorn::Model::kFlagVisible) != 0; }

    SceneTools::ScenePlayer* m_scene = nullptr;
    std::size_t m_systems = 0;
    std::unique_ptr<CollectionPieceFly> m_fly;
};

TEST_F(PieceFlights, ThePieceLeavesItsLayerTreeAndStopsTakingClicks) {
    Fly();
    // The flight moves the piece's window directly under the scene's root window and disables it.
    EXPECT_EQ(PieceWindow().parent, m_scene->GetRootWindow());
    EXPECT_FALSE(PieceWindow().enabled);
    EXPECT_FALSE(PieceWindow().effectiveEnabled);
    EXPECT_TRUE(SamePoint(m_fly->startPoint, kPieceAt));
    EXPECT_TRUE(SamePoint(m_fly->endPoint, End())) << "the piece's centre lands on (left edge, 235)";
    EXPECT_FLOAT_EQ(m_fly->width, kPieceSize.x);
    EXPECT_FLOAT_EQ(m_fly->height, kPieceSize.y);

    ASSERT_NE(m_fly->trail, nullptr);
    EXPECT_EQ(Systems().systems.Count(), m_systems + 1);
    EXPECT_TRUE(m_fly->trail->active);
    EXPECT_TRUE(m_fly->trail->looping);
    EXPECT_TRUE(TrailShown());
    const Halvorn::Model& model = *m_fly->trail->spriteGroup->model;
    EXPECT_TRUE(model.flags & Halvorn::Model::kFlagOwnDepthKey);
    // The trail's own depth key sits 0.00001 below the root window's depth.
    EXPECT_FLOAT_EQ(model.depthKey, m_scene->GetRootWindow()->depth - 0.00001f);
    EXPECT_EQ(m_fly->trail->spriteGroup->camera, Gui().camera);
}

TEST_F(PieceFlights, ThePieceFollowsTheCurveForASecondThenFadesInHalfASecond) {
    Fly();
    EXPECT_TRUE(SamePoint(m_fly->CurvePoint(0.0f), kPieceAt));
    double elapsed = 0.0;
    bool checkedMiddle = false;
    // In each step, t tracks the elapsed time capped at 1, and the sprite sits on the curve. The
    // trail sits at the sprite's position plus half the piece's size (10, 15), which is its
    // centre.
    while (m_fly->state == CollectionPieceFly::kFlying) {
        Step();
        elapsed += ScenePlayerTest::kFrame;
        // Stops the loop if the flight never leaves the flying state.
        ASSERT_LT(elapsed, 2.0);
        EXPECT_NEAR(m_fly->t, std::min(elapsed, 1.0), 1e-4);
        const Vector2 at = *Sprite().GetPosition();
        EXPECT_TRUE(SamePoint(at, Bezier(m_fly->t))) << "t " << m_fly->t;
        EXPECT_TRUE(SamePoint({m_fly->trail->position.x, m_fly->trail->position.y}, {at.x + 10.0f, at.y + 15.0f}))
            << "the trail marks the piece's centre";
        EXPECT_FLOAT_EQ(m_fly->trail->position.z, 0.0f);
        // checkedMiddle becomes true only if some step lands t within 1e-4 of 0.5.
        if (std::fabs(m_fly->t - 0.5f) < 1e-4f) {
            checkedMiddle = true;
            EXPECT_TRUE(SamePoint(at, Bezier(0.5f)));
        }
    }
    EXPECT_TRUE(checkedMiddle);
    EXPECT_NEAR(elapsed, 1.0, 0.021) << "flying takes a second";
    EXPECT_EQ(m_fly->t, 1.0f);
    EXPECT_TRUE(SamePoint(*Sprite().GetPosition(), End()));
    EXPECT_FLOAT_EQ(Sprite().color.a, 1.0f);

    const double fadeStart = elapsed;
    while (!m_fly->IsDone()) {
        Step();
        elapsed += ScenePlayerTest::kFrame;
        ASSERT_LT(elapsed, 3.0);
        // Alpha falls by 2 per second from 1: 0.5 after 0.25 s and 0 after 0.5 s. The max holds it
        // at 0 after that. The trail stays active until the flight is done.
        EXPECT_NEAR(Sprite().color.a, std::max(0.0, 1.0 - 2.0 * (elapsed - fadeStart)), 1e-4);
        EXPECT_EQ(m_fly->trail->active, !m_fly->IsDone());
    }
    EXPECT_NEAR(elapsed - fadeStart, 0.5, 0.021) << "fading takes half a second";
    EXPECT_FALSE(m_fly->trail->looping);
    EXPECT_FALSE(TrailShown());
    EXPECT_TRUE(SamePoint(*Sprite().GetPosition(), End()));

    // One more update after done must leave alpha unchanged.
    const float alpha = Sprite().color.a;
    Step();
    EXPECT_EQ(Sprite().color.a, alpha) << "a flight that is done no longer moves";
}

// With the fade rate of 2 per second, 0.96 after one fading step means a 0.02 s frame. So 45 steps
// are 0.9 s, still flying, and the 0.15 s step passes 1 s. That step clamps t to 1 and switches to
// fading without fading in the same update.
TEST_F(PieceFlights, ALongFrameEndsTheFlightOnTheEndPointAndTheFadeStartsInTheNextUpdate) {
    Fly();
    for (int i = 0; i < 45; ++i) Step();
    ASSERT_EQ(m_fly->state, CollectionPieceFly::kFlying);
    Step(0.15);
    EXPECT_EQ(m_fly->t, 1.0f);
    EXPECT_EQ(m_fly->state, CollectionPieceFly::kFading);
    EXPECT_TRUE(SamePoint(*Sprite().GetPosition(), End()));
    EXPECT_FLOAT_EQ(Sprite().color.a, 1.0f) << "no fade in the frame that ends the flight";
    Step();
    EXPECT_NEAR(Sprite().color.a, 0.96f, 1e-5f);
}

TEST_F(PieceFlights, AnInvisiblePieceIsDoneInItsFirstFadingFrame) {
    // With alpha already 0, the first fading update finishes at once. The update that ends the
    // flight is still not done, as the long-frame test shows.
    Sprite().SetAlpha(0.0f);
    Fly();
    while (m_fly->state == CollectionPieceFly::kFlying) Step();
    EXPECT_FALSE(m_fly->IsDone());
    Step();
    EXPECT_TRUE(m_fly->IsDone());
    EXPECT_FALSE(m_fly->trail->active);
    EXPECT_FALSE(TrailShown());
}

TEST_F(PieceFlights, DeletingAFlightMidWayLeavesThePieceUnseenAtItsEndPoint) {
    Fly();
    // Twenty steps leave the piece part-way along the curve.
    for (int i = 0; i < 20; ++i) Step();
    ASSERT_FALSE(SamePoint(*Sprite().GetPosition(), End()));
    // Destroying the flight early puts the piece at End, hides it, zeroes both alphas, keeps it
    // disabled and removes the trail from the manager.
    m_fly.reset();
    EXPECT_TRUE(SamePoint(*Sprite().GetPosition(), End()));
    EXPECT_FALSE(PieceWindow().visible);
    EXPECT_FALSE(PieceWindow().effectiveVisible);
    EXPECT_EQ(PieceWindow().alpha, 0.0f);
    EXPECT_EQ(Sprite().color.a, 0.0f);
    EXPECT_FALSE(PieceWindow().enabled);
    EXPECT_EQ(Systems().systems.Count(), m_systems);

    // Drawn, the piece shows nowhere.
    Frame();
    Draw();
    const Vector2 end = End();
    EXPECT_NE(GuiPixel(end.x + 10.0f, end.y + 15.0f), SpriteTest::kRed);
    EXPECT_NE(GuiPixel(110.0f, 75.0f), SpriteTest::kRed);
}

TEST_F(PieceFlights, ATrailOrPieceTheEngineReleasedIsLeftAlone) {
    // The particle-system manager goes with its systems; the flight deletes nothing twice.
    Fly();
    Step();
    // Installing a fresh manager drops the old one with the trail in it. The new manager's count
    // is 0, and destroying the flight afterwards must not touch the old trail.
    Halvorn::ParticleSystemManager::Instance(new Halvorn::ParticleSystemManager);
    m_fly.reset();
    EXPECT_EQ(Systems().systems.Count(), 0u);

    // The scene goes first: the deleted piece is not touched.
    Fly();
    Step();
    // The scene and its piece go before the flight; the flight's destructor must then leave the
    // piece alone.
    DestroyPlayers();
    m_fly.reset();
    EXPECT_EQ(Systems().systems.Count(), 0u);
}

TEST_F(PieceFlights, AnUnknownStateIsFatal) {
    Fly();
    // States 0 to 2 aside, the value 3 reaches Update's fatal branch, whose message is checked
    // verbatim.
    m_fly->state = 3;
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { m_fly->Update(); }),
              L"Unknown item state in collection piece");
}

}  // namespace
}  // namespace GameLogicTest
