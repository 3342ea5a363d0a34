// Video players drawn under the offscreen driver and read back: the texture and its coordinates,
// the area before the first frame, frames at the times of the test's clock, seeking, looping,
// stopping and playing again, a video without an index, the alpha sources, the state record, and
// a player that is never shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/image/Image.h"
#include "engine/core/math/Color.h"
#include "engine/core/time/Timer.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureImage.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoPlayer.h"
#include "gametools/video/VideoPlayerState.h"
#include "tests/gametools/video/VideoFixture.h"
#include "tests/support/TestStrings.h"

namespace VideoTest {
namespace {

using GameTools::VideoDescription;
using GameTools::VideoFile;
using GameTools::VideoPlayer;
using GameTools::VideoPlayerState;
using Halvorn::Vector2;
using TestSupport::Rgb;

// The clear colour that SetUp installs, in the form GuiPixel returns it without alpha. A pixel
// that shows it is one the video left transparent.
constexpr std::uint32_t kBlue = 0x0000FF;

// Builds players over test videos and pictures, drives their timers with the fixture's clock in 50
// ms steps, and reads the drawn GUI back.
class VideoPlayers : public VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        // What a transparent pixel lets through.
        m_renderSystem->clearColor = Halvorn::Color{0.0f, 0.0f, 1.0f, 1.0f};
    }

    // Players get no sound library and sit at the origin, and a zero size makes the window take
    // the video's size. visible is set so that Update draws them.
    std::unique_ptr<VideoPlayer> MakePlayer(const VideoDescription& description, Vector2 size = {0.0f, 0.0f}) {
        auto player = std::make_unique<VideoPlayer>(description, nullptr, Vector2{0.0f, 0.0f}, size, nullptr);
        player->visible = true;
        return player;
    }
    // Only the colour file is named; the alpha, the mask and the remaining fields stay at their
    // defaults.
    static VideoDescription Colour(const std::string& file) {
        VideoDescription description;
        description.diffuseFile = file;
        return description;
    }

    // Frames of the player every 50 ms of the clock until `seconds`, then the GUI drawn.
    void RunTo(VideoPlayer& player, double seconds) {
        // Steps of at most 50 ms, the last one cut to the target: from 0.0 to 0.12 the player
        // updates at 0.05, 0.10 and 0.12. The 1e-9 keeps a clock already at the target from taking
        // one more step. For a target at or before the clock, nothing updates here and only Show
        // runs.
        while (Clock() + 1e-9 < seconds) {
            SetClock(std::min(seconds, Clock() + 0.05));
            player.Update();
        }
        Show(player);
    }
    // One more Update at the current time, then a frame and a draw, so the back buffer holds what
    // the player shows now.
    void Show(VideoPlayer& player) {
        player.Update();
        Frame();
        Draw();
    }
    // The right half of a 64 x 48 video, where the frames' colours are.
    std::uint32_t ColourPixel() { return GuiPixel(48, 24); }

    // A picture file on disk under the root, rows top-down, 3 bytes a pixel.
    void WritePicture(const std::string& name, std::uint32_t width, std::uint32_t height,
                      const std::vector<std::uint8_t>& rgb) {
        // The image's rows run bottom-up, so input row y goes to image row height - 1 - y.
        Halvorn::Image image;
        image.Create(width, height, 24, true);
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    image.data[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3 + k] =
                        rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k];
        ASSERT_TRUE(Halvorn::Image::Save(TestSupport::W(m_dir / ("root/" + name)), image));
    }
    // Rows top-down: each pixel `left` in the left half and `right` in the right half, or by row
    // for the top and bottom halves when `byRow`.
    static std::vector<std::uint8_t> Halves(std::uint32_t width, std::uint32_t height, Rgb left, Rgb right,
                                            bool byRow = false) {
        std::vector<std::uint8_t> rgb;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                // With byRow, the top half (y below height / 2) takes left; otherwise x below
                // width / 2 does, which is columns 0 to 31 for a width of 64.
                const Rgb& c = (byRow ? y < height / 2 : x < width / 2) ? left : right;
                rgb.insert(rgb.end(), {c.r, c.g, c.b});
            }
        return rgb;
    }
    TestSupport::TheoraVideoLayout Still(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> picture) {
        TestSupport::TheoraVideoLayout layout;
        layout.width = width;
        layout.height = height;
        // Two frame entries are left at their default colour, with the picture handed over in the
        // same layout.
        layout.frames.resize(2);
        layout.picture = std::move(picture);
        return layout;
    }
};

