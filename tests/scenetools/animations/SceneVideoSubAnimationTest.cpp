// The video kind: playing for ever, a counted number of times, stopping, a speed, pausing the layer's
// animations against the video's own clock, and a video element on a layer without a video.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/time/Timer.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/video/VideoPlayer.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/animations/SceneVideoSubAnimation.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/MediaAnimationFixture.h"
#include "tests/support/TestStrings.h"

namespace SceneAnimationTest {
namespace {

using GameTools::VideoPlayer;
using SceneTools::SceneVideoSubAnimation;

// Clip path written by SetUp; the layer attribute "video_file" names it.
constexpr const char* kClip = "data\\videos\\clip.ogv";

XmlElement VideoElement(Attributes attributes) { return XmlElement{"video", std::move(attributes), {}}; }

// Every test writes the four-frame clip anew and plays it on layer "a" through MediaFrames, one
// sixtieth of a second each.
class VideoSubAnimation : public MediaAnimationFixture {
protected:
    void SetUp() override {
        MediaAnimationFixture::SetUp();
        // Red, green, blue, white: 0.4 s at ten frames a second.
        WriteClip(kClip, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    }
    // The video layer "a" (10 x 10 at the origin) with the animations "play" on "go" and "halt" on
    // "stop".
    Scene& LoadVideo(Attributes play, Attributes halt = {{"video_state", "stop"}}) {
        // The "halt" element defaults to video_state "stop", so "stop" stops the video unless a
        // test passes another element.
        return LoadScene(
            {Box("a", "0 0", "10 10", {{"video_file", kClip}, {"maps", "m"}})},
            {Animation("play", {VideoElement(std::move(play))}), Animation("halt", {VideoElement(std::move(halt))})},
            {XmlElement{"m", {}, {Entry("go", "play"), Entry("stop", "halt")}}});
    }
    SceneVideoSubAnimation& Sub(const Scene& scene) {
        return static_cast<SceneVideoSubAnimation&>(
            *Find(*scene.layers, "a").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationVideo));
    }
    // The player belongs to the sprite of the video layer; the plain-layer test never calls this.
    VideoPlayer& Player(const Scene& scene) { return *Find(*scene.layers, "a").GetSprite()->video_player; }
    bool Complete(const Scene& scene) {
        return Find(*scene.layers, "a").GetAnimation()->IsSubAnimationComplete(SceneTools::kSubAnimationVideo);
    }
    // Runs the seconds as rounded sixtieths, 1.5 s giving 90 frames, and counts the frames whose
    // update reported completion.
    int CompletionsWithin(const Scene& scene, double seconds) {
        int completions = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            MediaFrames(1);
            if (Complete(scene)) ++completions;
        }
        return completions;
    }
};

TEST_F(VideoSubAnimation, ALoopingVideoPlaysForEver) {
    // loop 1 with no count hands looping to the player itself, and speed_multiplier 2 becomes the
    // player's speed.
    Scene& scene = LoadVideo({{"video_state", "play"}, {"loop", "1"}, {"speed_multiplier", "2"}});
    Fire("go");
    VideoPlayer& player = Player(scene);
    EXPECT_EQ(player.state, VideoPlayer::StatePlaying);
    EXPECT_TRUE(player.loop);
    EXPECT_FLOAT_EQ(player.speed, 2.0f);
    EXPECT_TRUE(Sub(scene).IsPlaying());
    // 1.5 s holds several passes of the 0.4 s clip at double speed, yet no completion is ever
    // reported.
    EXPECT_EQ(CompletionsWithin(scene, 1.5), 0);
    EXPECT_EQ(player.state, VideoPlayer::StatePlaying);
    EXPECT_TRUE(Sub(scene).IsPlaying());
}

TEST_F(VideoSubAnimation, ACountedLoopPlaysTheVideoThatManyTimes) {
    // With a count the player does not loop; the sub-animation starts it again and counts plays in
    // playsDone.
    Scene& scene = LoadVideo({{"video_state", "play"}, {"loop", "1"}, {"count", "2"}});
    Fire("go");
    VideoPlayer& player = Player(scene);
    EXPECT_FALSE(player.loop) << "the sub-animation counts the plays";
    // 0.6 s is one 0.4 s play and part of a second.
    MediaFramesFor(0.6);
    EXPECT_EQ(Sub(scene).playsDone, 1u);
    EXPECT_EQ(player.state, VideoPlayer::StatePlaying) << "started again";
    // The second play ends within the next second: one completion, two plays done, and the player
    // left stopped.
    EXPECT_EQ(CompletionsWithin(scene, 1.0), 1);
    EXPECT_EQ(Sub(scene).playsDone, 2u);
    EXPECT_EQ(player.state, VideoPlayer::StateStopped);
}

TEST_F(VideoSubAnimation, StopEndsThePlay) {
    Scene& scene = LoadVideo({{"video_state", "play"}, {"loop", "1"}});
    Fire("go");
    MediaFramesFor(0.2);
    // Stop fires 0.2 s in, half way through the clip.
    Fire("stop");
    EXPECT_EQ(Player(scene).state, VideoPlayer::StateStopped);
    EXPECT_FALSE(Sub(scene).IsPlaying());
    MediaFrames(1);
    EXPECT_FALSE(Complete(scene)) << "a change starts the sub-animation over: stopping completes nothing";
    EXPECT_FALSE(Sub(scene).IsPlaying());
}

TEST_F(VideoSubAnimation, PausedTimeDoesNotCountForTheVideo) {
    Scene& scene = LoadVideo({{"video_state", "play"}});
    Fire("go");
    // 0.15 s falls in the second tenth of a second, the green frame; the green byte sits in bits 8
    // to 15 of the pixel.
    MediaFramesFor(0.15);
    const std::uint32_t shown = GuiPixel(5, 5);
    EXPECT_GE((shown >> 8) & 0xFF, 0xC0u) << std::hex << shown << ": the second frame, green";
    const double videoTime = Player(scene).timer->time;

    // Pausing the container's animations holds the picture for a whole second while the player
    // still reports playing.
    scene.layers->SetAnimationsPaused(true);
    MediaFramesFor(1.0);
    EXPECT_EQ(GuiPixel(5, 5), shown);
    EXPECT_EQ(Player(scene).state, VideoPlayer::StatePlaying) << "pausing is not the video's own pause";
    scene.layers->SetAnimationsPaused(false);
    // After resuming, one frame moves the video clock on by a sixtieth only, so the paused second
    // was never added to it.
    MediaFrames(1);
    EXPECT_EQ(GuiPixel(5, 5), shown) << "the frame shown at the pause";
    EXPECT_NEAR(Player(scene).timer->time, videoTime + 1.0 / 60.0, 0.002);
    EXPECT_TRUE(Sub(scene).IsPlaying());
}

TEST_F(VideoSubAnimation, AVideoElementOnAPlainLayerIsFatal) {
    // The layer has no video_file, so it has no player; loading succeeds and the change throws.
    LoadElement({}, VideoElement({{"video_state", "play"}}));
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Fire("go"); }),
              L"SceneVideoSubAnimation::Change: Layer is not a video layer.");
}

}  // namespace
}  // namespace SceneAnimationTest
