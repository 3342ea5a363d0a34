// Movement and scale: walking points at a steady speed, looping by default, replaying the old points,
// start offsets, pausing, and the spline's random S-bends between two points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneMovementSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::Vector2;

class MovementSubAnimation : public AnimationFixture {
protected:
    // "a" (10 x 10 at the origin) with the animations "go" and "again", fired by the events of their names.
    Scene& LoadMotion(XmlElement go, XmlElement again = XmlElement{"fade", {}, {}}) {
        // "again" defaults to an attribute-less fade element. Only tests that pass their own
        // second element use it.
        return LoadScene({Box("a", "0 0", "10 10", {{"maps", "m"}})},
                         {Animation("go", {std::move(go)}), Animation("again", {std::move(again)})},
                         {XmlElement{"m", {}, {Entry("go", "go"), Entry("again", "again")}}});
    }
    // Local position of layer "a".
    Vector2 Position(const Scene& scene) { return *Find(*scene.layers, "a").GetSprite()->GetPosition(); }
    bool Playing(const Scene& scene, SceneTools::SceneSubAnimationType kind) {
        return Find(*scene.layers, "a").GetAnimation()->IsPlayingSubAnimation(kind);
    }
    // The cast assumes the movement kind holds a SceneMovementSubAnimation. There is no null
    // check.
    SceneTools::SceneMovementSubAnimation& Movement(const Scene& scene) {
        return *static_cast<SceneTools::SceneMovementSubAnimation*>(
            Find(*scene.layers, "a").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationMovement));
    }
};

TEST_F(MovementSubAnimation, WalksItsPointsAtItsSpeed) {
    // The repeated point is dropped: one segment of 100 at 100 a second.
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}, {"loop", "0"}}, {"0 0", "0 0", "100 0"}));
    Fire("go");
    // The consecutive duplicate "0 0" is dropped, leaving 2 points.
    EXPECT_EQ(Movement(scene).track.points.size(), 2u);
    FramesFor(0.5);
    // 0.5 s at 100 a second covers 50 of the 100.
    EXPECT_NEAR(Position(scene).x, 50.0f, 0.1f);
    EXPECT_FLOAT_EQ(Position(scene).y, 0.0f);
    EXPECT_TRUE(Playing(scene, SceneTools::kSubAnimationMovement));
    // At 1.05 s in all, the walk has passed its one-second length. It rests exactly on 100 and
    // stops.
    FramesFor(0.55);
    EXPECT_FLOAT_EQ(Position(scene).x, 100.0f);
    EXPECT_FALSE(Playing(scene, SceneTools::kSubAnimationMovement)) << "arrived after one second";
}

TEST_F(MovementSubAnimation, SegmentsOfAnyLengthAreWalkedAtTheSameSpeed) {
    // The segments are 50 and 100 long: 150 in all, or 1.5 s.
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}, {"loop", "0"}}, {"0 0", "50 0", "50 100"}));
    Fire("go");
    // A frame that crosses into the next segment still moves at the old segment's rate: the
    // positions after a crossing are right to about a frame's walk.
    const struct {
        double at;
        Vector2 position;
        float tolerance;
    } samples[] = {{0.25, {25, 0}, 0.2f}, {1.0, {50, 50}, 2.0f}, {1.6, {50, 100}, 0.001f}};
    double now = 0.0;
    for (const auto& sample : samples) {
        // Frames run only for the time since the previous sample, so the time adds up.
        FramesFor(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(Position(scene).x, sample.position.x, sample.tolerance) << sample.at;
        EXPECT_NEAR(Position(scene).y, sample.position.y, sample.tolerance) << sample.at;
    }
}

TEST_F(MovementSubAnimation, WithoutLoopItLoops) {
    // Without a loop attribute the walk loops. 1.25 s on a 1 s walk gives 25.
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}}, {"0 0", "100 0"}));
    Fire("go");
    FramesFor(1.25);
    EXPECT_NEAR(Position(scene).x, 25.0f, 0.2f) << "back at the start after each second";
    EXPECT_TRUE(Playing(scene, SceneTools::kSubAnimationMovement));
}

TEST_F(MovementSubAnimation, WithoutPointsTheOldPointsPlayAgain) {
    // The second element has no points, so it reuses the first one's points at speed 50. One
    // second then covers 50.
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}, {"loop", "0"}}, {"0 0", "100 0"}),
                              XmlElement{"movement", {{"speed", "50"}}, {}});
    Fire("go");
    FramesFor(1.1);
    EXPECT_FLOAT_EQ(Position(scene).x, 100.0f);
    Fire("again");
    FramesFor(1.0);
    EXPECT_NEAR(Position(scene).x, 50.0f, 0.2f) << "the same points at the new speed";
}

