// The main menu's options window over the menu scene of the fixture: sliders that move the group
// volumes at once, full screen applied only by "ok", "default" and "cancel", and the ".ini" file.
#include <gtest/gtest.h>

#include "engine/core/config/Config.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "gametools/framework/GameHandlerOptionsBase.h"
#include "tests/game/app/MenuScreensFixture.h"

namespace GameAppTest {
namespace {

// The main menu's options window is tested through "_engine_track_main_menu_options". Setting it
// to "1" and stepping opens the window, the handler answers "track", and "ok", "cancel" and
// "default" are sent the same way. The fixture starts the menu with sound, shows only the options
// window, and runs one frame so the controls exist before a test opens it. Sliders and check boxes
// are found by layer path and changed directly. The next Step is the frame that reacts, and the
// tests read volumes, window mode, video-mode requests and the ini file back from the fixture.
constexpr const char* kOptionsTracking = "_engine_track_main_menu_options";
constexpr const char* kOptionsMusic = "window_options/controls/slider_music";
constexpr const char* kOptionsSound = "window_options/controls/slider_sound";
constexpr const char* kOptionsFullScreen = "window_options/controls/fullscreen_check_box";
constexpr const char* kOptionsCustomCursor = "window_options/controls/custom_cursor_check_box";

class OptionsScreen : public MenuScreensFixture {
protected:
    void SetUp() override {
        MenuScreensFixture::SetUp();
        RegisterOptionsSettings();
        Start(true);
        ShowOnly("window_options");
        Step();
    }

