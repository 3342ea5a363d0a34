// The shader kind: running the material's animation from where it stands to a target frame, a range
// with a random start, a new material from the registry, and the two combinations that are fatal.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/math/Random.h"
#include "engine/render/animation/AnimationControl.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneShaderSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/MediaAnimationFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::AnimationControl;
using SceneTools::SceneShaderSubAnimation;
using Range = std::pair<std::uint32_t, std::uint32_t>;

XmlElement ShaderElement(Attributes attributes) { return XmlElement{"shader", std::move(attributes), {}}; }

// Each test starts with the material "strip" registered, so a layer whose "shader" attribute names
// it gets a frame clock of twenty frames.
class ShaderSubAnimation : public MediaAnimationFixture {
protected:
    void SetUp() override {
        MediaAnimationFixture::SetUp();
        // Twenty frames at twenty a second.
        RegisterStrip("strip", 20, 20.0f);
    }
    // Reaches the shader slot of layer "a" and casts it down; the cast holds only because that
    // slot is filled by the shader kind.
    SceneShaderSubAnimation& Sub(const Scene& scene) {
        return static_cast<SceneShaderSubAnimation&>(
            *Find(*scene.layers, "a").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationShader));
    }
    AnimationControl& Control(const Scene& scene) {
        // The layer's clock is the sprite's frame_clock; the last test shows it is null when the
        // layer names no material.
        AnimationControl* control = Find(*scene.layers, "a").GetSprite()->frame_clock;
        EXPECT_NE(control, nullptr);
        return *control;
    }
};

// The clock is made to loop, stopped, at time 4.6; the change must take the whole frame 4 as the
// start, put the range 4 to 10 in slot 0, clear loop, start play and rewind time to 0.
TEST_F(ShaderSubAnimation, ToFramePlaysFromTheCurrentFrameToTheTargetOnce) {
    Scene& scene = LoadElement({{"shader", "strip"}}, ShaderElement({{"to_frame", "10"}}));
    AnimationControl& control = Control(scene);
    control.loop = true;
    control.playing = false;
    control.time = 4.6f;
    Fire("go");
    EXPECT_EQ(control.ranges.at(0), Range(4, 10));
    EXPECT_EQ(control.range, 0);
    EXPECT_FALSE(control.loop);
    EXPECT_TRUE(control.playing);
    EXPECT_FLOAT_EQ(control.time, 0.0f);
    // Six frames at twenty a second take 0.3 s, so at 0.15 s the run is still going.
    MediaFramesFor(0.15);
    EXPECT_TRUE(Sub(scene).IsPlaying());
    // Sixty single frames follow and completion is counted per frame, so the expected count of one
    // means the completion shows in exactly one update, and the clock stops on frame 10.
    int completions = 0;
    for (int i = 0; i < 60; ++i) {
        MediaFrames(1);
        if (Find(*scene.layers, "a").GetAnimation()->IsSubAnimationComplete(SceneTools::kSubAnimationShader))
            ++completions;
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Sub(scene).IsPlaying());
    EXPECT_EQ(control.currentFrame, 10u);

    // A target beyond the material's frames is its last frame.
    Reset();
    // With a fresh clock at frame 0, a target of 500 lies past the twenty frames and is clamped to
    // 19, giving the range 0 to 19.
    Scene& beyond = LoadElement({{"shader", "strip"}}, ShaderElement({{"to_frame", "500"}}));
    Fire("go");
    EXPECT_EQ(Control(beyond).ranges.at(0), Range(0, 19));
}

