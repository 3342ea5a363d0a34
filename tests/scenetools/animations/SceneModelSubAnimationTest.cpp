// The model kind: a fresh copy of a registry model playing a range once, the sprite's own model
// restarted with a new speed, ranges from data (whole, backwards, beyond the animation), counted and
// endless loops, and a skinned model of its own carrying the window along its bone.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/math/Matrix4.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneModelSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/MediaAnimationFixture.h"
#include "tests/support/ModelFiles.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::AnimationControl;
using SceneTools::SceneModelSubAnimation;
using Range = std::pair<std::uint32_t, std::uint32_t>;

// Builds a <model> element with the given attributes and no children.
XmlElement ModelElement(Attributes attributes) { return XmlElement{"model", std::move(attributes), {}}; }

class ModelSubAnimation : public MediaAnimationFixture {
protected:
    // Walker is registered after the base setup, so every test can name "walker" as a registry
    // model.
    void SetUp() override {
        MediaAnimationFixture::SetUp();
        RegisterWalker();
    }
    // The path defaults to the layer "a". The result is dereferenced without a check, so the
    // layer's animation must already hold the model kind.
    SceneModelSubAnimation& Sub(const Scene& scene, const std::string& path = "a") {
        return static_cast<SceneModelSubAnimation&>(
            *Find(*scene.layers, path).GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationModel));
    }
    // Frames until `seconds` have passed; counts the updates that report the model complete.
    int CompletionsWithin(const Scene& scene, double seconds) {
        // The frame count is seconds × 60, rounded to the nearest integer; for example, 1.0 gives
        // 60 frames.
        int completions = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            MediaFrames(1);
            // This always looks at layer "a". A result of 1 means exactly one frame's update
            // reported the model complete.
            if (Find(*scene.layers, "a").GetAnimation()->IsSubAnimationComplete(SceneTools::kSubAnimationModel))
                ++completions;
        }
        return completions;
    }
};

// Where the window's own matrix puts a point of its unit square.
Halvorn::Vector2 Placed(const Halvorn::Matrix4& m, float x, float y) {
    // Uses the 2D part of the matrix: x' = m0·x + m1·y + m3 and y' = m4·x + m5·y + m7. z and the
    // last row are ignored.
    return {m.m[0] * x + m.m[1] * y + m.m[3], m.m[4] * x + m.m[5] * y + m.m[7]};
}

TEST_F(ModelSubAnimation, ARegistryModelPlaysItsRangeOnAFreshCopyOnce) {
    // Frames 0 to 39 at 40 a second: one play lasts about 0.975 s.
    Scene& scene = LoadElement({}, ModelElement({{"model", "walker"}, {"frames", "0 39"}, {"speed", "40"}}));
    Fire("go");
    SceneModelSubAnimation& sub = Sub(scene);
    ASSERT_NE(sub.model, nullptr);
    // The sub-animation owns a copy; it does not hold the registry's pointer.
    EXPECT_NE(sub.model.get(), Keeper().GetModel("walker"));
    EXPECT_EQ(sub.modelName, "walker");
    const AnimationControl& control = *sub.model->animationControl;
    EXPECT_EQ(control.ranges.at(0), Range(0, 39));
    EXPECT_EQ(control.range, 0);
    EXPECT_FLOAT_EQ(control.speed, 40.0f);

    MediaFramesFor(0.5);
    // 0.5 s at 40 frames a second puts the time near 20.
    EXPECT_NEAR(control.time, 20.0f, 0.7f);
    EXPECT_TRUE(sub.IsPlaying());
    EXPECT_FALSE(Keeper().GetModel("walker")->animationControl->playing) << "the registry's model stays";
    // The remaining ~0.475 s ends within the next second. Completion is reported on one frame
    // only, and the control rests on the last frame, 39.
    EXPECT_EQ(CompletionsWithin(scene, 1.0), 1);
    EXPECT_FALSE(sub.IsPlaying());
    EXPECT_TRUE(control.finished);
    EXPECT_EQ(control.currentFrame, 39u);
}

TEST_F(ModelSubAnimation, TheModelNameMayComeFromAVariableAndAMissingOneIsTheDefault) {
    // The %…% name is resolved at each Fire. Changing the variable before the second Fire changes
    // which model is asked for.
    m_variables.SetVariable("_camera_model", "walker");
    Scene& scene = LoadElement({}, ModelElement({{"model", "%_camera_model%"}}));
    Fire("go");
    EXPECT_EQ(Sub(scene).modelName, "walker");
    ASSERT_NE(Sub(scene).model, nullptr);
    EXPECT_TRUE(Sub(scene).HasSkinnedModel());

    m_variables.SetVariable("_camera_model", "nowhere");
    Fire("go");
    // An unknown name logs one error from DataKeeper::GetModel and falls back to a copy of the
    // default. The default has no skin, so the window is not transformed.
    EXPECT_EQ(Logged(L"(DataKeeper::GetModel): There is no 'nowhere' resource").size(), 1u);
    ASSERT_NE(Sub(scene).model, nullptr) << "a copy of the registry's default";
    EXPECT_FALSE(Sub(scene).HasSkinnedModel());
    EXPECT_FALSE(Find(*scene.layers, "a").GetWindow()->transformed);
}

