// Full-screen videos driven through the scene variables as the main menu drives them, over a small
// Theora video encoded by the test: starting with and without fade and loop, stopping at once or
// fading out, the menu window hidden only behind an opaque video, the end of a video, refused names,
// and the saved state written, read back and restored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/input/Controls.h"
#include "engine/core/time/Timer.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "game/app/FullScreenVideoCommands.h"
#include "game/app/VideoManager.h"
#include "game/app/VideoManagerState.h"
#include "gametools/video/VideoPlayer.h"
#include "gametools/video/VideoPlayerState.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"

namespace GameAppTest {
namespace {

using GameTools::VideoPlayer;
using TheGame::VideoManager;
using TheGame::VideoManagerState;

// The video's path as the scripts would give it, under the data folders; SetUp writes a key frame
// index with the same stem beside it.
constexpr const char* kVideo = "data\\videos\\intro.ogv";
// Seconds per test frame; against the video's ten frames a second, each video frame spans two test
// frames.
constexpr double kStep = 0.05;

// Each test gets a freshly written video, a parent window for the player, a separate menu window
// that the driver shows and hides, and a manager whose commands travel only through the fixture's
// own variable set.
class FullScreenVideos : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        TestSupport::TheoraVideoLayout layout;  // 64 x 48, ten frames a second
        // Eight frames at ten a second make the video 0.8 s long, about sixteen test frames; one
        // colour throughout, so only timing and alpha matter.
        layout.frames.assign(8, TestSupport::Rgb{200, 40, 40});
        const TestSupport::EncodedVideo video = TestSupport::EncodeTheora(layout);
        WriteData(kVideo, video.bytes);
        WriteData("data\\videos\\intro.vkf", TestSupport::BuildKeyFrameIndex(video.keyFrames));
        // The player's window goes under parent while menuWindow stays apart from it, so showing
        // or hiding the menu is seen on its own.
        parent = Gui().CreateContainerWindow(Gui().middleLayer);
        menuWindow = Gui().CreateContainerWindow(Gui().middleLayer);
        videos = std::make_unique<VideoManager>(parent, nullptr);
    }
    void TearDown() override {
        // The manager, with its player and window, is released before the fixture's own teardown
        // runs, while everything the fixture built is still there.
        videos.reset();
        AppFixture::TearDown();
    }

    // Reads back what the driver last wrote, for example "playing" after a start or "stopped"
    // after a refused name.
    std::string State() const { return *variables.GetVariable(VideoManager::kStateVariable); }
    void Command(const std::string& command) { variables.SetVariable(VideoManager::kStateVariable, command); }
    // The file name is written before the command so the driver finds both when it next reads the
    // command.
    void StartCommand(const std::string& command) {
        variables.SetVariable("_full_screen_video_file_name", kVideo);
        Command(command);
    }
    // One frame of `seconds` with the driver between the GUI's input pass and its visuals.
    void VideoFrame(double seconds = kStep) {
        Tick(seconds);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        // Run after the GUI's input pass and before its visuals, so a change to alpha or to the
        // menu's visibility shows in this frame's draw.
        TheGame::RunFullScreenVideoCommands(*videos, variables, menuWindow);
        Gui().UpdateVisuals();
        Draw();
        // Pressed input is cleared so each frame starts without the last one's presses.
        Input().ResetPressed();
    }
    // Needs a player, so it is read only after a start has made one.
    float Alpha() const { return videos->player->window->alpha; }

    SceneTools::SceneVariableManager variables;
    Halvorn::GUIWindow* parent = nullptr;
    Halvorn::GUIWindow* menuWindow = nullptr;
    std::unique_ptr<VideoManager> videos;
};

TEST_F(FullScreenVideos, StartFadeLoopFadesInOverHalfASecondAndLoops) {
    // Five frames of 0.05 s make 0.25 s, and alpha 0.5 there means the fade rises by 2 per second;
    // five more frames reach 1.0.
    StartCommand("start fade loop");
    VideoFrame();
    EXPECT_EQ(State(), "playing");
    ASSERT_NE(videos->player, nullptr);
    EXPECT_TRUE(videos->player->loop);
    EXPECT_TRUE(videos->fadingIn);
    for (int i = 1; i < 5; ++i) VideoFrame();
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4) << "0.25 s";
    // At half alpha the menu still shows; it goes only once the video is fully opaque.
    EXPECT_TRUE(menuWindow->visible);
    for (int i = 0; i < 5; ++i) VideoFrame();
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(menuWindow->visible) << "hidden behind the opaque video";
    // Past the video's 0.8 s it plays on.
    for (int i = 0; i < 20; ++i) VideoFrame();
    // Twenty more frames add a full second, past the 0.8 s end, so only the loop keeps it playing.
    EXPECT_TRUE(videos->IsPlaying());
    EXPECT_EQ(State(), "playing");
    EXPECT_FALSE(menuWindow->visible);
}