TEST_F(MovementSubAnimation, AStartOffsetIsDistanceAlreadyTravelled) {
    struct Case {
        const char* loop;
        float offset;
        float x;  // after one frame
    };
    // The offset is scaled by the speed: 0.25 at 100 a second puts the walk at 25. A looping 2.25
    // wraps 225 to 25, and so does a non-looping 2.25. One frame then adds 100/60. A -1 skips the
    // position check.
    const Case cases[] = {
        {"0", 0.25f, 25.0f + 100.0f / 60.0f},
        {"1", 2.25f, 25.0f + 100.0f / 60.0f},
        // A walk that does not loop goes round its last segment.
        {"0", 2.25f, 25.0f + 100.0f / 60.0f},
        {"1", 1e12f, -1.0f},  // these only have to end within the frame
        {"0", 1e12f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop) + " " + std::to_string(c.offset));
        Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}, {"loop", c.loop}}, {"0 0", "100 0"}));
        // The third argument is the start offset.
        Fire("go", "", c.offset);
        Frames(1);
        const float x = Position(scene).x;
        EXPECT_TRUE(std::isfinite(x));
        if (c.x >= 0.0f) {
            EXPECT_NEAR(x, c.x, 0.2f);
        }
        Reset();
    }
}

TEST_F(MovementSubAnimation, ALoopingSplineFarAheadEndsWithinTheFrame) {
    // A looping spline started far ahead must settle within two frames, with a finite position,
    // and still be playing.
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}, {"spline", "1"}}, {"0 0", "60 0", "100 50"}));
    Fire("go", "", 1e12f);
    Frames(2);
    EXPECT_TRUE(std::isfinite(Position(scene).x));
    EXPECT_TRUE(Playing(scene, SceneTools::kSubAnimationMovement));
}

TEST_F(MovementSubAnimation, APausedWalkStopsWhereItIs) {
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "100"}, {"loop", "0"}}, {"0 0", "100 0"}));
    Fire("go");
    FramesFor(0.25);
    const float stopped = Position(scene).x;
    // While paused, the position holds. After unpausing, 0.25 s more makes 0.5 s of walking, which
    // is 50.
    scene.layers->SetAnimationsPaused(true);
    FramesFor(1.0);
    EXPECT_FLOAT_EQ(Position(scene).x, stopped);
    scene.layers->SetAnimationsPaused(false);
    FramesFor(0.25);
    EXPECT_NEAR(Position(scene).x, 50.0f, 0.2f) << "goes on from there";
}

TEST_F(MovementSubAnimation, OnePointIsTakenAtOnce) {
    // A single point is reached on the first frame, and the kind stops.
    Scene& scene = LoadMotion(WithPoints("movement", {{"speed", "1"}}, {"30 40"}));
    Fire("go");
    Frames(1);
    EXPECT_FLOAT_EQ(Position(scene).x, 30.0f);
    EXPECT_FLOAT_EQ(Position(scene).y, 40.0f);
    EXPECT_FALSE(Playing(scene, SceneTools::kSubAnimationMovement));
}

TEST_F(MovementSubAnimation, TwoSplinePlaysBendDifferentlyAndArriveTogether) {
    // 100 at 100 a second: the walk ends near 1 s.
    Scene& scene =
        LoadMotion(WithPoints("movement", {{"speed", "100"}, {"loop", "0"}, {"spline", "1"}}, {"0 0", "100 0"}));
    float bend[2] = {0.0f, 0.0f};
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        // Each play gets its own seed, 1000 and then 1007, so the random bend differs between
        // plays.
        Halvorn::randomSeed = 1000u + 7u * static_cast<std::uint32_t>(play);
        Fire("go");
        FramesFor(0.25);
        bend[play] = Position(scene).y;
        FramesFor(0.7);
        // Still playing at 0.95 s, done by 1.05 s, ending exactly on (100, 0) whatever the bend.
        EXPECT_TRUE(Playing(scene, SceneTools::kSubAnimationMovement));
        FramesFor(0.1);
        EXPECT_FALSE(Playing(scene, SceneTools::kSubAnimationMovement));
        EXPECT_NEAR(Position(scene).x, 100.0f, 0.001f);
        EXPECT_NEAR(Position(scene).y, 0.0f, 0.001f);
    }
    EXPECT_GT(std::fabs(bend[0] - bend[1]), 0.5f) << "a new bend at every play";
}

TEST_F(MovementSubAnimation, ScaleWalksItsSizes) {
    // "again" holds a single scale point, which is taken at once.
    Scene& scene = LoadMotion(WithPoints("scale", {{"speed", "1"}, {"loop", "0"}}, {"1 1", "2 3"}),
                              WithPoints("scale", {}, {"0.5 0.5"}));
    Fire("go");
    GameTools::Sprite2D& sprite = *Find(*scene.layers, "a").GetSprite();
    // The segment is sqrt(5) long, walked at one unit a second.
    FramesFor(std::sqrt(5.0) / 2.0);
    EXPECT_NEAR(sprite.scale.x, 1.5f, 0.01f);
    EXPECT_NEAR(sprite.scale.y, 2.0f, 0.01f);
    // The window's size follows the scale: 10 × 1.5 gives 15.
    EXPECT_NEAR(sprite.window->size.x, 15.0f, 0.1f);
    Fire("again");
    Frames(1);
    EXPECT_FLOAT_EQ(sprite.scale.x, 0.5f) << "one size is taken at once";
    // 10 × 0.5 gives 5.
    EXPECT_FLOAT_EQ(sprite.window->size.y, 5.0f);
    EXPECT_FALSE(Playing(scene, SceneTools::kSubAnimationScale));
}

}  // namespace
}  // namespace SceneAnimationTest