TEST_F(ShaderSubAnimation, FramesWithANegativeStartTimeStartAtRandomInTheRange) {
    Scene& scene = LoadScene({Box("a", "0 0", "10 10", {{"shader", "strip"}, {"maps", "m"}})},
                             {Animation("play", {ShaderElement({{"frames", "2 12"}, {"speed", "5"}, {"loop", "1"}})})},
                             {XmlElement{"m", {}, {Entry("go", "play", {{"start_time", "-1"}})}}});
    // The seed is set before the change and again before the expected draw, so both read the same
    // first random number; the range 2 to 12 spans 10, so the start time is 10 times that draw.
    Halvorn::randomSeed = 77;
    Fire("go");
    Halvorn::randomSeed = 77;
    const float expected = 10.0f * Halvorn::RandomFloat();
    const AnimationControl& control = Control(scene);
    EXPECT_EQ(control.ranges.at(0), Range(2, 12));
    EXPECT_FLOAT_EQ(control.time, expected);
    EXPECT_FLOAT_EQ(control.speed, 5.0f);
    EXPECT_TRUE(control.loop);
    // Five seconds at speed 5 runs well past the ten-frame range, yet the looping run still plays.
    MediaFramesFor(5.0);
    EXPECT_TRUE(Sub(scene).IsPlaying()) << "loops for ever";
}

TEST_F(ShaderSubAnimation, ANewMaterialBringsItsOwnAnimation) {
    RegisterStrip("other", 6, 10.0f);
    // The "frames" value "0 -1" yields 0 to 5 on the six-frame material, so -1 gives its last
    // frame.
    Scene& scene = LoadElement({{"shader", "strip"}}, ShaderElement({{"shader", "other"}, {"frames", "0 -1"}}));
    // Only the address is kept, to show the change replaces the clock rather than reusing it;
    // nothing is read through it.
    const AnimationControl* before = &Control(scene);
    Fire("go");
    EXPECT_EQ(Sub(scene).shaderName, "other");
    AnimationControl& control = Control(scene);
    EXPECT_NE(&control, before);
    EXPECT_EQ(control.frameCount, 6u);
    EXPECT_EQ(control.ranges.at(0), Range(0, 5));
    EXPECT_TRUE(control.playing);
}

TEST_F(ShaderSubAnimation, ToFrameWithFramesOrLoopIsFatal) {
    // Each case pairs the attributes with the exact fatal text; "loop" conflicts with "to_frame"
    // whatever its value, 0 included.
    const struct Case {
        Attributes attributes;
        const wchar_t* text;
    } cases[] = {
        {{{"to_frame", "10"}, {"frames", "0 3"}},
         L"SceneShaderSubAnimation: both 'frames' and 'to_frame' attributes specified! Only one allowed!"},
        {{{"to_frame", "10"}, {"loop", "1"}},
         L"SceneShaderSubAnimation: both 'to_frame' and 'loop' attributes specified! Only one allowed!"},
        {{{"to_frame", "10"}, {"loop", "0"}},
         L"SceneShaderSubAnimation: both 'to_frame' and 'loop' attributes specified! Only one allowed!"},
    };
    for (const Case& c : cases) {
        // Reset clears the previous scene so every case loads on its own; the error comes from the
        // change, not from loading.
        Reset();
        LoadElement({{"shader", "strip"}}, ShaderElement(c.attributes));
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Fire("go"); }), c.text);
    }
}

TEST_F(ShaderSubAnimation, WithoutAMaterialAnimationItEndsAtOnce) {
    // The layer names no material, so it has no clock; the ASSERT ends the test before the change
    // if one appeared.
    Scene& scene = LoadElement({}, ShaderElement({{"to_frame", "3"}, {"speed", "4"}}));
    ASSERT_EQ(Find(*scene.layers, "a").GetSprite()->frame_clock, nullptr);
    Fire("go");
    // Two frames suffice: with nothing to run, the sub-animation stops and reports completion.
    MediaFrames(2);
    EXPECT_FALSE(Sub(scene).IsPlaying());
    EXPECT_TRUE(Find(*scene.layers, "a").GetAnimation()->IsSubAnimationComplete(SceneTools::kSubAnimationShader));
}

}  // namespace
}  // namespace SceneAnimationTest