TEST_F(ModelSubAnimation, ASpeedAloneRestartsTheSpritesOwnModel) {
    // The layer has its own "walker" model, and the element gives only a speed.
    Scene& scene = LoadElement({{"model", "walker"}}, ModelElement({{"speed", "10"}}));
    AnimationControl* control = Find(*scene.layers, "a").GetSprite()->model_animation;
    ASSERT_NE(control, nullptr);
    // The time and speed are preset so the test can see Fire reset the time to 0 and replace the
    // speed.
    control->time = 7.0f;
    control->speed = 3.0f;
    Fire("go");
    // No copy is made; the sprite's own control is restarted and keeps range -1.
    EXPECT_EQ(Sub(scene).model, nullptr);
    EXPECT_FALSE(Find(*scene.layers, "a").GetWindow()->transformed);
    EXPECT_FLOAT_EQ(control->time, 0.0f);
    EXPECT_FLOAT_EQ(control->speed, 10.0f);
    EXPECT_EQ(control->range, -1) << "the whole animation still";
    EXPECT_TRUE(control->playing);
    MediaFramesFor(1.0);
    // One second at 10 frames a second gives a time near 10.
    EXPECT_NEAR(control->time, 10.0f, 0.4f);
    EXPECT_TRUE(Sub(scene).IsPlaying());
}

