// The main menu over a menu scene, resource lists and a script written by the test: what building
// and taking it down leaves behind, the variables it publishes for the menu's scripts (the rebuild
// flag, the pointer, the statistics, skipped menus), a difficulty chosen in the menu, and the menu
// hidden behind its full-screen video.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/camera/CameraManager.h"
#include "game/app/GameMainMenu.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/app/VideoManager.h"
#include "gametools/video/VideoPlayer.h"
#include "questengine/hints/HintSystem.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/TheoraWriter.h"

namespace GameAppTest {
namespace {

using TheGame::GameMainMenu;

// Each update appends what the scene sees of the rebuild flag.
constexpr const char* kMenuScript =
    "function update(scene)\n"
    "    scene:set_var('seen', scene:get_var('seen') .. scene:get_var('_engine_reload_main_menu'))\n"
    "end\n";

class MainMenu : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WritePages("menu", {SpriteTest::Page::Red});
        WriteData("data\\ui\\main_menu_resources_loaded.xml",
                  TestSupport::BuildResourceList(
                      {XmlElement{"shader", {{"name", "menu_bg"}, {"texture_name", "\\data\\menu\\page0"}}, {}}}));
        WriteData("data\\ui\\main_menu_resources_loaded_ce.xml", TestSupport::BuildResourceList({}));
        WriteData("data\\scenes\\common\\resources.xml",
                  TestSupport::BuildResourceList(
                      {XmlElement{"shader", {{"name", "common_bg"}, {"texture_name", "\\data\\menu\\page0"}}, {}}}));
        WriteData("data\\ui\\menu.lua", kMenuScript);
        // The "bg" box covers the whole 320 by 240 area, so its centre at 160, 120 shows the red
        // page in the drawing checks.
        WriteSceneFile(GameMainMenu::kSceneFile, {.name = "main_menu",
                                                  .layers = {Box("bg", "0 0", "320 240", {{"shader", "menu_bg"}}),
                                                             Box("extras", "10 10", "20 20")},
                                                  .scripts = {Script("menu.lua")}});
    }
    // The menu goes before the fixture's teardown, so its windows and textures are released while
    // the GUI still exists.
    void TearDown() override {
        menu.reset();
        AppFixture::TearDown();
    }

    // Assigning replaces an earlier menu only after the new one is built; the menu publishes into
    // the fixture's variables, which Get reads, and profiles stays null unless a test passes one.
    GameMainMenu& Make(TheGame::ProfileManager* profiles = nullptr) {
        menu = std::make_unique<GameMainMenu>(nullptr, &variables, nullptr, profiles, Gui().middleLayer);
        return *menu;
    }
    // One frame with the menu's update between the GUI's input pass and its visuals.
    void MenuFrame() {
        // The menu updates after the GUI's input pass and before the visuals and the draw, so a
        // pixel check shows what this frame's update changed.
        Tick(0.02);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        menu->Update();
        Gui().UpdateVisuals();
        Draw();
        Input().ResetPressed();
    }
    // Dereferences the lookup, so it is used only for names that the menu, the script or the test
    // have set.
    std::string Get(const std::string& name) const { return *variables.GetVariable(name); }

    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GameMainMenu> menu;
};

// Ten Destroy and Create cycles and the final release must return the widget count and texture
// uses exactly to the values taken before the menu existed.
TEST_F(MainMenu, BuildingAndTakingDownLeavesNoWindowAndNoTextureUse) {
    const std::size_t widgets = WidgetCount();
    const auto textures = TextureUses();
    Make();
    ASSERT_NE(menu->GetScene(), nullptr);
    ASSERT_NE(menu->GetVideoManager(), nullptr);
    EXPECT_TRUE(menu->IsJustBuilt());
    MenuFrame();
    EXPECT_FALSE(menu->IsJustBuilt());
    EXPECT_GT(TextureUses().second, textures.second) << "the menu's picture is in use";
    EXPECT_EQ(GuiPixel(160, 120), SpriteTest::kRed);

    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        menu->Destroy();
        EXPECT_EQ(menu->GetScene(), nullptr);
        EXPECT_EQ(menu->GetVideoManager(), nullptr);
        EXPECT_EQ(WidgetCount(), widgets);
        EXPECT_EQ(TextureUses(), textures);
        menu->Create();
        MenuFrame();
        EXPECT_EQ(GuiPixel(160, 120), SpriteTest::kRed);
    }
    menu.reset();
    EXPECT_EQ(WidgetCount(), widgets);
    EXPECT_EQ(TextureUses(), textures);
}