TEST_F(VideoPlayers, APowerOfTwoTextureAndABlackAreaWithATransparentBorderBeforeTheFirstFrame) {
    const TestSupport::EncodedVideo encoded = WriteVideo("data\\late.ogv", EightFrames(320, 240), false);
    // Its only key frame lies past the end: the first frame never arrives.
    WriteData("data\\late.vkf",
              TestSupport::BuildKeyFrameIndex({{0, static_cast<std::uint32_t>(encoded.bytes.size()), 0.0}}));
    auto player = MakePlayer(Colour("data\\late.ogv"));
    Show(*player);
    ASSERT_NE(player->texture, nullptr);
    EXPECT_EQ(player->videoWidth, 320u);
    EXPECT_EQ(player->videoHeight, 240u);
    // Each side rounds up to the next power of two: 320 to 512 and 240 to 256.
    EXPECT_EQ(player->textureImage->colorImage->width, 512u);
    EXPECT_EQ(player->textureImage->colorImage->height, 256u);
    EXPECT_EQ(player->window->size.x, 320.0f) << "no display size: the video's";
    const Halvorn::VertexBuffer& vertices = *player->window->model->GetActiveVertexBuffer();
    // The texture coordinates cover only the video's part of the texture: 320 / 512 = 0.625 across
    // and 240 / 256 = 0.9375 the other way, listed in the order the model's buffer holds its
    // vertices.
    const float expected[4][2] = {{0.625f, 0.0f}, {0.625f, 0.9375f}, {0.0f, 0.0f}, {0.0f, 0.9375f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        float uv[2];
        std::memcpy(uv, vertices.vertices.get() + i * vertices.stride + vertices.UvOffset(), sizeof uv);
        EXPECT_FLOAT_EQ(uv[0], expected[i][0]) << i;
        EXPECT_FLOAT_EQ(uv[1], expected[i][1]) << i;
    }
    // The outermost column and row on each side show the clear colour, a transparent border one
    // pixel wide. One pixel in, and at the centre, the area is opaque black, because no frame has
    // been decoded.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 120}, {319, 120}, {160, 0}, {160, 239}})
        EXPECT_EQ(GuiPixel(x, y), kBlue) << x << "," << y << ": " << Text(GuiPixel(x, y));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 120}, {318, 120}, {160, 1}, {160, 238}, {160, 120}})
        EXPECT_EQ(GuiPixel(x, y), 0u) << x << "," << y << ": " << Text(GuiPixel(x, y));
}

