// The game UI over a GUI scene written by the test: the five containers under their layers, a
// missing layer, the loading line, a difficulty kept from the scene (with and without a current
// profile), the credits questions and the menu buttons' events.
#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "game/app/GUIGameUI.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/AppFixture.h"

namespace GameAppTest {
namespace {

using Halvorn::GUIWindow;
using TheGame::GUIGameUI;

// The five container layers in the order the tests pair them with windowGameLogicBottom,
// windowGameLogicUpper, windowCursor, windowMainMenuBottom and windowCredits. WriteGuiScene places
// layer i at x = 10 * i, so "window_cursor" (i = 2) sits at "20 0".
const std::vector<std::string> kContainerLayers = {"window_game_logic_bottom", "window_game_logic_upper",
                                                   "window_cursor", "window_main_menu_bottom", "window_credits"};

// Writes the GUI scene before each test but builds the GUIGameUI only when a test calls Make, so a
// test can rewrite the scene first.
class GameUI : public AppFixture {
protected:
    // All five layers are written here, so a test that needs a scene without one of them must call
    // WriteGuiScene again before Make.
    void SetUp() override {
        AppFixture::SetUp();
        WriteGuiScene(kContainerLayers);
    }
    // The UI is released before the base teardown, so it gives back its windows and scene while
    // the engine objects it uses still exist.
    void TearDown() override {
        ui.reset();
        AppFixture::TearDown();
    }