// A started video, then one command: what the next frames show.
struct StopCase {
    // The value written to the state variable once the video is playing.
    const char* command;
    std::vector<float> alphas;  // after each frame
    std::string state;
    // Whether the menu is visible right after the first frame that follows the command.
    bool menuShownAtOnce;
};

TEST_F(FullScreenVideos, StopCommands) {
    // "stop" drops alpha to 0 at once; "stop fade" and "fade_stop_now" lose 0.1 per 0.05 s frame,
    // the same 2 per second as the fade in; "stopped" written directly and an empty value change
    // nothing on screen.
    const std::vector<StopCase> cases = {
        {"stop", {0.0f, 0.0f}, "stopped", true},
        {"stop fade", {0.9f, 0.8f}, "stopped", true},
        {"fade_stop_now", {0.9f, 0.8f}, "stopped", true},
        {"stopped", {1.0f, 1.0f}, "stopped", false},
        {"", {1.0f, 1.0f}, "", false},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case starts again without fade, so one frame brings alpha to 1 and hides the menu,
        // giving every command the same opaque start.
        StartCommand("start");
        VideoFrame();
        ASSERT_FLOAT_EQ(Alpha(), 1.0f);
        ASSERT_FALSE(menuWindow->visible);
        Command(c.command);
        for (std::size_t i = 0; i < c.alphas.size(); ++i) {
            VideoFrame();
            EXPECT_NEAR(Alpha(), c.alphas[i], 1e-4) << "frame " << i;
            if (i == 0) {
                EXPECT_EQ(menuWindow->visible, c.menuShownAtOnce);
            }
        }
        EXPECT_EQ(State(), c.state);
        EXPECT_TRUE(videos->IsPlaying()) << "the player runs on until its video ends";
    }
}

TEST_F(FullScreenVideos, AnEndedVideoIsStoppedAndHiddenFromItsSecondFrameOff) {
    StartCommand("start");
    // Set after the command but before the frame, so the start reads them: 240 high, at the top.
    variables.SetVariable("_full_screen_video_size", "240");
    variables.SetVariable("_full_screen_video_position", "0");
    VideoFrame();
    EXPECT_FLOAT_EQ(videos->player->window->position.y, 0);
    EXPECT_FLOAT_EQ(videos->player->window->size.y, 240);
    EXPECT_FLOAT_EQ(videos->player->window->size.x, 320) << "the GUI's width";
    int frames = 0;
    // With 0.8 s of video at 0.05 s a frame the end comes after about sixteen frames; the cap of
    // 100 keeps a video that never ends from hanging the test.
    while (videos->IsPlaying() && frames < 100) {
        VideoFrame();
        ++frames;
    }
    ASSERT_FALSE(videos->IsPlaying());
    EXPECT_EQ(State(), "stopped") << "in the frame the video ended";
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "the last frame still shows";
    // One frame after the end the window is cleared and the menu comes back.
    VideoFrame();
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(videos->fadingIn);
    EXPECT_TRUE(menuWindow->visible);
}

TEST_F(FullScreenVideos, SizeAndPositionTakeDefaultsOrNumbersAndNothingElse) {
    // A height of 0 in a case means the height is not checked.
    struct Case {
        const char* size;
        const char* position;
        float height;
        float y;
    };
    // Empty values give the defaults 528 and 160; "12abc" keeps its leading 12, while plain text,
    // infinities, NaN and out-of-range exponents give position 0.
    const std::vector<Case> cases = {
        {"", "", 528.0f, 160.0f},   {"100.5", "-20", 100.5f, -20.0f}, {"abc", "12abc", 0.0f, 12.0f},
        {"inf", "nan", 0.0f, 0.0f}, {"1e400", "-1e400", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " / " + c.position);
        variables.SetVariable("_full_screen_video_size", c.size);
        variables.SetVariable("_full_screen_video_position", c.position);
        // Size and position are set first so the start reads them.
        StartCommand("start");
        VideoFrame();
        ASSERT_NE(videos->player, nullptr);
        EXPECT_FLOAT_EQ(videos->player->window->position.y, c.y);
        if (c.height > 0.0f) {
            EXPECT_FLOAT_EQ(videos->player->window->size.y, c.height);
        }
    }
}