// The flag reads "1" from construction until the first update, so three frames append "1", "0",
// "0" to give "100"; a Destroy and Create raise it again, and with "seen" cleared two frames give
// "10".
TEST_F(MainMenu, TheSceneSeesTheRebuildFlagInItsFirstUpdateOnly) {
    Make();
    EXPECT_EQ(Get("_engine_reload_main_menu"), "1");
    for (int i = 0; i < 3; ++i) MenuFrame();
    EXPECT_EQ(Get("seen"), "100");
    EXPECT_EQ(Get("_engine_reload_main_menu"), "0");

    menu->Destroy();
    variables.SetVariable("seen", "");
    menu->Create();
    MenuFrame();
    MenuFrame();
    EXPECT_EQ(Get("seen"), "10");
}

// After each frame the cursor variables hold the integer text of the pointer, such as "7" and
// "230".
TEST_F(MainMenu, ThePointerIsPublishedInWholeUnits) {
    Make();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 50}, {7, 230}, {319, 0}}) {
        PointerAt(x, y);
        MenuFrame();
        EXPECT_EQ(Get("_cursor_x"), std::to_string(x));
        EXPECT_EQ(Get("_cursor_y"), std::to_string(y));
    }
}

// Only the file's existence counts: an empty file and one holding "no" both give "1", no file
// gives "0", and IsSkipMenus agrees.
TEST_F(MainMenu, SkipMenusFollowsTheFilesPresenceAlone) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        const char* expected;
    };
    const std::vector<Case> cases = {{"no file", nullptr, "0"}, {"empty", "", "1"}, {"text", "no", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the previous case's file, so a case has one only when it gives content.
        std::remove((m_dir / "root/data/ui/skip_menus.txt").c_str());
        if (c.content) WriteData(GameMainMenu::kSkipMenusFile, c.content);
        Make();
        EXPECT_EQ(Get("_engine_skip_menus"), c.expected);
        EXPECT_EQ(menu->IsSkipMenus(), std::string(c.expected) == "1");
        // An earlier test of the process that ran the game may have left a parked sound manager.
        EXPECT_EQ(Get("_engine_no_sound_card"), Halvorn::SoundManager::Instance() ? "" : "1");
        menu.reset();
    }
}

// Hours and leftover minutes are whole numbers: 3725.9 seconds is 1 hour and 125.9 seconds, so "1"
// and "2", and 7260 seconds gives "2" and "1"; negative, not-a-number and infinite times give
// zeros.
TEST_F(MainMenu, StatisticsOfBothGameplaysFromTheCurrentProfile) {
    struct Case {
        float seconds;
        const char* hours;
        const char* minutes;
    };
    // The cap of 4294967295 seconds is 1193046 hours and 1695 seconds, so "28" minutes.
    const std::vector<Case> cases = {
        {3725.9f, "1", "2"},
        {59.9f, "0", "0"},
        {-5.0f, "0", "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0", "0"},
        {std::numeric_limits<float>::infinity(), "0", "0"},
        {1e10f, "1193046", "28"},  // held at 2^32 - 1 seconds
    };
    TheGame::Profile& profile = MakeProfile();
    Make(m_profiles.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        profile.GetLevelSE().gameTime = c.seconds;
        profile.GetLevelCE().gameTime = 7260.0f;
        MenuFrame();
        EXPECT_EQ(Get("MAIN_GAMEPLAY_TIME_HOURS"), c.hours);
        EXPECT_EQ(Get("MAIN_GAMEPLAY_TIME_MINUTES"), c.minutes);
        EXPECT_EQ(Get("BONUS_GAMEPLAY_TIME_HOURS"), "2");
        EXPECT_EQ(Get("BONUS_GAMEPLAY_TIME_MINUTES"), "1");
        EXPECT_EQ(Get("MAIN_GAMEPLAY_PROGRESS"), "0");
    }

    // The final quest solved: the game counts as completed.
    QuestEngine::QuestGraph& quests = profile.GetLevelSE().GetHintSystem()->GetQuestGraph();
    // Progress reads "100" once the quest named "end" is solved, while the untouched bonus
    // gameplay stays at "0".
    quests.FindQuest("end")->solved = true;
    MenuFrame();
    EXPECT_EQ(Get("MAIN_GAMEPLAY_PROGRESS"), "100");
    EXPECT_EQ(Get("BONUS_GAMEPLAY_PROGRESS"), "0");

    // Without a current profile the values stay.
    m_profiles->SetCurrentProfile(nullptr);
    // With no current profile this zeroed time is not published: the hours keep "1193046" from the
    // last case.
    profile.GetLevelSE().gameTime = 0.0f;
    MenuFrame();
    EXPECT_EQ(Get("MAIN_GAMEPLAY_PROGRESS"), "100");
    EXPECT_EQ(Get("MAIN_GAMEPLAY_TIME_HOURS"), "1193046");
}