TEST_F(VideoPlayers, FramesFollowTheClockThroughSeeksLoopsAndRestarts) {
    WriteVideo("data\\clip.ogv", EightFrames());
    auto player = MakePlayer(Colour("data\\clip.ogv"));
    const auto colours = EightColours();
    player->Play();
    EXPECT_EQ(player->state, VideoPlayer::StatePlaying);
    // Frame k is due from k / 10 s, so 0.52 falls in frame 5's time, 0.5 to 0.6.
    const struct {
        double time;
        std::size_t frame;
    } times[] = {{0.05, 0}, {0.15, 1}, {0.35, 3}, {0.52, 5}};
    for (const auto& at : times) {
        RunTo(*player, at.time);
        EXPECT_TRUE(Near(ColourPixel(), colours[at.frame])) << at.time << ": " << Text(ColourPixel());
    }

    // The seek goes back between key frames; decoding continues from the time sought.
    player->SeekColour(0.15);
    // The seek sets the player's timer to the time sought. 0.1 s later, at 0.25, frame 2 is due;
    // after the seek to 0.55, another 0.1 s gives 0.65 and frame 6.
    EXPECT_NEAR(player->timer->time, 0.15, 1e-9);
    RunTo(*player, Clock() + 0.1);
    EXPECT_TRUE(Near(ColourPixel(), colours[2])) << Text(ColourPixel());
    player->SeekColour(0.55);
    RunTo(*player, Clock() + 0.1);
    EXPECT_TRUE(Near(ColourPixel(), colours[6])) << Text(ColourPixel());

    // At the end a looping player starts again at frame 0.
    player->loop = true;
    // 0.4 s on from 0.65 passes the video's end at 0.8, so the timer has started again and lies
    // below 0.35.
    RunTo(*player, Clock() + 0.4);
    EXPECT_EQ(player->state, VideoPlayer::StatePlaying);
    EXPECT_LT(player->timer->time, 0.35);
    // The clock moves by what the timer lacks of 0.25, which leaves the timer at 0.25 with frame 2
    // due.
    RunTo(*player, Clock() + 0.25 - player->timer->time);
    EXPECT_TRUE(Near(ColourPixel(), colours[2])) << Text(ColourPixel());

    // Without loop it stops at the end; Play starts it as the first play did: frame 0, clock at 0.
    player->loop = false;
    // A whole second is longer than the 0.8 s video, so the end is reached from any point.
    RunTo(*player, Clock() + 1.0);
    EXPECT_EQ(player->state, VideoPlayer::StateStopped);
    EXPECT_EQ(player->timer->time, 0.0);
    player->Play();
    EXPECT_EQ(player->timer->time, 0.0);
    // 0.06 s after Play gives frame 0; 0.1 s more, at 0.16, gives frame 1.
    RunTo(*player, Clock() + 0.06);
    EXPECT_TRUE(Near(ColourPixel(), colours[0])) << Text(ColourPixel());
    RunTo(*player, Clock() + 0.1);
    EXPECT_TRUE(Near(ColourPixel(), colours[1])) << Text(ColourPixel());

    // Stop, then Play: from the start as well.
    RunTo(*player, Clock() + 0.3);
    player->Stop();
    player->Play();
    EXPECT_EQ(player->timer->time, 0.0);
    RunTo(*player, Clock() + 0.06);
    EXPECT_TRUE(Near(ColourPixel(), colours[0])) << Text(ColourPixel());
    RunTo(*player, Clock() + 0.1);
    EXPECT_TRUE(Near(ColourPixel(), colours[1])) << Text(ColourPixel());

    // Pause holds the frame while the clock runs on.
    player->Pause();
    EXPECT_EQ(player->state, VideoPlayer::StatePaused);
    RunTo(*player, Clock() + 0.5);
    EXPECT_TRUE(Near(ColourPixel(), colours[1])) << Text(ColourPixel());
    // Playing again takes the clock from the video: the end of the frame shown.
    player->Play();
    EXPECT_NEAR(player->timer->time, 0.2, 1e-6);
    RunTo(*player, Clock() + 0.05);
    EXPECT_TRUE(Near(ColourPixel(), colours[2])) << Text(ColourPixel());
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(VideoPlayers, ShownHiddenAndShownAgainAVideoLoopsAndRestartsAsOnItsFirstShowingWithOrWithoutAnIndex) {
    const auto colours = EightColours();
    // The frame on the screen, by its colour; -1 for none of the eight.
    const auto shownFrame = [&] {
        // Picks the first of the eight colours within Near's tolerance.
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (Near(ColourPixel(), colours[i])) return static_cast<int>(i);
        return -1;
    };
    // Every 50 ms for the time given: the frames seen.
    const auto watch = [&](VideoPlayer& player, double seconds) {
        std::vector<int> frames;
        // end is fixed before the first step, so the number of samples is the seconds divided by
        // 0.05: 0.35 s gives 7 samples and 1.1 s gives 22.
        for (const double end = Clock() + seconds; Clock() + 1e-9 < end;) {
            RunTo(player, Clock() + 0.05);
            frames.push_back(shownFrame());
        }
        return frames;
    };
    // Frame k is due from k / 10 s on; the first frame is on the screen from the play itself.
    const std::vector<int> firstShowing = {0, 1, 1, 2, 2, 3, 3};
    // The update at 0.8 s finds the end and starts again at frame 0 with the clock at 0.
    const std::vector<int> looping = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1, 1, 2, 2, 3};
    // The same sequences must appear whether or not the video has an index. Each pass uses its own
    // file, and the final check allows the plain video's missing-index message only once through
    // all its stops and plays.
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with an index" : "without an index");
        const std::string file = withIndex ? "data\\indexed.ogv" : "data\\plain.ogv";
        WriteVideo(file, EightFrames(), withIndex);
        auto player = MakePlayer(Colour(file));
        player->Play();
        EXPECT_EQ(watch(*player, 0.35), firstShowing);

        // Hidden as a logo hides it: the window out of sight, the player stopped.
        player->visible = false;
        player->window->visible = false;
        player->window->UpdateVisible();
        player->Stop();
        // The frames seen while hidden are not checked; the clock runs on 0.2 s.
        watch(*player, 0.2);
        player->visible = true;
        player->window->visible = true;
        player->window->UpdateVisible();
        player->Play();
        // Play after Stop rewinds, so the second showing repeats the first.
        EXPECT_EQ(player->timer->time, 0.0);
        EXPECT_EQ(watch(*player, 0.35), firstShowing);

        player->Stop();
        player->loop = true;
        player->Play();
        EXPECT_EQ(watch(*player, 1.1), looping);
        EXPECT_EQ(player->state, VideoPlayer::StatePlaying);
    }
    EXPECT_EQ(Logged(L"(VideoFile::LoadSeekFile): File 'data\\plain.vkf' not found!").size(), 1u);
}