TEST_F(FullScreenVideos, ANameThatLeavesTheDataFoldersOrCannotBeSavedIsRefused) {
    // A name longer than a saved short string would make every later save of the place fail.
    const std::string tooLong = "data\\videos\\" + std::string(290, 'v') + ".ogv";
    // The first four names leave or step through the data folders, even the one that would resolve
    // back to the same video; the last two exceed a one-byte length, through the video name or the
    // sound name.
    const struct {
        std::string name;
        std::string sound;
    } cases[] = {{"..\\secret.ogv", ""},
                 {"data\\..\\..\\secret.ogv", ""},
                 {"data\\videos\\..\\intro.ogv", ""},
                 {"/tmp/intro.ogv", ""},
                 {tooLong, ""},
                 {kVideo, std::string(300, 's')}};
    for (const auto& [name, sound] : cases) {
        SCOPED_TRACE(name.substr(0, 40));
        // Cleared so the good start is not refused because of the previous case's 300-character
        // sound name.
        variables.SetVariable("_full_screen_video_sound_name", "");
        StartCommand("start");
        VideoFrame();
        ASSERT_NE(videos->player, nullptr);
        variables.SetVariable("_full_screen_video_file_name", name);
        variables.SetVariable("_full_screen_video_sound_name", sound);
        Command("start fade");
        // Counted just before the refused frame, so exactly one new error must come from it.
        const std::size_t errors = Errors(L"VideoManager: ").size();
        VideoFrame();
        EXPECT_EQ(videos->player, nullptr) << "no player made, the old one gone";
        EXPECT_EQ(State(), "stopped");
        EXPECT_EQ(Errors(L"VideoManager: ").size(), errors + 1);
        EXPECT_TRUE(menuWindow->visible);

        // A script that still marks the video as playing gets a record the save can write.
        Command("playing");
        // Saving into a fresh record with no player must still give strings short enough for the
        // file.
        VideoManagerState state;
        videos->SaveState(state, variables);
        Halvorn::FileBinary file(TestSupport::W(m_dir / "refused.fvs"), 1, 0);
        EXPECT_NO_THROW(state.Save(file));
    }
}

TEST_F(FullScreenVideos, ASavedVideoComesBackAtFullAlphaWithoutLoopAtItsPosition) {
    variables.SetVariable("_full_screen_video_position", "30");
    variables.SetVariable("_full_screen_video_sound_name", "voice");
    StartCommand("start fade loop");
    // Six frames leave the fade at about 0.6, so the save catches it mid-fade with loop on.
    for (int i = 0; i < 6; ++i) VideoFrame();
    ASSERT_TRUE(videos->IsPlaying());

    VideoManagerState state;
    videos->SaveState(state, variables);
    EXPECT_EQ(state.stateText, "playing");
    EXPECT_EQ(state.videoName, kVideo);
    EXPECT_EQ(state.soundName, "voice");
    EXPECT_FLOAT_EQ(state.verticalPosition, 30);
    // 528 is the default height, since no size was set.
    EXPECT_FLOAT_EQ(state.height, 528);
    EXPECT_TRUE(state.fadingIn);
    EXPECT_TRUE(state.playerState->loop);
    EXPECT_EQ(state.playerState->state, VideoPlayer::StatePlaying);
    const double savedTime = state.playerState->colourTime;
    // Six frames of 0.05 s are 0.3 s, so more than 0.2 s of the video must have played.
    EXPECT_GT(savedTime, 0.2);

    // Through a file and back.
    const std::wstring path = TestSupport::W(m_dir / "video.fvs");
    {
        Halvorn::FileBinary file(path, 1, 0);
        state.Save(file);
    }
    VideoManagerState read;
    {
        Halvorn::FileBinary file(path, 0, 0);
        read.Load(file);
    }

    // A fresh variable set and a fresh manager show that everything comes from the file, not from
    // the first manager.
    SceneTools::SceneVariableManager restored;
    auto other = std::make_unique<VideoManager>(parent, nullptr);
    other->RestoreState(read, restored);
    EXPECT_EQ(*restored.GetVariable(VideoManager::kStateVariable), "playing");
    ASSERT_NE(other->player, nullptr);
    // Restored at full alpha and without loop, though the record was saved mid-fade with loop on.
    EXPECT_FLOAT_EQ(other->player->window->alpha, 1.0f);
    EXPECT_FALSE(other->player->loop);
    EXPECT_TRUE(other->IsPlaying());
    EXPECT_FLOAT_EQ(other->player->window->position.y, 30);
    // Within a millisecond of the saved time, so playback resumes where it was saved.
    EXPECT_NEAR(other->player->timer->time, savedTime, 1e-3);
}