    // The containers' layers given, and "menu_buttons", which fades out on the move-out event and
    // in on the return event.
    void WriteGuiScene(const std::vector<std::string>& layers) {
        std::vector<XmlElement> elements;
        for (std::size_t i = 0; i < layers.size(); ++i)
            elements.push_back(Box(layers[i], std::to_string(10 * i) + " 0", "10 10"));
        // "menu_buttons" uses the map "buttons", whose two "s" entries tie the move-out event to
        // the "out" animation and the return event to "in". Each animation fades alpha over one
        // second.
        elements.push_back(Box("menu_buttons", "0 200", "100 40", {{"maps", "buttons"}}));
        WriteSceneFile(
            GUIGameUI::kSceneFile,
            {.name = "game_ui",
             .layers = elements,
             .maps = {XmlElement{
                 "buttons",
                 {},
                 {XmlElement{"s", {{"event", "game_ui_WindowBase/move_out_menu_button"}, {"animation", "out"}}, {}},
                  XmlElement{"s", {{"event", "game_ui_WindowBase/return_menu_button"}, {"animation", "in"}}, {}}}}},
             .animations = {XmlElement{"out", {}, {XmlElement{"fade", {{"alpha", "1 0"}, {"time", "1"}}, {}}}},
                            XmlElement{"in", {}, {XmlElement{"fade", {{"alpha", "0 1"}, {"time", "1"}}, {}}}}}});
    }
    // Builds a new GUIGameUI over the fixture's variables and replaces any earlier one. The first
    // two constructor arguments are null, and profiles stays null unless the test passes a profile
    // manager.
    GUIGameUI& Make(TheGame::ProfileManager* profiles = nullptr) {
        ui = std::make_unique<GUIGameUI>(nullptr, nullptr, &variables, profiles, &Keeper());
        return *ui;
    }
    // One frame in the order the tests depend on: the clock moves 0.02 s, cameras and the GUI
    // update, the UI reads the scene variables, visuals refresh and pressed keys are cleared so
    // none carry into the next frame. At 0.02 s a frame, a one-second fade takes 50 frames.
    void UiFrame() {
        Tick(0.02);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        ui->Update();
        Gui().UpdateVisuals();
        Input().ResetPressed();
    }
    std::string Get(const std::string& name) const { return *variables.GetVariable(name); }
    // The GUI window behind a layer's sprite in the UI's loaded scene; tests compare parents and
    // read alpha through it.
    GUIWindow* LayerWindow(const std::string& layer) const {
        return ui->GetScene()->GetLayer(layer)->GetSprite()->window;
    }
    float ButtonsAlpha() const { return LayerWindow("menu_buttons")->alpha; }

    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GUIGameUI> ui;
};

// Each container must be parented to its layer's window, and GetLayerWindow must return that same
// window. The log must hold exactly one loading line for the scene file, with the time in a form
// such as "0.012345".
TEST_F(GameUI, TheFiveContainersHangUnderTheirLayersAndTheLoadingTimeIsLogged) {
    Make();
    EXPECT_TRUE(ui->IsSceneCreated());
    EXPECT_TRUE(ui->IsSceneStarted());
    const std::vector<GUIWindow*> containers = {ui->windowGameLogicBottom, ui->windowGameLogicUpper, ui->windowCursor,
                                                ui->windowMainMenuBottom, ui->windowCredits};
    for (std::size_t i = 0; i < containers.size(); ++i) {
        SCOPED_TRACE(kContainerLayers[i]);
        ASSERT_NE(containers[i], nullptr);
        EXPECT_EQ(containers[i]->parent, LayerWindow(kContainerLayers[i]));
        EXPECT_EQ(ui->GetLayerWindow(kContainerLayers[i]), LayerWindow(kContainerLayers[i]));
    }
    const std::wstring prefix = L"loading 'data\\ui\\gui_loaded.xml' time: ";
    std::vector<std::wstring> found;
    for (const std::wstring& text : LogLines())
        if (text.rfind(prefix, 0) == 0) found.push_back(text.substr(prefix.size()));
    ASSERT_EQ(found.size(), 1u);
    // Seconds with six decimals.
    const std::size_t point = found[0].find(L'.');
    ASSERT_NE(point, std::wstring::npos) << Halvorn::ToNarrow(found[0]);
    EXPECT_EQ(found[0].size() - point - 1, 6u) << Halvorn::ToNarrow(found[0]);
    // Every character except the point must be a digit, so a sign, an exponent or a unit after the
    // number fails the test.
    for (std::size_t i = 0; i < found[0].size(); ++i)
        if (i != point) {
            EXPECT_TRUE(std::iswdigit(found[0][i])) << Halvorn::ToNarrow(found[0]);
        }
    EXPECT_TRUE(ui->AreMenuButtonsAvailable());
}

// On each pass one container layer is dropped from the scene. Construction must throw a FatalError
// that names that layer, and the widget count must return to its starting value, so a failed build
// leaves no windows behind.
TEST_F(GameUI, AMissingLayerIsFatalAndLeavesNoWindow) {
    const std::size_t widgets = WidgetCount();
    for (std::size_t missing = 0; missing < kContainerLayers.size(); ++missing) {
        SCOPED_TRACE(kContainerLayers[missing]);
        std::vector<std::string> layers = kContainerLayers;
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(missing));
        WriteGuiScene(layers);
        try {
            Make();
            ADD_FAILURE() << "a layer is missing";
        } catch (const Halvorn::FatalError& error) {
            EXPECT_EQ(error.GetText(),
                      L"GUI: Cannot find layer '" + Halvorn::ToWide(kContainerLayers[missing]) + L"'!");
        }
        EXPECT_EQ(WidgetCount(), widgets);
    }
    // With all the layers back, asking GetLayerWindow for a layer the scene lacks also throws.
    WriteGuiScene(kContainerLayers);
    Make();
    EXPECT_THROW(ui->GetLayerWindow("nowhere"), Halvorn::FatalError);
}

// Five rounds of build, one frame and destroy must each restore the widget count and the texture
// use counts, so repeated construction leaves nothing behind.
TEST_F(GameUI, TakingItDownAndBuildingItAgainLeavesNothingBehind) {
    const std::size_t widgets = WidgetCount();
    const auto textures = TextureUses();
    for (int i = 0; i < 5; ++i) {
        Make();
        UiFrame();
        ui.reset();
        EXPECT_EQ(WidgetCount(), widgets);
        EXPECT_EQ(TextureUses(), textures);
    }
}

// When "_difficulty_level_save_state_pls" is set, one frame copies the chosen mode and the hint
// recharge into the current profile. The mode is published both to the UI's variables and to the
// current level's variables, and the request is then cleared.
TEST_F(GameUI, ADifficultyKeptFromTheSceneReachesTheCurrentProfileForOneFrame) {
    struct Case {
        const char* name;
        int profileMode;
        const char* chosen;  // "_difficulty_level_mode" before the frame
        int mode;            // the profile's afterwards
        const char* published;
    };
    // A chosen "2" replaces the profile's -1. An empty choice keeps the profile's 1 and publishes
    // "1", or publishes "-1" when the mode is -1. "hard" sets the mode to 0 but is published as
    // the text itself.
    const std::vector<Case> cases = {
        {"the scene's choice", -1, "2", 2, "2"},
        {"no choice keeps the profile's mode", 1, "", 1, "1"},
        {"no mode at all", -1, "", -1, "-1"},
        {"text that is no number", 3, "hard", 0, "hard"},
    };
    // One profile and one UI serve every case, so each case sets its starting mode and all three
    // variables again.
    TheGame::Profile& profile = MakeProfile();
    Make(m_profiles.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile.difficulty.mode = c.profileMode;
        variables.SetVariable("_difficulty_level_mode", c.chosen);
        variables.SetVariable("_difficulty_level_hint", "12");
        variables.SetVariable("_difficulty_level_save_state_pls", "1");
        UiFrame();
        EXPECT_EQ(profile.difficulty.mode, c.mode);
        EXPECT_EQ(Get("_difficulty_level_mode"), c.published);
        EXPECT_EQ(*profile.GetCurrentLevel().GetVariables()->GetVariable("_difficulty_level_mode"), c.published);
        EXPECT_FLOAT_EQ(profile.difficulty.hintRecharge, 12.0f);
        EXPECT_EQ(Get("_difficulty_level_save_state_pls"), "") << "for one frame only";

        // The next frame finds nothing to keep.
        profile.difficulty.hintRecharge = 99.0f;
        UiFrame();
        EXPECT_FLOAT_EQ(profile.difficulty.hintRecharge, 99.0f);
    }
}

// With no current profile the request is still cleared, no mode is published, the profile keeps -1
// and one error is logged. The second frame logs no further error because the request is already
// gone.
TEST_F(GameUI, WithoutACurrentProfileTheRequestIsLoggedAndDropped) {
    TheGame::Profile& profile = MakeProfile();
    m_profiles->SetCurrentProfile(nullptr);
    Make(m_profiles.get());
    variables.SetVariable("_difficulty_level_mode", "");
    variables.SetVariable("_difficulty_level_save_state_pls", "1");
    UiFrame();
    EXPECT_EQ(Get("_difficulty_level_save_state_pls"), "");
    EXPECT_EQ(Get("_difficulty_level_mode"), "");
    EXPECT_EQ(profile.difficulty.mode, -1);
    EXPECT_EQ(Errors(L"(GUIGameUI::Update): There is no current profile").size(), 1u);
    UiFrame();
    EXPECT_EQ(Errors(L"(GUIGameUI::Update): There is no current profile").size(), 1u);

    // No profile manager at all reads the same.
    ui.reset();
    Make(nullptr);
    variables.SetVariable("_difficulty_level_save_state_pls", "yes");
    UiFrame();
    EXPECT_EQ(Get("_difficulty_level_save_state_pls"), "");
}

// Any non-empty "_is_in_credits_wnd" counts as being in the credits window. Only the exact
// lowercase "final" counts as final, so "finale", "Final" and "final " with a trailing space do
// not.
TEST_F(GameUI, TheCreditsWindowIsFinalOnlyForExactlyFinal) {
    Make();
    struct Case {
        const char* value;
        bool inWindow;
        bool final;
    };
    for (const Case& c : std::vector<Case>{{"", false, false},
                                           {"1", true, false},
                                           {"final", true, true},
                                           {"finale", true, false},
                                           {"Final", true, false},
                                           {"final ", true, false}}) {
        SCOPED_TRACE(c.value);
        variables.SetVariable("_is_in_credits_wnd", c.value);
        EXPECT_EQ(ui->IsInCreditsWindow(), c.inWindow);
        EXPECT_EQ(ui->IsCreditsFinal(), c.final);
    }
    // CloseCredits reports nothing back; it only sets "_need_to_close_credits" to "1".
    ui->CloseCredits();
    EXPECT_EQ(Get("_need_to_close_credits"), "1");
}

// Passing true sets "_disable_menu" to "1", makes the buttons unavailable and fires the move-out
// event. Passing false empties "_disable_menu" and fires the return event.
TEST_F(GameUI, MovingTheMenuButtonsFiresTheirEventEveryTime) {
    Make();
    UiFrame();
    EXPECT_FLOAT_EQ(ButtonsAlpha(), 1.0f);
    ui->SetMenuButtonsEnabled(true);
    EXPECT_EQ(Get("_disable_menu"), "1");
    EXPECT_FALSE(ui->AreMenuButtonsAvailable());
    // Ten frames of 0.02 s cover 0.2 s of the one-second fade, so alpha should be near 0.8, below
    // the 0.9 bound.
    for (int i = 0; i < 10; ++i) UiFrame();
    const float faded = ButtonsAlpha();
    EXPECT_LT(faded, 0.9f);
    // The same call again starts the fade-out again.
    ui->SetMenuButtonsEnabled(true);
    UiFrame();
    EXPECT_GT(ButtonsAlpha(), faded);
    EXPECT_EQ(Get("_disable_menu"), "1");

    ui->SetMenuButtonsEnabled(false);
    EXPECT_EQ(Get("_disable_menu"), "");
    EXPECT_TRUE(ui->AreMenuButtonsAvailable());
    // Sixty frames are 1.2 s, longer than the one-second fade-in, so alpha ends at 1.
    for (int i = 0; i < 60; ++i) UiFrame();
    EXPECT_NEAR(ButtonsAlpha(), 1.0f, 1e-4);
    // No "Trying to fire event" error was logged for any of the events fired above.
    EXPECT_TRUE(Errors(L"Trying to fire event").empty());
}

}  // namespace
}  // namespace GameAppTest
