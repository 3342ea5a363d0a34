// Rotate: turning at a speed, looping by default, pivots named by corners and sides, equal angles,
// and random speeds drawn at each change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/math/Random.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneRotateSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"

namespace SceneAnimationTest {
namespace {

class RotateSubAnimation : public AnimationFixture {
protected:
    // "a", 40 wide and 20 high, subscribed to "go" with the rotate of these attributes.
    Scene& LoadRotate(Attributes rotate) {
        // The box is 40 × 20, so its centre is (20, 10).
        return LoadScene({Box("a", "0 0", "40 20", {{"maps", "m"}})},
                         {Animation("turn", {XmlElement{"rotate", std::move(rotate), {}}})},
                         {XmlElement{"m", {}, {Entry("go", "turn")}}});
    }
    // The sprite of layer "a".
    GameTools::Sprite2D& Sprite(const Scene& scene) { return *Find(*scene.layers, "a").GetSprite(); }
    // The cast assumes the rotate kind holds a SceneRotateSubAnimation. There is no null check.
    SceneTools::SceneRotateSubAnimation& Rotate(const Scene& scene) {
        return *static_cast<SceneTools::SceneRotateSubAnimation*>(
            Find(*scene.layers, "a").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationRotate));
    }
};

TEST_F(RotateSubAnimation, TurnsToTheAngleAndByDefaultTurnsAgain) {
    Scene& scene = LoadRotate({{"angle", "90"}, {"speed", "45"}});
    Fire("go");
    const struct {
        double at;
        float angle;
    } samples[] = {{1.0, 45.0f}, {1.95, 87.75f}, {2.5, 22.5f}, {4.5, 22.5f}};
    double now = 0.0;
    for (const auto& sample : samples) {
        FramesFor(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(Sprite(scene).angle, sample.angle, 0.05f) << sample.at;
    }
    // With the default looping, the kind is still playing.
    EXPECT_TRUE(Find(*scene.layers, "a").GetAnimation()->IsPlayingSubAnimation(SceneTools::kSubAnimationRotate));
}

TEST_F(RotateSubAnimation, WithoutLoopItStopsAtTheAngle) {
    // From 10 to 100 at 90 a second takes 1 s. By 2 s it has stopped at 100.
    Scene& scene = LoadRotate({{"angle", "10 100"}, {"speed", "90"}, {"loop", "0"}});
    Fire("go");
    FramesFor(2.0);
    EXPECT_NEAR(Sprite(scene).angle, 100.0f, 0.001f);
    EXPECT_FALSE(Find(*scene.layers, "a").GetAnimation()->IsPlayingSubAnimation(SceneTools::kSubAnimationRotate));
}

TEST_F(RotateSubAnimation, PivotsByNameOrPoint) {
    struct Case {
        Attributes attributes;
        Halvorn::Vector2 pivot;
    };
    // Each case gives extra attributes and the pivot expected after one frame. y grows upward:
    // "top" is 20. A named pivot wins over a point, and "center left" resolves to the centre.
    const Case cases[] = {
        {{}, {20, 10}},
        {{{"pivot", "bottom left"}}, {0, 0}},
        {{{"pivot", "top right"}}, {40, 20}},
        {{{"pivot", "left"}}, {0, 10}},
        {{{"pivot", "top"}}, {20, 20}},
        {{{"pivot", "center left"}}, {20, 10}},
        {{{"point", "3 4"}}, {3, 4}},
        {{{"pivot", "right"}, {"point", "3 4"}}, {40, 10}},
    };
    for (const Case& c : cases) {
        Attributes attributes{{"angle", "90"}, {"speed", "45"}};
        // The case's attributes go after angle and speed.
        attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
        Scene& scene = LoadRotate(attributes);
        Fire("go");
        Frames(1);
        EXPECT_FLOAT_EQ(Sprite(scene).pivot.x, c.pivot.x);
        EXPECT_FLOAT_EQ(Sprite(scene).pivot.y, c.pivot.y);
        Reset();
    }
}

TEST_F(RotateSubAnimation, EqualAnglesGiveTheAngle) {
    // Equal start and end angles hold 30 on every frame, whether looping or not.
    for (const char* loop : {"0", "1"}) {
        SCOPED_TRACE(loop);
        Scene& scene = LoadRotate({{"angle", "30 30"}, {"speed", "45"}, {"loop", loop}});
        Fire("go");
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            EXPECT_FLOAT_EQ(Sprite(scene).angle, 30.0f);
        }
        Reset();
    }
}

TEST_F(RotateSubAnimation, ASpeedRangeIsDrawnAtEachChange) {
    // The speed range has spaces around it.
    Scene& scene = LoadRotate({{"angle", "90"}, {"speed", " 10 20 "}});
    for (std::uint32_t seed : {5u, 6u}) {
        // The expected speed comes from reseeding and drawing once, scaled into 10..20. Reseeding
        // again before Fire makes Fire's draw repeat that value.
        Halvorn::randomSeed = seed;
        const float expected = 10.0f + 10.0f * Halvorn::RandomFloat();
        Halvorn::randomSeed = seed;
        Fire("go");
        // Each Fire is a change, so a new speed is drawn each time.
        EXPECT_FLOAT_EQ(Rotate(scene).speed, expected);
    }
}

}  // namespace
}  // namespace SceneAnimationTest
