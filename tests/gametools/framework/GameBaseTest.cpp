// The game base running a small game under the offscreen driver: start-up and shutdown with the
// ".ini" file, the frame's inactive path, the video-mode hand-over, the statistics overlay, the
// debug commands and the handler pass.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/image/Image.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureManager.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/CursorArea.h"
#include "gametools/sprites/SpriteManager.h"
#include "tests/gametools/framework/GameFixture.h"

namespace GameBaseTest {
namespace {

using Halvorn::Config;
using Halvorn::Window;
using Halvorn::Window_WinOS;

// Adds helpers over GameFixture to read back the ".ini" file and to reach the configuration
// singleton.
class GameBaseTest : public GameFixture {
protected:
    // The ".ini" file's values by variable name.
    std::map<std::string, std::string> IniValues() const {
        std::map<std::string, std::string> values;
        // The file is read as whitespace-separated name and value pairs: a line "g_music_volume
        // 0.8" gives values["g_music_volume"] = "0.8". A repeated name keeps its last value.
        std::istringstream lines(IniText());
        std::string name;
        std::string value;
        while (lines >> name >> value) values[name] = value;
        return values;
    }

    Config& Settings() { return *Config::Instance(); }
};

TEST_F(GameBaseTest, RunsUnderItsTitleUntilExitAndSavesTheVolumesOfTheLastFrame) {
    StartGame();
    Window_WinOS& window = *static_cast<Window_WinOS*>(Window::Instance());
    EXPECT_EQ(window.title, L"Harbour Lights");
    EXPECT_STREQ(SDL_GetWindowTitle(window.handle->gl.window), "Harbour Lights");

    // The step runs once per update: update 2 lowers the voices, and update 3 executes "exit",
    // which ends the run after 3 updates.
    game->step->step = [&] {
        if (game->step->updates == 2) game->soundLibrary->SetGroupVolume("voices", 0.25f);
        if (game->step->updates == 3) Settings().ExecuteLine("exit");
    };
    EXPECT_EQ(RunUntilExit(10), 3);
    EXPECT_EQ(game->step->updates, 3);
    // In every test here the hooks count is twice the updates count: 3 updates, 6 hooks.
    EXPECT_EQ(game->hooks, 6);
    StopGame();

    // The log and the ".ini" file are named after the title, in the save folder.
    EXPECT_TRUE(std::filesystem::exists(SaveFolder() + "/Harbour Lights.html"));
    const std::map<std::string, std::string> ini = IniValues();
    // The defaults reached their groups, and the voices kept the level of the last frame.
    const std::map<std::string, float> expected = {
        {"g_music_volume", 0.8f}, {"g_sound_volume", 0.7f}, {"g_voice_volume", 0.25f}, {"g_environment_volume", 0.5f}};
    for (const auto& [name, level] : expected) {
        ASSERT_TRUE(ini.count(name)) << name;
        EXPECT_FLOAT_EQ(std::stof(ini.at(name)), level) << name;
    }
}

TEST_F(GameBaseTest, OnTheFirstRunTheSaveFolderIsMadeBeforeTheLogOpens) {
    // A fresh machine: not even the application-data folder is there.
    std::filesystem::remove_all(m_dir / "appdata");
    StartGame();
    // The log's head is written as the engine starts.
    EXPECT_NE(TestSupport::TempDir::Read(SaveFolder() + "/Harbour Lights.html").find("Harbour Lights Log: "),
              std::string::npos);
    StopGame();
    EXPECT_NE(IniText().find("g_music_volume"), std::string::npos);
}

TEST_F(GameBaseTest, TheSpriteManagerAndItsCursorAreaAreMadeAndSteppedEveryFrame) {
    StartGame();
    ASSERT_NE(GameTools::SpriteManager::Instance(), nullptr);
    GameTools::CursorArea& area = *GameFramework::CursorAreaHolder::Instance();
    EXPECT_FALSE(area.enabled);
    EXPECT_FLOAT_EQ(area.size.x, 50.0f);
    EXPECT_FLOAT_EQ(area.size.y, 50.0f);
    EXPECT_FLOAT_EQ(area.step.x, 5.0f);
    EXPECT_FLOAT_EQ(area.step.y, 5.0f);
    game->Frame();
    // With the area disabled the frame leaves it unmeasured, so columns stay 0.
    EXPECT_EQ(area.columns, 0);  // disabled: the step does nothing

    area.enabled = true;
    game->Frame();
    // A size of 50 over a step of 5 gives 10 columns and 10 rows. The origin sits half the size,
    // 25, up and left of the cursor.
    EXPECT_EQ(area.columns, 10);
    EXPECT_EQ(area.rows, 10);
    const Halvorn::Vector2 cursor = Halvorn::GUIManager::Instance()->GetCursorPosition();
    EXPECT_FLOAT_EQ(area.origin.x, cursor.x - 25.0f);
    EXPECT_FLOAT_EQ(area.origin.y, cursor.y - 25.0f);
    area.enabled = false;
}

TEST_F(GameBaseTest, TheProfileListNamesTheCurrentProfileAtTheEnd) {
    StartGame();
    GameFramework::ProfileManagerBase& profiles = *game->profileManager;
    profiles.AddProfile(L"Ann");
    // Ann is added but Bob is made current, so the restart must restore the current profile by
    // name, not just the first one listed.
    profiles.SetCurrentProfile(profiles.AddProfile(L"Bob"));
    StopGame();

    // In each restart here ParkEngine comes between StopGame and the next StartGame.
    EngineObjectTest::ParkEngine();
    StartGame();
    ASSERT_NE(game->profileManager->GetCurrentProfile(), nullptr);
    EXPECT_EQ(game->profileManager->GetCurrentProfile()->GetName(), L"Bob");
}

TEST_F(GameBaseTest, StatisticsAreOffAtEveryStartAndShowTheFrameRateWhenSet) {
    StartGame();
    Settings().ExecuteLine("d_show_statistics 1");
    // The label follows the GUI camera's edge as the camera's last update left it.
    game->Frame();
    game->Frame();
    Halvorn::GUITextLabel& label = *game->statisticsLabel;
    EXPECT_TRUE(label.effectiveVisible);
    EXPECT_EQ(label.text.rfind(L"FPS: ", 0), 0u) << label.text;
    EXPECT_NE(label.text.find(L"\nModel count: "), std::wstring::npos);
    EXPECT_NE(label.text.find(L"\nTriangle count: "), std::wstring::npos);
    EXPECT_FLOAT_EQ(label.position.x, Halvorn::GUIManager::Instance()->GetGUILeft());
    EXPECT_FLOAT_EQ(label.position.y, 590.0f);
    StopGame();
    // The value is saved as "1", yet the next start checks that statistics are off again, so the
    // saved value does not switch them back on.
    EXPECT_EQ(IniValues()["d_show_statistics"], "1");

    EngineObjectTest::ParkEngine();
    StartGame();
    EXPECT_FALSE(*game->showStatistics);
    game->Frame();
    EXPECT_FALSE(game->statisticsLabel->effectiveVisible);
}

// Losing the focus pauses the game when "d_pause_on_no_focus" is set, and only then.
TEST_F(GameBaseTest, LosingTheFocusPausesAfterOneFullFrame) {
    // Each pass starts, stops and parks its own game, so the second pass begins with a fresh
    // start.
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause);
        StartGame();
        Settings().SetValue("d_pause_on_no_focus", pause ? "1" : "0");
        // gameLogic points at this local logic, so it is set back to nullptr before StopGame and
        // before the logic goes out of scope.
        GameFramework::LevelRecord level = *game->levelManager->GetLevels()[0][0];
        TestGameLogic logic(&level, nullptr);
        game->gameLogic = &logic;
        game->Frame();
        ASSERT_EQ(game->step->updates, 1);

