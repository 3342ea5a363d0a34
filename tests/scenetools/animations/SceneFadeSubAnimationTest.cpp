// The fade: instant and timed fades, looping, a delayed start, pausing against the running layer
// clock, and start offsets far beyond the fade's time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/AnimationFixture.h"

namespace SceneAnimationTest {
namespace {

// Each test loads layer "a" with map "m", whose entry on "go" plays the single fade. The tests
// then fire "go" and read the sprite's alpha as frames pass.
class FadeSubAnimation : public AnimationFixture {
protected:
    // The layer "a" at alpha 1, subscribed to "go" with the fade of these attributes.
    Scene& LoadFade(Attributes fade, Attributes entry = {}) {
        return LoadScene({Box("a", "0 0", "10 10", {{"maps", "m"}})},
                         {Animation("fade", {XmlElement{"fade", std::move(fade), {}}})},
                         {XmlElement{"m", {}, {Entry("go", "fade", std::move(entry))}}});
    }
    float Alpha(const Scene& scene) { return Find(*scene.layers, "a").GetSprite()->color.a; }
    bool Complete(const Scene& scene) {
        return Find(*scene.layers, "a").GetAnimation()->IsSubAnimationComplete(SceneTools::kSubAnimationFade);
    }
};

TEST_F(FadeSubAnimation, AFadeWithoutTimeEndsInItsFirstUpdate) {
    Scene& scene = LoadFade({{"alpha", "0 1"}, {"time", "0"}});
    // Alpha is set to 0.25 before the fire, so an alpha of 1 after one frame shows that the fade
    // jumped to its end.
    Find(*scene.layers, "a").GetSprite()->SetAlpha(0.25f);
    Fire("go");
    std::vector<bool> complete;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(Alpha(scene), 1.0f);
        complete.push_back(Complete(scene));
    }
    // The end is reached in the first update but reported as complete only in the second update,
    // and for that update alone.
    EXPECT_EQ(complete, (std::vector<bool>{false, true, false}));
}

TEST_F(FadeSubAnimation, FadesOverItsTimeAndHoldsTheEnd) {
    // A lone "1" fades from 1 to 0.
    Scene& scene = LoadFade({{"alpha", "1"}, {"time", "1"}});
    Fire("go");
    const struct {
        double at;
        float alpha;
    } samples[] = {{0.25, 0.75f}, {0.5, 0.5f}, {1.0, 0.0f}, {2.0, 0.0f}};
    double now = 0.0;
    for (const auto& sample : samples) {
        // The wait is the difference from the previous sample, so 0.25 s is 15 frames and 0.5 s in
        // all is 30.
        FramesFor(sample.at - now);
        now = sample.at;
        EXPECT_NEAR(Alpha(scene), sample.alpha, 0.002f) << sample.at;
    }
    // The fade has stopped by 2 s, so the alpha of 0 is held, not replayed.
    EXPECT_FALSE(Find(*scene.layers, "a").GetAnimation()->IsPlayingSubAnimation(SceneTools::kSubAnimationFade));
}

TEST_F(FadeSubAnimation, ALoopingFadeRestartsEveryPeriod) {
    Scene& scene = LoadFade({{"alpha", "1 0"}, {"time", "0.5"}, {"loop", "1"}});
    Fire("go");
    const struct {
        int frames;  // since the fire
        float alpha;
    } samples[] = {{15, 0.5f}, {29, 1.0f / 30.0f}, {31, 29.0f / 30.0f}, {45, 0.5f}, {75, 0.5f}, {615, 0.5f}};
    int frame = 0;
    for (const auto& sample : samples) {
        Frames(sample.frames - frame);
        frame = sample.frames;
        EXPECT_NEAR(Alpha(scene), sample.alpha, 0.003f) << sample.frames;
    }
    EXPECT_TRUE(Find(*scene.layers, "a").GetAnimation()->IsPlayingSubAnimation(SceneTools::kSubAnimationFade));
}

TEST_F(FadeSubAnimation, AStartTimeDelaysTheFade) {
    // The start_time belongs to the map entry, not to the fade element.
    Scene& scene = LoadFade({{"alpha", "0.2 1"}, {"time", "1"}}, {{"start_time", "2"}});
    Fire("go");
    FramesFor(1.0);
    // The fade's starting alpha of 0.2 is already shown while the start is still delayed.
    EXPECT_FLOAT_EQ(Alpha(scene), 0.2f);
    FramesFor(0.9);
    EXPECT_FLOAT_EQ(Alpha(scene), 0.2f) << "still before its start";
    // The waits of 60, 54 and 36 frames make 150, or 2.5 s. That is 0.5 s into the 1 s fade, so
    // alpha is 0.2 + 0.8 × 0.5 = 0.6.
    FramesFor(0.6);
    EXPECT_NEAR(Alpha(scene), 0.2f + 0.8f * 0.5f, 0.003f);
}

TEST_F(FadeSubAnimation, APausedFadeResumesAtTheClocksAlpha) {
    Scene& scene = LoadFade({{"alpha", "0 1"}, {"time", "10"}});
    Fire("go");
    FramesFor(1.0);
    const float paused = Alpha(scene);
    EXPECT_NEAR(paused, 0.1f, 0.002f);
    // While paused, the layers' alpha stays where it was.
    scene.layers->SetAnimationsPaused(true);
    FramesFor(3.0);
    EXPECT_FLOAT_EQ(Alpha(scene), paused);
    scene.layers->SetAnimationsPaused(false);
    Frames(1);
    // The fade follows the layer clock, which kept running through the pause. So after 1 + 3 s
    // plus one frame, alpha is 4/10 + (1/60)/10.
    EXPECT_NEAR(Alpha(scene), 0.4f + 1.0f / 600.0f, 0.002f) << "the layer clock ran on";
}

TEST_F(FadeSubAnimation, HugeStartOffsetsEndWithinTheFrame) {
    struct Case {
        const char* loop;
        float alpha;
    };
    for (const Case& c : {Case{"1", 0.0f}, Case{"0", 1.0f}}) {
        SCOPED_TRACE(c.loop);
        Scene& scene = LoadFade({{"alpha", "0 1"}, {"time", "0.5"}, {"loop", c.loop}});
        // An offset of 1e12 s puts the fade far past its 0.5 s time on the first frame, and alpha
        // must still come out finite and within 0..1.
        Fire("go", "", 1e12f);
        Frames(1);
        const float alpha = Alpha(scene);
        EXPECT_TRUE(std::isfinite(alpha));
        EXPECT_GE(alpha, 0.0f);
        EXPECT_LE(alpha, 1.0f);
        // Only the case without looping checks an exact value, since it must have stopped at its
        // end alpha of 1.
        if (*c.loop == '0') {
            EXPECT_FLOAT_EQ(alpha, c.alpha) << "past its end";
        }
        // Reset drops the scene and the event manager, so the next case's "go" reaches only its
        // own new layer.
        Reset();
    }
}

TEST_F(FadeSubAnimation, AColourIsSetAtOnce) {
    // A colour needs no time: its four parts are set on the fire itself, before any frame runs.
    Scene& scene = LoadFade({{"color", "0.5 0.25 1 0.75"}});
    Fire("go");
    const Halvorn::Color& color = Find(*scene.layers, "a").GetSprite()->color;
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.g, 0.25f);
    EXPECT_FLOAT_EQ(color.b, 1.0f);
    EXPECT_FLOAT_EQ(color.a, 0.75f);
    // The window's alpha follows the colour's alpha of 0.75 as well.
    EXPECT_FLOAT_EQ(Find(*scene.layers, "a").GetWindow()->alpha, 0.75f);
}

}  // namespace
}  // namespace SceneAnimationTest
