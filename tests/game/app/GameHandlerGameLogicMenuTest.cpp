// The in-game options window in the game UI's scene: unlike the main menu's, its check boxes act in
// the frame they change, "default" applies at once, and "cancel" puts back volumes, full screen and
// custom cursors as the window found them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameHandlerGameLogicMenu.h"
#include "gametools/framework/GameHandlerOptionsBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/app/MenuScreensFixture.h"

namespace GameAppTest {
namespace {

using TheGame::GameHandlerGameLogicMenu;

// Tests drive GameHandlerGameLogicMenu through its tracking variable. The fixture writes a game UI
// scene holding an options window, then builds the game UI and the handler, and each Step also
// runs handler->Update and then ui->Update. Command sets the tracking variable and steps once: "1"
// opens the window and the handler answers "track", while "ok" and "cancel" close it by clearing
// the variable. Controls are found by layer path in the UI's scene and cast to their widget type.
// Each test then reads volumes, full-screen state, the video-mode request and the ini text back
// through the fixture.
constexpr const char* kTracking = GameHandlerGameLogicMenu::kTrackingVariable;
constexpr const char* kMusic = "window_options/controls/slider_music";
constexpr const char* kVoice = "window_options/controls/slider_voice";
constexpr const char* kFullScreen = "window_options/controls/fullscreen_check_box";
constexpr const char* kCustomCursor = "window_options/controls/custom_cursor_check_box";

class InGameOptions : public MenuScreensFixture {
protected:
    // Options settings are registered before the scene is written and the menu started. Each named
    // layer is a 10 by 10 box at the origin, and only the options window carries controls.
    void SetUp() override {
        MenuScreensFixture::SetUp();
        RegisterOptionsSettings();
        std::vector<XmlElement> layers;
        for (const char* layer : {"window_game_logic_bottom", "window_game_logic_upper", "window_cursor",
                                  "window_main_menu_bottom", "window_credits"})
            layers.push_back(Box(layer, "0 0", "10 10"));
        layers.push_back(OptionsWindowLayer());
        WriteSceneFile(TheGame::GUIGameUI::kSceneFile, {.name = "game_ui", .layers = layers});
        // The menu with the sound library; its options window stays closed.
        Start(true);
        // The handler keeps the UI's pointer, so the UI is made first and, in TearDown, outlives
        // the handler.
        ui = std::make_unique<TheGame::GUIGameUI>(library.get(), texts.get(), &variables, nullptr, &Keeper());
        handler = std::make_unique<GameHandlerGameLogicMenu>(library.get(), ui.get());
        // Every frame runs the handler before the UI, so a command read by the handler is acted on
        // in the same Step.
        moreHandlers = [this] {
            handler->Update();
            ui->Update();
        };
        // This first frame sets up the sliders, and OpeningShowsTheSettingsAndOkKeepsThem checks
        // them before any command is given.
        Step();
    }

    // moreHandlers is cleared first so no later frame calls into a freed handler. The global
    // cursor flag is put back to true because tests switch it off and it outlives the fixture.
    void TearDown() override {
        moreHandlers = nullptr;
        handler.reset();
        ui.reset();
        GameFramework::customCursorsEnabled = true;
        MenuScreensFixture::TearDown();
    }

    // dynamic_cast on a reference throws std::bad_cast when the layer's window is some other
    // widget, so a wrong path fails the test instead of yielding null.
    template <class Widget>
    Widget& UIControl(const std::string& path) const {
        return dynamic_cast<Widget&>(*ui->GetScene()->GetLayer(path)->GetWindow());
    }
    Halvorn::GUICheckBox& Check(const char* path) const { return UIControl<Halvorn::GUICheckBox>(path); }
    Halvorn::GUISlider& Slider(const char* path) const { return UIControl<Halvorn::GUISlider>(path); }
    // Sets the tracking variable and runs one frame, which is when the handler reads it.
    void Command(const char* value) {
        Set(kTracking, value);
        Step();
    }
    // Deleting the ini file means that any line IniText finds afterwards was written after this
    // call.
    void ForgetIni() const {
        std::filesystem::remove(
            Halvorn::FileManager::Instance()->GetFullPath(Halvorn::Config::Instance()->GetIniPath()));
    }