TEST_F(VideoPlayers, TransparencyFromAnAlphaVideoAMaskOrTheVideosRightHalf) {
    const Rgb red{200, 40, 40};
    const Rgb green{40, 200, 40};
    const Rgb white{255, 255, 255};
    const Rgb black{0, 0, 0};
    // red.ogv is red all over. alpha.ogv is white on the left and black on the right, so the left
    // is opaque and the right lets the clear colour through.
    TestSupport::TheoraVideoLayout red64 = Still(64, 48, Halves(64, 48, red, red));
    WriteVideo("data\\red.ogv", red64);
    WriteVideo("data\\alpha.ogv", Still(64, 48, Halves(64, 48, white, black)));
    // The 32 x 32 alpha video is smaller than the 64 x 48 colour video. Its rows align at the
    // bottom, so it covers only GUI x below 32 and GUI y below 32.
    WriteVideo("data\\small_alpha.ogv", Still(32, 32, Halves(32, 32, white, white)));
    WriteVideo("data\\packed.ogv", Still(64, 48, Halves(64, 48, red, black)));
    WriteVideo("data\\packed_top.ogv", [&] {
        std::vector<std::uint8_t> rgb = Halves(64, 48, red, red);
        // The right half holds the left half's alpha: white over the top rows, black below.
        for (std::uint32_t y = 0; y < 48; ++y)
            for (std::uint32_t x = 32; x < 64; ++x)
                for (int k = 0; k < 3; ++k) rgb[(y * 64 + x) * 3 + k] = y < 24 ? 255 : 0;
        return Still(64, 48, rgb);
    }());
    WritePicture("data\\mask.bmp", 64, 48, Halves(64, 48, white, black));
    WritePicture("data\\green.bmp", 64, 48, Halves(64, 48, green, green));

    // The packed case names one file as both colour and alpha, and its right half never shows as
    // colour, so GUI x 48 is transparent. GUI y is up, so y 36 lies in the top rows that the white
    // alpha covers and y 12 lies below them. 0x28C828 is green's 40, 200, 40.
    const struct {
        const char* what;
        VideoDescription description;
        std::vector<std::pair<Vector2, std::uint32_t>> pixels;  // GUI point, expected colour (0: red)
    } cases[] = {
        {"alpha video", {"data\\red.ogv", "data\\alpha.ogv", "", ""}, {{{16, 24}, 0}, {{48, 24}, kBlue}}},
        {"smaller alpha video",
         {"data\\red.ogv", "data\\small_alpha.ogv", "", ""},
         {{{16, 16}, 0}, {{48, 16}, kBlue}, {{16, 40}, kBlue}}},
        {"mask", {"data\\red.ogv", "", "data\\mask.bmp", ""}, {{{16, 24}, 0}, {{48, 24}, kBlue}}},
        {"packed",
         {"data\\packed_top.ogv", "data\\packed_top.ogv", "", ""},
         {{{16, 36}, 0}, {{16, 12}, kBlue}, {{48, 36}, kBlue}}},
        {"still picture", {"data\\green.bmp", "data\\alpha.ogv", "", ""}, {{{16, 24}, 0x28C828}, {{48, 24}, kBlue}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The window is 64 x 48, the size of the 64 x 48 videos, so GUI points match their pixels.
        auto player = MakePlayer(test.description, Vector2{64.0f, 48.0f});
        player->Play();
        // A single 50 ms step decodes the first frame before the pixels are read.
        RunTo(*player, Clock() + 0.05);
        for (const auto& [point, colour] : test.pixels) {
            const std::uint32_t pixel = GuiPixel(static_cast<int>(point.x), static_cast<int>(point.y));
            if (colour == 0)
                EXPECT_TRUE(Near(pixel, red)) << point.x << "," << point.y << ": " << Text(pixel);
            else
                EXPECT_TRUE(Near(pixel, Rgb{static_cast<std::uint8_t>(colour >> 16),
                                            static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)}))
                    << point.x << "," << point.y << ": " << Text(pixel);
        }
        // The player is destroyed and a frame is run before the next case builds its own.
        player.reset();
        Frame();
    }
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(VideoPlayers, TheStateRecordIs36BytesAndLoadsByTheStateTable) {
    VideoPlayerState record;
    // Every field is given a value that differs from its default, except hasAlphaVideo, which must
    // read back false.
    record.loop = true;
    record.reservedFlag = true;
    record.reserved1 = 0x01020304;
    record.reserved2 = 0xA0B0C0D0;
    record.speed = 1.5f;
    record.colourTime = 0.25;
    record.alphaTime = 0.125;
    record.hasColourVideo = true;
    record.state = VideoPlayer::StatePaused;
    {
        // The block ends the writer before the file's size is checked against kSize.
        Halvorn::FileBinary file(TestSupport::W(m_dir / "state.bin"), 1, 0);
        record.Save(file);
    }
    EXPECT_EQ(TestSupport::TempDir::Read(m_dir / "state.bin").size(), VideoPlayerState::kSize);
    VideoPlayerState read;
    {
        Halvorn::FileBinary file(TestSupport::W(m_dir / "state.bin"), 0, 1 << 20);
        read.Load(file);
    }
    EXPECT_TRUE(read.loop);
    EXPECT_TRUE(read.reservedFlag);
    EXPECT_EQ(read.reserved1, record.reserved1);
    EXPECT_EQ(read.reserved2, record.reserved2);
    EXPECT_EQ(read.speed, 1.5f);
    EXPECT_EQ(read.colourTime, 0.25);
    EXPECT_EQ(read.alphaTime, 0.125);
    EXPECT_TRUE(read.hasColourVideo);
    EXPECT_FALSE(read.hasAlphaVideo);
    EXPECT_EQ(read.state, VideoPlayer::StatePaused);

    // Every row loads colourTime 0.55, speed 2 and loop. In every state the seek decodes frame 5,
    // which ends at 0.6, while loading Stopped rewinds to frame 0, which ends at 0.1. A saved
    // Paused takes hold only over a playing player, and an unknown state value such as 7 leaves
    // the state as it was.
    WriteVideo("data\\clip.ogv", EightFrames());
    const struct {
        std::int32_t from;  // the player's state before
        std::int32_t saved;
        std::int32_t after;
        double videoTime;  // the end of the frame decoded last
    } table[] = {
        {VideoPlayer::StateCreated, VideoPlayer::StatePlaying, VideoPlayer::StatePlaying, 0.6},
        {VideoPlayer::StatePlaying, VideoPlayer::StateStopped, VideoPlayer::StateStopped, 0.1},  // rewound
        {VideoPlayer::StatePlaying, VideoPlayer::StatePaused, VideoPlayer::StatePaused, 0.6},
        {VideoPlayer::StateCreated, VideoPlayer::StatePaused, VideoPlayer::StateCreated, 0.6},
        {VideoPlayer::StateStopped, VideoPlayer::StatePaused, VideoPlayer::StateStopped, 0.6},
        {VideoPlayer::StatePlaying, 7, VideoPlayer::StatePlaying, 0.6},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(::testing::Message() << row.from << " loads " << row.saved);
        auto player = MakePlayer(Colour("data\\clip.ogv"));
        // One Update runs before the load; the next test loads into a player that was never
        // updated.
        player->Update();
        if (row.from == VideoPlayer::StatePlaying) player->Play();
        if (row.from == VideoPlayer::StateStopped) player->Stop();
        VideoPlayerState saved;
        saved.state = row.saved;
        saved.speed = 2.0f;
        saved.loop = true;
        saved.hasColourVideo = true;
        saved.colourTime = 0.55;
        player->LoadState(saved);
        EXPECT_EQ(player->state, row.after);
        EXPECT_EQ(player->speed, 2.0f);
        EXPECT_TRUE(player->loop);
        EXPECT_NEAR(player->colourVideo->time, row.videoTime, 1e-5) << "the seek happens in every state";
        VideoPlayerState back;
        // SaveState reports the state the load left, with a colour video and no alpha video.
        player->SaveState(back);
        EXPECT_EQ(back.state, row.after);
        EXPECT_TRUE(back.hasColourVideo);
        EXPECT_FALSE(back.hasAlphaVideo);
    }
}

// Loading before any Update still opens the colour video and seeks: 0.55 decodes frame 5, which
// ends at 0.6.
TEST_F(VideoPlayers, AStateLoadedBeforeTheFirstUpdateKeepsItsTime) {
    WriteVideo("data\\clip.ogv", EightFrames());
    auto player = MakePlayer(Colour("data\\clip.ogv"));
    VideoPlayerState saved;
    saved.state = VideoPlayer::StatePlaying;
    saved.hasColourVideo = true;
    saved.colourTime = 0.55;
    player->LoadState(saved);
    ASSERT_NE(player->colourVideo, nullptr);
    EXPECT_NEAR(player->colourVideo->time, 0.6, 1e-5);
    EXPECT_EQ(player->state, VideoPlayer::StatePlaying);
}

TEST_F(VideoPlayers, APlayerNeverShownOpensNoFile) {
    auto player = MakePlayer(Colour("data\\missing.ogv"));
    // An alpha of 0 keeps the window unseen, so Update opens no file and the missing video goes
    // unnoticed.
    player->window->SetAlpha(0.0f);
    for (int i = 0; i < 3; ++i) player->Update();
    EXPECT_EQ(player->colourVideo, nullptr);
    // With no video open, Pause leaves the state as created while Stop still sets it to stopped,
    // and neither call opens the file.
    player->Pause();
    EXPECT_EQ(player->state, VideoPlayer::StateCreated) << "nothing to pause";
    player->Stop();
    EXPECT_EQ(player->state, VideoPlayer::StateStopped);
    EXPECT_EQ(player->colourVideo, nullptr);
    // Playing opens it, and a missing video ends the program.
    EXPECT_THROW(player->Play(), Halvorn::FatalError);
}

TEST_F(VideoPlayers, HidingReleasesTheTextureAndShowingRebuildsIt) {
    WriteVideo("data\\clip.ogv", EightFrames());
    auto player = MakePlayer(Colour("data\\clip.ogv"));
    player->Play();
    RunTo(*player, 0.15);
    ASSERT_NE(player->texture, nullptr);
    // Hiding releases the texture and empties the shader's layers. Showing the window again
    // rebuilds the texture, and at 0.45 it shows frame 4.
    player->window->SetAlpha(0.0f);
    RunTo(*player, 0.35);
    EXPECT_EQ(player->texture, nullptr);
    EXPECT_TRUE(player->window->model->shader->layers.empty());
    player->window->SetAlpha(1.0f);
    RunTo(*player, 0.45);
    ASSERT_NE(player->texture, nullptr);
    EXPECT_TRUE(Near(ColourPixel(), EightColours()[4])) << Text(ColourPixel());
}

TEST_F(VideoPlayers, AFrameLargerThanTheDevicesLargestTextureIsRefused) {
    WriteVideo("data\\clip.ogv", EightFrames());
    const std::uint32_t largest = m_renderSystem->maxTextureWidth;
    // 32 is below the 64-pixel frame's texture width, so Play refuses the file with the format
    // error.
    m_renderSystem->maxTextureWidth = 32;
    auto player = MakePlayer(Colour("data\\clip.ogv"));
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FileError>([&] { player->Play(); }),
              L"Incorrect file 'data\\clip.ogv' format");
    // The device's limit is restored before the remaining checks and the fixture's teardown.
    m_renderSystem->maxTextureWidth = largest;
    EXPECT_EQ(player->texture, nullptr);
}

}  // namespace
}  // namespace VideoTest