        PushWindowEvent(Handle(), SDL_WINDOWEVENT_FOCUS_LOST);
        Pump();
        ASSERT_FALSE(Window::Instance()->HasFocus());
        // The first frame after losing focus is still a full update. Only then is the logic's
        // pauseState set, and only when pausing is on.
        game->Frame();
        EXPECT_EQ(game->step->updates, 2);
        EXPECT_EQ(logic.pauseState, pause ? 1 : 0);

        Halvorn::TimerManager& timers = *Halvorn::TimerManager::Instance();
        // When paused, these waking frames wait and do no update, while the timers still advance.
        // Without the pause they are full frames, taking updates from 2 to 4.
        for (int frame = 0; frame < 2; ++frame) {
            const double before = timers.lastGlobalTime;
            const bool waited = WakingFrame();
            if (pause) {
                EXPECT_TRUE(waited);
                EXPECT_GT(timers.lastGlobalTime, before);  // the timers still run
            }
        }
        EXPECT_EQ(game->step->updates, pause ? 2 : 4);
        EXPECT_EQ(game->hooks, pause ? 4 : 8);

        // The game, not the frame, ends the pause.
        PushWindowEvent(Handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
        Pump();
        game->Frame();
        // Regaining focus clears inactive and updates again, but pauseState stays 1: lifting the
        // pause is left to the game logic.
        EXPECT_EQ(game->step->updates, pause ? 3 : 5);
        EXPECT_FALSE(game->inactive);
        EXPECT_EQ(logic.pauseState, pause ? 1 : 0);

        game->gameLogic = nullptr;
        StopGame();
        EngineObjectTest::ParkEngine();
    }
}

// Linux sends no suspend broadcast; the flag is what the window procedure would set.
TEST_F(GameBaseTest, WhileTheComputerSuspendsFramesAfterTheFirstOnlyWaitAndPump) {
    StartGame();
    Settings().SetValue("d_pause_on_no_focus", "0");
    // The flag is set directly. The next frame still updates once, and the two waking frames only
    // wait and pump, so updates stay at 1 and hooks at 2.
    Window::Instance()->suspended = true;
    game->Frame();
    EXPECT_EQ(game->step->updates, 1);
    EXPECT_TRUE(WakingFrame());
    EXPECT_TRUE(WakingFrame());
    EXPECT_EQ(game->step->updates, 1);
    EXPECT_EQ(game->hooks, 2);
    Window::Instance()->suspended = false;
    game->Frame();
    EXPECT_EQ(game->step->updates, 2);
    // Once resumed, the count of suspended frames is back to 0.
    EXPECT_EQ(game->suspendedFrames, 0u);
}

TEST_F(GameBaseTest, RestoringAMinimisedWindowResumesFullFramesAtOnce) {
    StartGame();
    game->Frame();
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    ASSERT_TRUE(Window::Instance()->minimised);
    // Updates reach 2 here, one from the earlier frame and one from this frame. The waking frame
    // that follows does not update.
    game->Frame();  // the one full frame
    EXPECT_TRUE(WakingFrame());
    EXPECT_EQ(game->step->updates, 2);

    // Delivered by the inactive frame's own pump; the window manager hands the focus back with it.
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(Handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
    // Both events are pushed before this frame, so its own pump delivers them. The same frame then
    // updates (3), but inactive stays true until the next frame (4).
    WakingFrame();
    EXPECT_FALSE(Window::Instance()->minimised);
    EXPECT_EQ(game->step->updates, 3);
    EXPECT_TRUE(game->inactive);  // until the next active frame
    WakingFrame();
    EXPECT_EQ(game->step->updates, 4);
    EXPECT_FALSE(game->inactive);
}

// Executed in frame N, "v_window_change_mode" executes "g_update_video_mode" at the end of N + 1,
// which N + 2 applies.
TEST_F(GameBaseTest, AWindowModeChangeReachesTheVideoModeTwoFramesLater) {
    StartGame();
    game->Frame();
    Halvorn::RenderSystem& renderSystem = *Halvorn::RenderSystem::Instance();
    // The loop's three frames are updates 2, 3 and 4. The change is requested in update 2,
    // g_update_video_mode is pending after update 3, and full screen is on after update 4.
    game->step->step = [&] {
        if (game->step->updates != 2) return;
        Settings().SetValue("v_fullscreen", "1");
        Settings().SetCommandIdle("v_window_change_mode", false);
    };
    std::vector<bool> videoModeIdle;
    std::vector<bool> fullScreen;
    for (int frame = 0; frame < 3; ++frame) {
        game->Frame();
        videoModeIdle.push_back(Settings().IsCommandIdle("g_update_video_mode"));
        fullScreen.push_back(Window::Instance()->fullScreen);
    }
    EXPECT_EQ(videoModeIdle, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Settings().IsCommandIdle("v_window_change_mode"));
    // Once the change has gone through, windowChangeCounter is back at 0.
    EXPECT_EQ(game->windowChangeCounter, 0);
    // Applying it asked the device for the new mode, and the frame reset the device at once.
    EXPECT_EQ(fullScreen, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(renderSystem.resetRequired);
}

TEST_F(GameBaseTest, DebugCommandsLogTheirLines) {
    StartGame();
    Halvorn::TextureManager& textures = *Halvorn::ShaderManager::Instance()->textureManager;
    for (const auto& [name, side] : std::vector<std::pair<const char*, std::uint32_t>>{
             {"probe_large", 32}, {"probe_small", 2}, {"probe_medium", 8}}) {
        // The sides are given out of creation order, so the sorted output can show that lines
        // follow used memory, not creation order.
        auto* image = new Halvorn::Image();
        image->Create(side, side, 24, true);
        ASSERT_NE(textures.GetTextureFromImage(image, false, false, name), nullptr);
    }
    game->Frame();

    Settings().ExecuteLine("d_get_loaded_textures");
    game->Frame();
    std::vector<Halvorn::Texture2D*> all;
    textures.GetTextures(all);
    const std::vector<std::wstring> lines = LinesStartingWith(L"Texture ");
    ASSERT_EQ(lines.size(), all.size());
    std::uint32_t previous = 0;
    std::vector<std::wstring> probes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& line = lines[i];
        // Each line's index fills columns 8 to 12, ": " follows at 13, and the name runs from
        // column 15 up to " (used memory: ". The size starts 15 characters after that marker.
        wchar_t index[6] = {};
        line.copy(index, 5, 8);
        EXPECT_EQ(std::stoul(index), i) << line;
        EXPECT_EQ(line.substr(13, 2), L": ") << line;
        const std::size_t open = line.find(L" (used memory: ");
        ASSERT_NE(open, std::wstring::npos) << line;
        const std::uint32_t size = static_cast<std::uint32_t>(std::stoul(line.substr(open + 15)));
        // Sizes never fall from line to line, which is why the probes come out small, medium,
        // large although they were made large, small, medium.
        EXPECT_GE(size, previous) << line;
        previous = size;
        const std::wstring name = line.substr(15, open - 15);
        if (name.rfind(L"probe_", 0) == 0) probes.push_back(name);
    }
    EXPECT_EQ(probes, (std::vector<std::wstring>{L"probe_small", L"probe_medium", L"probe_large"}));
    // Re-armed: nothing more until it is executed again.
    game->Frame();
    EXPECT_TRUE(LinesStartingWith(L"Texture ").empty());

    Settings().ExecuteLine("d_get_used_video_memory_size");
    Settings().ExecuteLine("d_get_manages_occupation");
    game->Frame();
    // Used memory in bytes is divided by 1048576 and shown with two decimals, matching the line's
    // "Mb".
    const std::wstring megabytes = Halvorn::FloatToWString(textures.GetUsedMemory() / 1048576.0f, 2);
    EXPECT_EQ(LinesStartingWith(L"Video Memory Used: "),
              std::vector<std::wstring>{L"Video Memory Used: " + megabytes + L" Mb"});
    const std::vector<std::wstring> occupation = {L"Shader count: ", L"Textures count: ", L"Models count: ",
                                                  L"Sounds count: "};
    for (const std::wstring& prefix : occupation) EXPECT_EQ(LinesStartingWith(prefix).size(), 1u) << prefix;
    EXPECT_EQ(LinesStartingWith(L"Textures count: ")[0], L"Textures count: " + std::to_wstring(all.size()));
    EXPECT_EQ(LinesStartingWith(L"Sounds count: ")[0], L"Sounds count: 1");  // the one sound of the list
}

TEST_F(GameBaseTest, OnlyAPositiveCacheSizeThatFitsChangesTheTextureCache) {
    StartGame();
    Halvorn::TextureManager& textures = *Halvorn::ShaderManager::Instance()->textureManager;
    EXPECT_EQ(Settings().GetValueText("d_set_textures_cache"), "256");
    struct Case {
        const char* value;
        std::uint32_t cacheSize;
    };
    // Values are megabytes shifted by 20 into bytes, with 256 as the default. "0" and "-1" are not
    // positive, and 4096 MB is 2^32 bytes, past what the uint32_t sizes compared here can hold. So
    // only "64" changes the cache, and the later "4096" leaves it at 64 MB.
    for (const Case& c : {Case{"0", 256u << 20}, Case{"-1", 256u << 20}, Case{"4096", 256u << 20},
                          Case{"64", 64u << 20}, Case{"4096", 64u << 20}}) {
        Settings().SetValue("d_set_textures_cache", c.value);
        game->Frame();
        EXPECT_EQ(textures.cacheSize, c.cacheSize) << c.value;
    }
}

TEST_F(GameBaseTest, HandlersAppendedDuringThePassRunInItAndNullOnesAreSkipped) {
    StartGame();
    std::vector<std::string> order;
    // The game's own handlers are removed, so only the test's handlers run in the pass.
    game->handlers.clear();
    game->handlers.push_back(std::make_unique<StepHandler>([&] {
        order.push_back("first");
        // The handler appends only on its first call. The appended handler still runs in the same
        // pass, after "last", and the null entry between them is skipped.
        if (order.size() == 1)
            game->handlers.push_back(std::make_unique<StepHandler>([&] { order.push_back("appended"); }));
    }));
    game->handlers.push_back(nullptr);
    game->handlers.push_back(std::make_unique<StepHandler>([&] { order.push_back("last"); }));
    game->Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last", "appended"}));
    game->Frame();
    // The second frame adds "first", "last" and "appended" without appending again, giving 6
    // entries in all.
    EXPECT_EQ(order.size(), 6u);
}

}  // namespace
}  // namespace GameBaseTest