TEST_F(FullScreenVideos, OnlyAPlayingVideoIsSavedOrRestored) {
    StartCommand("start");
    VideoFrame();
    VideoManagerState state;
    state.videoName = "kept";
    // Any value other than exactly "playing" leaves the record's name as the test set it and its
    // state text empty.
    for (const char* value : {"stopped", "", "start", "playing_not"}) {
        SCOPED_TRACE(value);
        Command(value);
        videos->SaveState(state, variables);
        EXPECT_EQ(state.videoName, "kept");
        EXPECT_EQ(state.stateText, "");
    }

    // A record saying "stopped" restores no player and leaves the state variable empty.
    state.stateText = "stopped";
    state.videoName = kVideo;
    SceneTools::SceneVariableManager restored;
    VideoManager other(parent, nullptr);
    other.RestoreState(state, restored);
    EXPECT_EQ(other.player, nullptr);
    EXPECT_EQ(*restored.GetVariable(VideoManager::kStateVariable), "");
}

TEST_F(FullScreenVideos, PlayingWrittenByAScriptWithoutAVideoLeavesTheRecord) {
    // This manager never started a video, so "playing" comes from the script alone; the record the
    // test filled must pass through unchanged.
    VideoManagerState state;
    state.stateText = "playing";
    state.videoName = kVideo;
    state.soundName = "voice";
    state.verticalPosition = 30.0f;
    Command("playing");
    videos->SaveState(state, variables);
    EXPECT_EQ(state.stateText, "playing");
    EXPECT_EQ(state.videoName, kVideo);
    EXPECT_EQ(state.soundName, "voice");
    EXPECT_FLOAT_EQ(state.verticalPosition, 30.0f);
}

TEST_F(FullScreenVideos, ARestoredNameThatLeavesTheDataFoldersMakesNoPlayer) {
    VideoManagerState state;
    state.stateText = "playing";
    state.videoName = "..\\..\\intro.ogv";
    VideoManager other(parent, nullptr);
    // Restored into the fixture's variables, so the driver below works on the same set.
    other.RestoreState(state, variables);
    EXPECT_EQ(other.player, nullptr);
    // Exactly one error, from the restore itself.
    EXPECT_EQ(Errors(L"VideoManager: ").size(), 1u);
    // One pass of the driver turns the missing player into a "stopped" state.
    TheGame::RunFullScreenVideoCommands(other, variables, menuWindow);
    EXPECT_EQ(State(), "stopped");
}

TEST_F(FullScreenVideos, AStateCutShortIsAFileErrorAndChangesNothing) {
    VideoManagerState state;
    state.fadingIn = true;
    state.framesNotPlaying = 7;
    state.stateText = "playing";
    state.videoName = kVideo;
    state.soundName = "voice";
    state.height = 300.0f;
    state.verticalPosition = 12.5f;
    // Every field differs from its default, so a partial load would show.
    state.playerState->colourTime = 1.25;
    const std::wstring path = TestSupport::W(m_dir / "video.fvs");
    {
        Halvorn::FileBinary file(path, 1, 0);
        state.Save(file);
    }
    const std::string bytes = TestSupport::TempDir::Read(m_dir / "video.fvs");
    // Flags, count, three short strings (length byte, text, zero), two floats, the player's state.
    ASSERT_EQ(bytes.size(), 2u + 4u + (2u + 7u) + (2u + 21u) + (2u + 5u) + 8u + GameTools::VideoPlayerState::kSize);
    // Every prefix, from empty to one byte short, must fail.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        m_dir.Write("cut.fvs", bytes.substr(0, length));
        VideoManagerState read;
        read.videoName = "before";
        Halvorn::FileBinary file(TestSupport::W(m_dir / "cut.fvs"), 0, 0);
        EXPECT_THROW(read.Load(file), Halvorn::FileError) << length;
        // A failed load leaves the record as it was: the name set above and the default height
        // 528.
        EXPECT_EQ(read.videoName, "before") << length;
        EXPECT_FLOAT_EQ(read.height, 528.0f) << length;
    }
    // The whole file loads and gives back the values that the cut files could not.
    VideoManagerState whole;
    Halvorn::FileBinary file(path, 0, 0);
    whole.Load(file);
    EXPECT_TRUE(whole.fadingIn);
    EXPECT_EQ(whole.framesNotPlaying, 7u);
    EXPECT_EQ(whole.soundName, "voice");
    EXPECT_FLOAT_EQ(whole.verticalPosition, 12.5f);
    EXPECT_DOUBLE_EQ(whole.playerState->colourTime, 1.25);
}

}  // namespace
}  // namespace GameAppTest