// The difficulty variables alone change nothing; once the save request is "1", the next frame
// copies mode 2, recharge 45 and "on" as true into the profile, writes the mode into the current
// level's variables and clears the request.
TEST_F(MainMenu, ADifficultyChosenInTheMenuReachesTheProfile) {
    TheGame::Profile& profile = MakeProfile();
    Make(m_profiles.get());
    MenuFrame();
    variables.SetVariable("_difficulty_level_mode", "2");
    variables.SetVariable("_difficulty_level_hint", "45");
    variables.SetVariable("_difficulty_level_hos_penatly", "on");
    MenuFrame();
    EXPECT_EQ(profile.difficulty.mode, -1) << "nothing without the request";

    variables.SetVariable("_difficulty_level_save_state_pls", "1");
    MenuFrame();
    EXPECT_EQ(profile.difficulty.mode, 2);
    EXPECT_FLOAT_EQ(profile.difficulty.hintRecharge, 45.0f);
    EXPECT_TRUE(profile.difficulty.hiddenObjectPenalty);
    EXPECT_EQ(*profile.GetCurrentLevel().GetVariables()->GetVariable("_difficulty_level_mode"), "2");
    EXPECT_EQ(Get("_difficulty_level_save_state_pls"), "");
}

// GetLayer throws a FatalError for an unknown name; the extras check and GetVariable read the
// variables without a frame, an unset name gives "", and after Destroy the check is false though
// the variable still reads "1".
TEST_F(MainMenu, LayersAndTheExtrasWindow) {
    Make();
    EXPECT_EQ(menu->GetLayer("extras"), menu->GetScene()->GetLayer("extras"));
    try {
        menu->GetLayer("nowhere");
        ADD_FAILURE() << "a missing layer";
    } catch (const Halvorn::FatalError& error) {
        EXPECT_EQ(error.GetText(), L"GUI: Cannot find layer 'nowhere'!");
    }
    EXPECT_FALSE(menu->IsInExtrasWindow());
    variables.SetVariable("_is_in_extras_window", "1");
    EXPECT_TRUE(menu->IsInExtrasWindow());
    EXPECT_EQ(menu->GetVariable("_is_in_extras_window"), "1");
    EXPECT_EQ(menu->GetVariable("never"), "");
    menu->Destroy();
    EXPECT_FALSE(menu->IsInExtrasWindow());
}

// The state "start loop" starts the named video and hides the scene's root window in that frame,
// and the window stays hidden while it plays; "stop" shows the window again and reports "stopped"
// in one frame.
TEST_F(MainMenu, AnOpaqueVideoHidesTheMenuSceneUntilItIsStopped) {
    TestSupport::TheoraVideoLayout layout;
    layout.frames.assign(8, TestSupport::Rgb{40, 40, 200});
    WriteData("data\\videos\\cut.ogv", TestSupport::EncodeTheora(layout).bytes);
    Make();
    MenuFrame();
    Halvorn::GUIWindow* sceneWindow = menu->GetScene()->GetRootWindow();
    EXPECT_TRUE(sceneWindow->visible);

    variables.SetVariable("_full_screen_video_file_name", "data\\videos\\cut.ogv");
    variables.SetVariable("_fullscreen_video_state", "start loop");
    MenuFrame();
    EXPECT_EQ(Get("_fullscreen_video_state"), "playing");
    EXPECT_FALSE(sceneWindow->visible);
    EXPECT_EQ(menu->GetVideoManager()->player->window->GetGlobalDepthLayer() >= 3000, true)
        << "the video window lies over the menu";
    MenuFrame();
    EXPECT_FALSE(sceneWindow->visible);

    variables.SetVariable("_fullscreen_video_state", "stop");
    MenuFrame();
    EXPECT_TRUE(sceneWindow->visible) << "in the same frame";
    EXPECT_EQ(Get("_fullscreen_video_state"), "stopped");
}

}  // namespace
}  // namespace GameAppTest