TEST_F(ModelSubAnimation, FramesFromDataStayInsideTheAnimation) {
    // Each case gives a frames string, the range stored from it, and the frame shown at the end.
    // At 120 frames a second even the longest range, 39 frames, takes about 0.33 s. So one second
    // finishes every case.
    const struct Case {
        const char* frames;
        Range range;
        std::uint32_t last;  // the frame shown at the end
    } cases[] = {
        {"5 -1", {5, 39}, 39},  {"5", {5, 0}, 0},  // the missing number is 0: backwards
        {"-1 -1", {0, 39}, 39}, {"0 99", {0, 39}, 39}, {"60 70", {39, 39}, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // Resets between cases so no scene carries over from the previous case.
        Reset();
        Scene& scene = LoadElement({}, ModelElement({{"model", "walker"}, {"frames", c.frames}, {"speed", "120"}}));
        Fire("go");
        const AnimationControl& control = *Sub(scene).model->animationControl;
        EXPECT_EQ(control.ranges.at(0), c.range);
        MediaFramesFor(1.0);
        EXPECT_FALSE(Sub(scene).IsPlaying());
        EXPECT_EQ(control.currentFrame, c.last);
    }
}

TEST_F(ModelSubAnimation, ACountedLoopCompletesAfterItsPlaysAndAPlainLoopNever) {
    // Nine frames at 60 a second: a play lasts about 0.15 s.
    Scene& counted = LoadElement(
        {}, ModelElement({{"model", "walker"}, {"frames", "0 9"}, {"speed", "60"}, {"loop", "1"}, {"count", "3"}}));
    // With a count, looping is left to the sub-animation, which counts the plays itself.
    Fire("go");
    SceneModelSubAnimation& sub = Sub(counted);
    EXPECT_FALSE(sub.model->animationControl->loop) << "the sub-animation counts the plays";
    // Nine frames take 0.15 s, so after 0.2 s one play is done.
    MediaFramesFor(0.2);
    EXPECT_EQ(sub.playsDone, 1u);
    EXPECT_TRUE(sub.IsPlaying());
    // Two more plays follow within the next second, reaching 3. Completion is reported on a single
    // frame.
    EXPECT_EQ(CompletionsWithin(counted, 1.0), 1);
    EXPECT_EQ(sub.playsDone, 3u);
    EXPECT_FALSE(sub.IsPlaying());

    Reset();
    // Without a count, the control loops by itself and never reports completion.
    Scene& endless =
        LoadElement({}, ModelElement({{"model", "walker"}, {"frames", "0 9"}, {"speed", "60"}, {"loop", "1"}}));
    Fire("go");
    EXPECT_TRUE(Sub(endless).model->animationControl->loop);
    EXPECT_EQ(CompletionsWithin(endless, 2.0), 0);
    EXPECT_TRUE(Sub(endless).IsPlaying());
}

TEST_F(ModelSubAnimation, ASkinnedModelOfItsOwnCarriesTheWindowAlongItsBone) {
    // The bone stands at (3, 0, 0) in frame 3, where the animation is held.
    Scene& scene =
        LoadScene({Box("p", "100 0", "50 50", {}, {Box("a", "30 40", "20 10", {{"maps", "m"}})})},
                  {Animation("play", {ModelElement({{"model", "walker"}, {"frames", "3 39"}, {"speed", "0"}})})},
                  {XmlElement{"m", {}, {Entry("go", "play")}}});
    // Speed 0 holds the animation on frame 3.
    Fire("go");
    MediaFrames(1);
    GameTools::Sprite2D& sprite = *Find(*scene.layers, "p/a").GetSprite();
    const Halvorn::GUIWindow& window = *sprite.window;
    EXPECT_TRUE(window.transformed);
    // The window's square scaled to 20 x 10, centred, moved by the bone and put at the window's centre.
    Halvorn::Vector2 low = Placed(window.transform, 0, 0);
    Halvorn::Vector2 high = Placed(window.transform, 1, 1);
    // Box "a" lies at 100+30, 0+40 and is 20 × 10, so its centre is (140, 45). The corners ±(10,
    // 5), moved by the bone's 3 in x, give 133..153 by 40..50.
    EXPECT_NEAR(low.x, 133.0f, 0.001f);
    EXPECT_NEAR(low.y, 40.0f, 0.001f);
    EXPECT_NEAR(high.x, 153.0f, 0.001f);
    EXPECT_NEAR(high.y, 50.0f, 0.001f);

    // The transform is rebuilt each frame from the sprite's position: 100 + 60 + 3 gives 163, and
    // y gives 70.
    sprite.SetPosition({60, 70});
    MediaFrames(1);
    EXPECT_TRUE(window.transformed);
    low = Placed(window.transform, 0, 0);
    EXPECT_NEAR(low.x, 163.0f, 0.001f);
    EXPECT_NEAR(low.y, 70.0f, 0.001f);
}

TEST_F(ModelSubAnimation, PausingHoldsTheFrameAndAModelWithoutBonesPlacesTheSprite) {
    // Two vertex frames of a quad from (2, 3) to (4, 5): no bones to carry the window.
    TestSupport::ModelFileContent flapper = TestSupport::QuadModel(2, 3, 4, 5, 0);
    flapper.flags = 0x2 | 0x8 | 0x40000;
    flapper.frameCount = 2;
    // The vertex list is doubled so the second frame repeats the first. There is one box per
    // frame.
    flapper.vertices.insert(flapper.vertices.end(), flapper.vertices.begin(), flapper.vertices.end());
    flapper.boxes = {{{2, 3, 0}, {4, 5, 0}}, {{2, 3, 0}, {4, 5, 0}}};
    WriteData("data\\models\\flapper.mlf", TestSupport::BuildModelFile(flapper));
    // The model is queued under the name "flapper" so the scene can name it.
    Keeper().QueueModel("flapper", "data\\models\\flapper.mlf", true, false, -1.0f, false, true);

    Scene& scene =
        LoadScene({Box("a", "30 40", "10 10", {{"maps", "ma"}}), Box("b", "0 0", "10 10", {{"maps", "mb"}})},
                  {Animation("walk", {ModelElement({{"model", "walker"}, {"speed", "30"}})}),
                   Animation("flap", {ModelElement({{"model", "flapper"}, {"loop", "1"}})})},
                  {XmlElement{"ma", {}, {Entry("go", "walk")}}, XmlElement{"mb", {}, {Entry("go", "flap")}}});
    // One "go" reaches both maps: "a" walks and "b" flaps.
    Fire("go");
    MediaFramesFor(0.2);
    const AnimationControl& control = *Sub(scene).model->animationControl;
    const float held = control.time;
    // 0.2 s at 30 frames a second gives about 6.
    EXPECT_GT(held, 5.0f);
    // While paused, the time holds and the kind still counts as playing. The next frame after
    // unpausing advances it.
    scene.layers->SetAnimationsPaused(true);
    MediaFramesFor(0.5);
    EXPECT_FLOAT_EQ(control.time, held);
    EXPECT_TRUE(Sub(scene).IsPlaying());
    scene.layers->SetAnimationsPaused(false);
    MediaFrames(1);
    EXPECT_GT(control.time, held);

    const GameTools::Sprite2D& sprite = *Find(*scene.layers, "b").GetSprite();
    // A model without bones does not transform the window. Instead it sets the sprite's position,
    // here to the quad's low corner (2, 3).
    EXPECT_FALSE(sprite.window->transformed);
    EXPECT_FLOAT_EQ(sprite.GetPosition()->x, 2.0f);
    EXPECT_FLOAT_EQ(sprite.GetPosition()->y, 3.0f);
}

}  // namespace
}  // namespace SceneAnimationTest
