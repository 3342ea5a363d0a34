// Logos as the logo screen uses them: a picture logo's window over the logo area of its texture,
// and a video logo that plays when shown and rewinds when hidden.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/time/Timer.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/model/Model.h"
#include "gametools/framework/Logo.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoPlayer.h"
#include "tests/gametools/video/VideoFixture.h"

namespace VideoTest {
namespace {

using GameFramework::Logo;
using GameTools::VideoPlayer;

class Logos : public VideoFixture {};

TEST_F(Logos, APictureLogoShowsTheLogoAreaOfItsTexture) {
    const std::size_t windows = Gui().windows.Count();
    auto logo = std::make_unique<Logo>("data\\logos\\studio", false, nullptr, nullptr, "");
    ASSERT_NE(logo->pictureWindow, nullptr);
    EXPECT_EQ(logo->videoPlayer, nullptr);
    EXPECT_EQ(Gui().windows.Count(), windows + 1);
    EXPECT_EQ(logo->pictureWindow->size.x, 1366.0f);
    EXPECT_EQ(logo->pictureWindow->size.y, 768.0f);
    EXPECT_FALSE(logo->visible);
    EXPECT_FALSE(logo->pictureWindow->visible);
    // The quad's corners (1, 0), (1, 1), (0, 0), (0, 1), scaled to the logo's part of the texture.
    const Halvorn::VertexBuffer& vertices = *logo->pictureWindow->model->GetActiveVertexBuffer();
    const float expected[4][2] = {{0.6669921875f, 0.0f}, {0.6669921875f, 0.75f}, {0.0f, 0.0f}, {0.0f, 0.75f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        float uv[2];
        std::memcpy(uv, vertices.vertices.get() + i * vertices.stride + vertices.UvOffset(), sizeof uv);
        EXPECT_FLOAT_EQ(uv[0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(uv[1], expected[i][1]) << i;
    }
    logo->SetVisible(true);
    EXPECT_TRUE(logo->visible);
    EXPECT_TRUE(logo->pictureWindow->effectiveVisible);
    logo->SetVisible(false);
    EXPECT_FALSE(logo->pictureWindow->effectiveVisible);
    logo.reset();
    EXPECT_EQ(Gui().windows.Count(), windows);

    // A window someone else took out of the list is left alone.
    auto other = std::make_unique<Logo>("data\\logos\\studio", false, nullptr, nullptr, "");
    std::unique_ptr<Halvorn::GUIWindow> taken(other->pictureWindow);
    Gui().windows.Remove(taken.get());
    other.reset();
}

TEST_F(Logos, AVideoLogoPlaysWhenShownAndRewindsWhenHidden) {
    WriteVideo("data\\logos\\intro.ogv", EightFrames());
    {
        // Never shown: its file is never opened.
        Logo unseen("data\\logos\\missing", true, nullptr, nullptr, "");
        ASSERT_NE(unseen.videoPlayer, nullptr);
        EXPECT_EQ(unseen.pictureWindow, nullptr);
    }
    Logo logo("data\\logos\\intro", true, nullptr, nullptr, "");
    VideoPlayer& player = *logo.videoPlayer;
    EXPECT_EQ(player.diffuseFile, "data\\logos\\intro.ogv");
    EXPECT_EQ(player.window->size.x, 1366.0f);
    EXPECT_FALSE(player.window->visible);
    EXPECT_EQ(player.colourVideo, nullptr);

    logo.SetVisible(true);
    EXPECT_EQ(player.state, VideoPlayer::StatePlaying);
    EXPECT_TRUE(player.window->effectiveVisible);
    for (int i = 0; i < 6; ++i) {
        SetClock(Clock() + 0.05);
        player.Update();
    }
    EXPECT_NEAR(player.colourVideo->time, 0.4, 1e-6);

    logo.SetVisible(false);
    EXPECT_EQ(player.state, VideoPlayer::StateStopped);
    EXPECT_FALSE(player.window->effectiveVisible);
    EXPECT_NEAR(player.colourVideo->time, 0.1, 1e-6) << "back at its first frame";
    // Shown again, it plays as when first shown: the clock at 0 on the first frame.
    logo.SetVisible(true);
    EXPECT_EQ(player.timer->time, 0.0);
    SetClock(Clock() + 0.06);
    player.Update();
    EXPECT_NEAR(player.colourVideo->time, 0.1, 1e-6) << "the first frame is still current";
    SetClock(Clock() + 0.06);
    player.Update();
    EXPECT_NEAR(player.colourVideo->time, 0.2, 1e-6);
}

}  // namespace
}  // namespace VideoTest