    std::unique_ptr<TheGame::GUIGameUI> ui;
    std::unique_ptr<GameHandlerGameLogicMenu> handler;
};

TEST_F(InGameOptions, OpeningShowsTheSettingsAndOkKeepsThem) {
    // tickCount 1001 covers ticks 0 to 1000, so a tick is a volume in thousandths: the default
    // music volume 0.8 shows as 800 and voices at 0.25 show as 250.
    EXPECT_EQ(Slider(kMusic).tickCount, 1001u) << "the controls were set up in the first frame";
    EXPECT_EQ(Slider(kMusic).step, 30u);
    library->SetGroupVolume("voices", 0.25f);
    Command("1");
    EXPECT_EQ(Get(kTracking), "track");
    EXPECT_EQ(Slider(kMusic).tick, 800u);
    EXPECT_EQ(Slider(kVoice).tick, 250u);
    EXPECT_FALSE(Check(kFullScreen).checked);
    EXPECT_TRUE(Check(kCustomCursor).checked);

    // Tick 600 becomes voice volume 600 / 1000 = 0.6 in this same Step, with no "ok" needed.
    Slider(kVoice).tick = 600;
    Step();
    EXPECT_FLOAT_EQ(Volume("voices"), 0.6f) << "a slider acts in its frame";
    Command("ok");
    EXPECT_EQ(Get(kTracking), "");
    EXPECT_FLOAT_EQ(Volume("voices"), 0.6f);
    // After "ok" the window no longer tracks, so this slider move leaves the volume at 0.6.
    Slider(kVoice).tick = 100;
    Step();
    EXPECT_FLOAT_EQ(Volume("voices"), 0.6f) << "a closed window moves nothing";
}

TEST_F(InGameOptions, ACheckBoxChangeAppliesInItsFrame) {
    Command("1");
    // The ini file is deleted here, so the "v_fullscreen 1" line below can only come from the
    // check-box change.
    ForgetIni();
    Check(kFullScreen).checked = true;
    Step();
    EXPECT_TRUE(FullScreen());
    EXPECT_TRUE(VideoModeAsked());
    EXPECT_NE(IniText().find("v_fullscreen 1"), std::string::npos) << IniText();
    // Marking the command idle makes the request look handled, so the next frame shows whether the
    // handler asks a second time.
    Halvorn::Config::Instance()->SetCommandIdle("g_update_video_mode", true);
    Step();
    EXPECT_FALSE(VideoModeAsked()) << "asked once";

    // Turning off custom cursors changes both the config variable and the global flag in this
    // frame and writes the ini file, while the window stays open.
    Check(kCustomCursor).checked = false;
    Step();
    EXPECT_FALSE(*m_customCursors);
    EXPECT_FALSE(GameFramework::customCursorsEnabled);
    EXPECT_NE(IniText().find("ui_custom_cursors 0"), std::string::npos) << IniText();
    EXPECT_EQ(Get(kTracking), "track");
}

TEST_F(InGameOptions, AWindowModeChangedElsewhereMovesTheBoxAndNothingElse) {
    // Full screen is switched on in the engine variables and the mode-change command is marked
    // busy, the way a mode change from outside the window would appear.
    Command("1");
    *Halvorn::Config::Instance()->GetEngineVariables()->fullScreen = true;
    Halvorn::Config::Instance()->SetCommandIdle("v_window_change_mode", false);
    Step();
    EXPECT_TRUE(Check(kFullScreen).checked);
    EXPECT_FALSE(VideoModeAsked()) << "the mode is already the box's";
    // Marking the command idle again keeps this state from leaking into later tests.
    Halvorn::Config::Instance()->SetCommandIdle("v_window_change_mode", true);
}

TEST_F(InGameOptions, DefaultThenCancelRestoresWhatTheWindowFound) {
    // Music at 0.4 and custom cursors off are the state the window finds, which "cancel" must
    // restore.
    library->SetGroupVolume("music", 0.4f);
    *m_customCursors = false;
    Command("1");
    EXPECT_EQ(Slider(kMusic).tick, 400u);
    EXPECT_FALSE(Check(kCustomCursor).checked);
    EXPECT_FALSE(Check(kFullScreen).checked);

    // In this window "default" applies at once. Music goes to 0.8, the GUI sound group follows
    // "sounds", full screen is switched on and requested, and custom cursors are switched on and
    // saved, all while the window keeps tracking.
    Command("default");
    EXPECT_EQ(Get(kTracking), "track");
    EXPECT_FLOAT_EQ(Volume("music"), 0.8f);
    EXPECT_NE(Volume("sounds"), 0.6f);
    EXPECT_FLOAT_EQ(Volume("_GUI_SOUNDS"), Volume("sounds"));
    EXPECT_EQ(Slider(kMusic).tick, 800u);
    EXPECT_TRUE(Check(kFullScreen).checked);
    EXPECT_TRUE(Check(kCustomCursor).checked);
    EXPECT_TRUE(FullScreen()) << "the defaults apply at once";
    EXPECT_TRUE(VideoModeAsked());
    EXPECT_TRUE(*m_customCursors);
    EXPECT_NE(IniText().find("ui_custom_cursors 1"), std::string::npos) << IniText();
    Halvorn::Config::Instance()->SetCommandIdle("g_update_video_mode", true);

    // "cancel" restores what was found at opening: music 0.4, windowed mode with a fresh
    // video-mode request, cursors off. The ini file records both settings.
    Command("cancel");
    EXPECT_EQ(Get(kTracking), "");
    EXPECT_FLOAT_EQ(Volume("music"), 0.4f);
    EXPECT_FALSE(FullScreen());
    EXPECT_TRUE(VideoModeAsked()) << "the window mode goes back too";
    EXPECT_FALSE(*m_customCursors);
    EXPECT_FALSE(GameFramework::customCursorsEnabled);
    EXPECT_NE(IniText().find("ui_custom_cursors 0"), std::string::npos) << IniText();
    EXPECT_NE(IniText().find("v_fullscreen 0"), std::string::npos) << IniText();
}

TEST_F(InGameOptions, CancelWithoutChangesAsksForNoVideoMode) {
    // Cancelling without a change leaves the window mode as it was, so no video mode is requested.
    Command("1");
    Command("cancel");
    EXPECT_EQ(Get(kTracking), "");
    EXPECT_FALSE(VideoModeAsked());
    EXPECT_FALSE(FullScreen());
}

}  // namespace
}  // namespace GameAppTest