    Halvorn::GUISlider& Slider(const char* path) const { return Control<Halvorn::GUISlider>(path); }
    Halvorn::GUICheckBox& Check(const char* path) const { return Control<Halvorn::GUICheckBox>(path); }
    // Opening is asserted, so a window that did not answer "track" stops the test before any
    // control is touched.
    void Open() {
        Set(kOptionsTracking, "1");
        Step();
        ASSERT_EQ(Get(kOptionsTracking), "track");
    }
};

TEST_F(OptionsScreen, OpeningShowsTheSettingsOnTheSliders) {
    // 1001 ticks cover 0 to 1000, so tick / 1000 is the volume and 800 shows the music volume 0.8.
    EXPECT_EQ(Slider(kOptionsMusic).tickCount, 1001u);
    EXPECT_EQ(Slider(kOptionsMusic).step, 30u);
    Open();
    EXPECT_EQ(Slider(kOptionsMusic).tick, 800u);
    EXPECT_EQ(Slider(kOptionsSound).tick, 700u);
    EXPECT_FALSE(Check(kOptionsFullScreen).checked);
    EXPECT_TRUE(Check(kOptionsCustomCursor).checked);
}

TEST_F(OptionsScreen, ASliderMovesItsGroupInTheSameFrameButNotForAThousandth) {
    struct Case {
        const char* slider;
        std::uint32_t tick;
        const char* group;
        float volume;
    };
    Open();
    // The cases run in order on one open window. A one-tick move from the previous value (500 to
    // 501, 250 to 251) leaves the volume where it was, while a larger move sets tick / 1000, as
    // 333 becomes 0.333.
    const Case cases[] = {
        {kOptionsMusic, 500, "music", 0.5f},
        {kOptionsMusic, 501, "music", 0.5f},
        {kOptionsMusic, 1000, "music", 1.0f},
        {kOptionsMusic, 0, "music", 0.0f},
        {kOptionsSound, 250, "sounds", 0.25f},
        {kOptionsSound, 251, "sounds", 0.25f},
        {kOptionsSound, 1000, "sounds", 1.0f},
        {"window_options/controls/slider_voice", 100, "voices", 0.1f},
        {"window_options/controls/slider_environment", 333, "environment", 0.333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.tick));
        Slider(c.slider).tick = c.tick;
        Step();
        EXPECT_FLOAT_EQ(Volume(c.group), c.volume);
        // The "sounds" slider also sets the "_GUI_SOUNDS" group to the same volume.
        if (std::string(c.group) == "sounds") {
            EXPECT_FLOAT_EQ(Volume("_GUI_SOUNDS"), c.volume);
        }
    }
}

TEST_F(OptionsScreen, FullScreenWaitsForOkAndCancelLeavesIt) {
    Open();
    // Checking full screen changes nothing until "ok", so "cancel" leaves windowed mode and
    // requests no video mode.
    Check(kOptionsFullScreen).checked = true;
    Step();
    EXPECT_FALSE(FullScreen());
    Set(kOptionsTracking, "cancel");
    Step();
    EXPECT_EQ(Get(kOptionsTracking), "");
    EXPECT_FALSE(FullScreen());
    EXPECT_FALSE(VideoModeAsked());

    Open();
    // Reopening shows the mode in force again, not the box that was cancelled.
    EXPECT_FALSE(Check(kOptionsFullScreen).checked);
    Check(kOptionsFullScreen).checked = true;
    Set(kOptionsTracking, "ok");
    Step();
    EXPECT_EQ(Get(kOptionsTracking), "");
    EXPECT_TRUE(FullScreen());
    EXPECT_TRUE(VideoModeAsked());
    // Marking the request idle lets the next frame show that "ok" asked for the mode change only
    // once.
    Halvorn::Config::Instance()->SetCommandIdle("g_update_video_mode", true);
    Step();
    EXPECT_FALSE(VideoModeAsked()) << "asked once";

    Open();
    // An "ok" with the mode unchanged requests no video mode.
    Set(kOptionsTracking, "ok");
    Step();
    EXPECT_FALSE(VideoModeAsked()) << "nothing changed";
}

TEST_F(OptionsScreen, DefaultThenCancelRestoresWhatTheWindowFound) {
    library->SetGroupVolume("music", 0.4f);
    *m_customCursors = false;
    Open();
    EXPECT_EQ(Slider(kOptionsMusic).tick, 400u);
    EXPECT_FALSE(Check(kOptionsCustomCursor).checked);
    // Tick 300 sets music to 0.3 in the same frame. "default" then moves the slider and the volume
    // to 800 and 0.8, but only checks the full-screen box.
    Slider(kOptionsMusic).tick = 300;
    Step();
    EXPECT_FLOAT_EQ(Volume("music"), 0.3f);
    Set(kOptionsTracking, "default");
    Step();
    EXPECT_EQ(Get(kOptionsTracking), "track");
    EXPECT_FLOAT_EQ(Volume("music"), 0.8f);
    EXPECT_EQ(Slider(kOptionsMusic).tick, 800u);
    EXPECT_TRUE(Check(kOptionsCustomCursor).checked);
    EXPECT_TRUE(Check(kOptionsFullScreen).checked) << "the default, applied only by a later ok";
    EXPECT_FALSE(FullScreen());

    // "cancel" restores the values found at opening rather than those before "default": music 0.4,
    // custom cursors off, and no mode request.
    Set(kOptionsTracking, "cancel");
    Step();
    EXPECT_EQ(Get(kOptionsTracking), "");
    EXPECT_FLOAT_EQ(Volume("music"), 0.4f) << "the volume the window found";
    EXPECT_FALSE(*m_customCursors);
    EXPECT_FALSE(GameFramework::customCursorsEnabled);
    EXPECT_FALSE(FullScreen());
    EXPECT_FALSE(VideoModeAsked());
    // The global flag outlives the test, so it is set back for the tests that follow.
    GameFramework::customCursorsEnabled = true;
}

TEST_F(OptionsScreen, OkSavesTheCustomCursorsToTheIniFile) {
    Open();
    // Only "ok" turns the unchecked box into the config variable, the global flag and the
    // "ui_custom_cursors 0" line in the ini file.
    Check(kOptionsCustomCursor).checked = false;
    Set(kOptionsTracking, "ok");
    Step();
    EXPECT_FALSE(*m_customCursors);
    EXPECT_FALSE(GameFramework::customCursorsEnabled);
    EXPECT_NE(IniText().find("ui_custom_cursors 0"), std::string::npos) << IniText();
    GameFramework::customCursorsEnabled = true;
}

}  // namespace
}  // namespace GameAppTest
