// The game object from its main menu into play and back, as the screens' scripts drive it through
// the application-wide variables: the location's resources load, the game logic is made with its
// HUD and loads over frames, the main menu goes in the same frame, play pauses and resumes, and the
// way back saves the player's progress and builds the menu again. The game's root holds two stages
// of one location each, each location a scene of one flat-coloured layer whose material comes from
// the location's own resource list, the HUD's interface, and the menu and game UI scenes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/window/Window.h"
#include "game/app/GUIGameUI.h"
#include "game/app/Game.h"
#include "game/app/GameHandlerLogos.h"
#include "game/app/GameLogicData.h"
#include "game/app/GameMainMenu.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/logic/GameHandlerGameLogic.h"
#include "game/logic/GameLogic.h"
#include "game/ui/HUDManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/GameAppFixture.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/support/SdlEventInjection.h"
#include "tests/support/XmlFiles.h"

namespace GameLogicTest {
namespace {

using GameAppTest::kHeight;
using GameAppTest::kWidth;
using TestSupport::XmlElement;
using TheGame::Game;

// Upper bound on the frames StepUntil runs; when it is reached the value is still checked, so a
// handler that never answers fails with the frame count instead of hanging the test.
constexpr int kMaxFrames = 60;
// The locations' colours, as pictures of their one layer.
struct Colour {
    int r, g, b;
};
// Written as the hall's floor picture and looked for by Shows; the mill's colour differs in every
// channel, so a frame cannot pass for the wrong location.
constexpr Colour kHallColour{200, 60, 40};
constexpr Colour kMillColour{40, 90, 200};

// For "hall" this gives a level with scene folder "hall", scene file "hall.xml" and a resource
// list at "data\scenes\hall\resources.xml", which SetUp writes beside the scene.
XmlElement Location(const std::string& place) {
    return XmlElement{
        "level",
        {{"place", place}, {"scene_folder", place}, {"scene_file", place + ".xml"}},
        {XmlElement{
            "resources", {}, {XmlElement{"list", {{"file_name", "data\\scenes\\" + place + "\\resources.xml"}}, {}}}}}};
}

class GameLogicHandlers : public GameAppTest::GameAppFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first; every write below goes through its WriteData.
        GameAppFixture::SetUp();
        // Adapts WriteData to the HUD helpers' writer, so the HUD's interface and hint files land
        // in the same root as the game.
        const GameUiTest::DataWriter write = [this](const std::string& name, const std::string& bytes) {
            WriteData(name, bytes);
        };
        GameUiTest::WriteHudInterface(write);
        GameUiTest::WriteHudHintFiles(write);
        // Stage 0 holds only "hall" and stage 1 only "mill"; the tests pick them through the
        // profile's current level and SetCurrentLocation(stage, 0).
        WriteData(
            "data\\levels\\levels.xml",
            TestSupport::BuildXml(XmlElement{"levels",
                                             {},
                                             {XmlElement{"stage", {{"start_place", "hall"}}, {Location("hall")}},
                                              XmlElement{"stage", {{"start_place", "mill"}}, {Location("mill")}}}}));
        // Each place gets a floor picture of its colour, a resource list naming the shader
        // "<place>_floor" on that picture, and a scene whose only layer uses the shader.
        for (const auto& [place, colour] :
             {std::pair{std::string("hall"), kHallColour}, std::pair{std::string("mill"), kMillColour}}) {
            const std::string folder = "data\\scenes\\" + place + "\\";
            // Colour holds ints, so each channel is narrowed to the byte the picture writer takes.
            WritePicture(folder + "floor.jpg", static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                         static_cast<std::uint8_t>(colour.b));
            WriteData(folder + "resources.xml",
                      TestSupport::BuildResourceList({XmlElement{
                          "shader", {{"name", place + "_floor"}, {"texture_name", "\\" + folder + "floor"}}, {}}}));
            // The scene's root element is named after the place, and its maps element is left
            // empty.
            WriteData(folder + place + ".xml",
                      TestSupport::BuildXml(XmlElement{place,
                                                       {},
                                                       {XmlElement{"layers",
                                                                   {},
                                                                   {XmlElement{"floor",
                                                                               {{"position", "0 0"},
                                                                                // Wider than any screen's GUI extent.
                                                                                {"size", "4000 4000"},
                                                                                {"shader", place + "_floor"}},
                                                                               {}}}},
                                                        XmlElement{"maps", {}, {}}}}));
        }
    }

    // The game after its logos, with the player "Anna" playing the main game from its start.
    void Start() {
        // Starts the game and steps until the logos handler is done, with 200 frames as a guard;
        // the assert then requires that the logos asked for the main menu.
        StartGame();
        const auto& logos = *static_cast<TheGame::GameHandlerLogos*>(game->handlerSlots[Game::kLogosSlot]);
        for (int frames = 0; logos.state != TheGame::GameHandlerLogos::kDone && frames < 200; ++frames) Step();
        ASSERT_EQ(Variable("_activate_main_menu"), "1");
        profiles = static_cast<TheGame::ProfileManager*>(game->profileManager.get());
        // "Anna" is added and made current only after the logos, so the menu starts without a
        // profile.
        profiles->SetCurrentProfile(profiles->AddProfile(L"Anna"));
        // Level 0 selects the main gameplay record, and (0, 0) its first stage's first location,
        // "hall".
        Profile().currentLevel = 0;
        Profile().SetCurrentLocation(0, 0);
        // One frame so the handlers see the new profile before a test sets its requests.
        Step();
    }
    // Dereferences the current game profile, so it is only valid after Start has set one.
    TheGame::Profile& Profile() const { return *profiles->GetCurrentGameProfile(); }
    // Writes the application-wide variables that the handlers read on the next Step.
    void Set(const std::string& name, const std::string& value) { game->variables->SetVariable(name, value); }
    // Reads from the current gameplay record, not from the application-wide variables; it
    // dereferences what GetVariable returns.
    std::string RecordVariable(const std::string& name) const {
        return *Profile().GetCurrentLevel().GetVariables()->GetVariable(name);
    }
    // static_cast relies on the game-logic slot holding a GameHandlerGameLogic.
    TheGame::GameHandlerGameLogic& Handler() const {
        return *static_cast<TheGame::GameHandlerGameLogic*>(game->handlerSlots[Game::kGameLogicSlot]);
    }
    // dynamic_cast yields null when the game owns no game logic, which the tests use to check
    // destruction.
    TheGame::GameLogic* Logic() const { return dynamic_cast<TheGame::GameLogic*>(game->ownedGameLogic.get()); }

    // Frames until the variable reads the value, at most kMaxFrames; how many ran.
    int StepUntil(const std::string& name, const std::string& value) {
        int frames = 0;
        // The value is checked before each Step, so a variable that already reads the value costs
        // zero frames.
        while (Variable(name) != value && frames < kMaxFrames) {
            Step();
            ++frames;
        }
        EXPECT_EQ(Variable(name), value) << "after " << frames << " frames";
        return frames;
    }
    // The menu's "can_load", then "_engine_create_game_logic", until the game logic plays.
    void Play() {
        // Loading first, because creation does nothing until a location's resources are loaded
        // (see CreationWithoutAProfileOrResourcesDoesNothing).
        Set("_engine_loading_game_logic_data_state", "can_load");
        StepUntil("_engine_loading_game_logic_data_state", "loaded");
        Set("_engine_create_game_logic", "1");
        StepUntil("_engine_game_logic_state", "game");
    }
    bool Shows(const Colour& colour) {
        // A quarter of the way in lies well inside the 4000 by 4000 floor, away from any HUD edge.
        const D3DCOLOR pixel = Pixel(kWidth / 4, kHeight / 4);
        // D3DCOLOR packs red at bit 16, green at bit 8 and blue at bit 0; for the hall a read of
        // 0xC83C28 gives 200, 60, 40, and each channel may be off by up to 12, so a red of 212
        // passes and 213 fails.
        const auto near = [](D3DCOLOR value, int shift, int channel) {
            return std::abs(static_cast<int>((value >> shift) & 0xFF) - channel) <= 12;
        };
        return near(pixel, 16, colour.r) && near(pixel, 8, colour.g) && near(pixel, 0, colour.b);
    }
    void PressKeys(const std::vector<std::pair<SDL_Keycode, SDL_Scancode>>& keys, bool down) {
        // Pushes SDL key events to the window; they are only handled on the next Step, and a key
        // pressed down stays down until it is pushed up.
        for (const auto& [key, scancode] : keys) TestSupport::SdlEventInjection::PushKey(Handle(), key, scancode, down);
    }

    // A path of the game's, with its backslashes, on this system.
    static std::filesystem::path OnDisk(std::wstring path) {
        // The game's paths use backslashes; replacing them with forward slashes lets
        // std::filesystem find the file on systems that do not split on backslashes.
        std::replace(path.begin(), path.end(), L'\\', L'/');
        return path;
    }

    // Set by Start; null before it.
    TheGame::ProfileManager* profiles = nullptr;
};

TEST_F(GameLogicHandlers, FromTheMenuIntoPlay) {
    Start();
    ASSERT_NE(game->mainMenu->GetScene(), nullptr);
    Set("_engine_loading_game_logic_data_state", "can_load");
    // One frame turns "can_load" into "loading" and makes the game's logic data.
    Step();
    ASSERT_NE(game->gameLogicData, nullptr);
    EXPECT_EQ(Variable("_engine_loading_game_logic_data_state"), "loading");
    StepUntil("_engine_loading_game_logic_data_state", "loaded");
    // The resource list of the profile's location was read: its one shader is present.
    EXPECT_EQ(game->gameLogicData->shaders.count("hall_floor"), 1u);
    // Loading resources alone makes no HUD.
    EXPECT_EQ(game->hud, nullptr);

    Set("_engine_create_game_logic", "1");
    // A single frame makes the game logic, clears the request and builds and loads the HUD.
    Step();
    EXPECT_EQ(Variable("_engine_create_game_logic"), "");
    ASSERT_NE(Logic(), nullptr);
    auto* hud = dynamic_cast<TheGame::HUDManager*>(game->hud.get());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetLoadStep(), TheGame::HUDManager::kLoadedStep) << "the new HUD loaded with the game logic";
    EXPECT_EQ(game->gameLogic, Logic()) << "the base pauses it when the window goes inactive";

    // The game logic then loads over further frames until the state reads "game".
    StepUntil("_engine_game_logic_state", "game");
    EXPECT_TRUE(Logic()->IsLoaded());
    EXPECT_EQ(Handler().GetActiveGameLogic(), Logic());
    EXPECT_EQ(Variable("_engine_is_game_logic_loaded"), "1");
    EXPECT_EQ(Variable("_engine_destroy_main_menu"), "") << "the menu's handler runs after the game logic's";
    EXPECT_EQ(game->mainMenu->GetScene(), nullptr);
    EXPECT_EQ(game->hud.get(), hud);
    // One more frame to draw the location before its pixel is read.
    Step();
    EXPECT_TRUE(Shows(kHallColour)) << "the game UI's container shows the location";
}

TEST_F(GameLogicHandlers, TheRunStateFollowsThePauseRules) {
    using Keys = std::vector<std::pair<SDL_Keycode, SDL_Scancode>>;
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* state;      // "_engine_game_logic_state" after the frame
        std::int32_t runState;  // the game logic's
        bool pausedByHandler;
        const char* pauseWindow;  // "_engine_pause_window_state"
        const char* paused;       // the record's "_gl_is_game_paused"
        const char* afterPause;   // the record's "_gl_is_game_after_pause"
        const char* escape;       // "_gl_is_escape_pressed"
    };
    const Keys escape{{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}};
    const Keys leftAlt{{SDLK_LALT, SDL_SCANCODE_LALT}};
    const Keys rightAlt{{SDLK_RALT, SDL_SCANCODE_RALT}};
    // The cases run in order on one game logic, so each starts where the previous left it: the
    // first pauses with "instant_show", the second only shows that the pause holds, the third
    // resumes and marks "after pause", and escape pauses only without an alt key held and while
    // "_hide_ui" is empty.
    const Case cases[] = {
        {"the logic pauses itself", [this] { Logic()->SetPauseState(TheGame::GameLogic::kPaused); }, "pause", 1, true,
         "instant_show", "1", "", ""},
        {"it stays paused while the window is open", [] {}, "pause", 1, true, "", "", "", ""},
        {"the scripts write game back", [this] { Set("_engine_game_logic_state", "game"); }, "game", 0, false, "", "",
         "1", ""},
        {"the scripts ask for the pause", [this] { Set("_engine_game_logic_state", "pause"); }, "pause", 1, true, "",
         "", "", ""},
        {"a state other than game keeps the pause", [this] { Set("_engine_game_logic_state", "menu"); }, "menu", 1,
         true, "", "", "", ""},
        {"and game ends it", [this] { Set("_engine_game_logic_state", "game"); }, "game", 0, false, "", "", "1", ""},
        {"escape", [&] { PressKeys(escape, true); }, "game", 0, false, "", "1", "", "1"},
        {"escape with the left alt held", [&] { PressKeys(leftAlt, true), PressKeys(escape, true); }, "game", 0, false,
         "", "", "", ""},
        {"escape with the right alt held", [&] { PressKeys(rightAlt, true), PressKeys(escape, true); }, "game", 0,
         false, "", "", "", ""},
        {"escape while the menu buttons are out",
         [&] {
             // Written in the record, not among the application-wide variables, where "_hide_ui"
             // is read.
             Profile().GetCurrentLevel().GetVariables()->SetVariable("_hide_ui", "1");
             PressKeys(escape, true);
         },
         "game", 0, false, "", "", "", ""},
    };
    Start();
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing these before each case means each expectation reflects only that case's frame.
        for (const char* name : {"_engine_pause_window_state", "_gl_is_escape_pressed"}) Set(name, "");
        for (const char* name : {"_gl_is_game_paused", "_gl_is_game_after_pause", "_hide_ui"})
            Profile().GetCurrentLevel().GetVariables()->SetVariable(name, "");
        c.act();
        Step();
        EXPECT_EQ(Variable("_engine_game_logic_state"), c.state);
        EXPECT_EQ(Logic()->pauseState, c.runState);
        EXPECT_EQ(Handler().IsPausedByHandler(), c.pausedByHandler);
        EXPECT_EQ(Variable("_engine_pause_window_state"), c.pauseWindow);
        EXPECT_EQ(RecordVariable("_gl_is_game_paused"), c.paused);
        EXPECT_EQ(RecordVariable("_gl_is_game_after_pause"), c.afterPause);
        EXPECT_EQ(Variable("_gl_is_escape_pressed"), c.escape);
        // Every key is pushed up after each case, so a held alt or escape cannot reach the next
        // case.
        PressKeys(escape, false);
        PressKeys(leftAlt, false);
        PressKeys(rightAlt, false);
    }
}

TEST_F(GameLogicHandlers, BackToTheMenuSavesAndTakesTheHudDown) {
    Start();
    Play();
    // The profile file is removed so that its existence afterwards proves the way back wrote it.
    std::filesystem::remove(OnDisk(Profile().GetProfilePath()));
    // The location's scene state, "hall.scf" in the record's folder, must not exist before the way
    // back.
    const std::filesystem::path sceneState = OnDisk(Profile().GetCurrentLevel().GetFilePath(L"hall.scf"));
    ASSERT_FALSE(std::filesystem::exists(sceneState));

    // With "_engine_is_main_menu" set, destruction also takes the HUD down and builds the menu;
    // AGameLogicMadeAgainKeepsTheHud covers the case without it.
    Set("_engine_is_main_menu", "1");
    Set("_engine_destroy_game_logic", "1");
    Step();
    EXPECT_EQ(Variable("_engine_destroy_game_logic"), "");
    EXPECT_EQ(game->ownedGameLogic, nullptr);
    EXPECT_EQ(game->gameLogic, nullptr);
    EXPECT_EQ(Handler().GetActiveGameLogic(), nullptr);
    EXPECT_EQ(game->hud, nullptr);
    // The state returns to "loading", ready for the next creation.
    EXPECT_EQ(Variable("_engine_game_logic_state"), "loading");
    EXPECT_TRUE(std::filesystem::exists(OnDisk(Profile().GetProfilePath()))) << "the profile was written";
    EXPECT_TRUE(std::filesystem::exists(sceneState)) << "the location's scene state was written";
    EXPECT_EQ(Variable("_engine_create_main_menu"), "") << "the menu's handler took the request";
    EXPECT_NE(game->mainMenu->GetScene(), nullptr);

    // The way in again makes a new HUD.
    Play();
    EXPECT_NE(game->hud, nullptr);
    Step();
    EXPECT_TRUE(Shows(kHallColour));
}

TEST_F(GameLogicHandlers, AGameLogicMadeAgainKeepsTheHud) {
    Start();
    Play();
    // Kept to compare identity: the same HUD object must survive the destruction and the next
    // creation.
    const TheGame::PlaySlotObject* hud = game->hud.get();
    Set("_engine_destroy_game_logic", "1");
    Step();
    EXPECT_EQ(game->ownedGameLogic, nullptr);
    EXPECT_EQ(game->hud.get(), hud) << "without the main menu the HUD waits for the next game logic";
    EXPECT_EQ(game->mainMenu->GetScene(), nullptr);

    // No new "can_load" is set: the resources loaded for the first game logic serve the second.
    Set("_engine_create_game_logic", "1");
    StepUntil("_engine_game_logic_state", "game");
    EXPECT_EQ(game->hud.get(), hud);
    EXPECT_NE(Handler().GetActiveGameLogic(), nullptr);
}

TEST_F(GameLogicHandlers, AFinishedGameLogicAsksForTheCreditsOrForItsSuccessor) {
    struct Case {
        const char* variable;  // set in the record to finish play
        const char* value;
        bool completed;
    };
    // "_go_to_place" finishes play toward another location; "_game_is_over" completes the game.
    const Case cases[] = {{"_go_to_place", "hall", false}, {"_game_is_over", "1", true}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Each case plays a new game logic, made after the previous case destroyed its own.
        Play();
        // Cleared so each case's expectations come only from its own finish.
        for (const char* name :
             {"_engine_game_logic_destroying_state", "_engine_recreate_game_logic", "main_menu_window_state",
              "main_menu_credits_window_state", "_show_congrats_window", "_engine_is_main_menu"})
            Set(name, "");
        Profile().GetCurrentLevel().GetVariables()->SetVariable(c.variable, c.value);
        // One frame: the handler drops the finished game logic without deleting it; a completed
        // game hides the menu, shows the credits and congratulations and sets the main-menu flag,
        // while a location change asks only to recreate the game logic.
        Step();
        EXPECT_EQ(Handler().GetActiveGameLogic(), nullptr);
        ASSERT_NE(Logic(), nullptr) << "the scripts ask for its destruction";
        EXPECT_EQ(Logic()->pauseState, TheGame::GameLogic::kFinished);
        EXPECT_EQ(Variable("_engine_game_logic_destroying_state"), "start");
        EXPECT_EQ(Variable("_engine_recreate_game_logic"), c.completed ? "" : "1");
        EXPECT_EQ(Variable("main_menu_window_state"), c.completed ? "hide" : "");
        EXPECT_EQ(Variable("main_menu_credits_window_state"), c.completed ? "show" : "");
        EXPECT_EQ(Variable("_show_congrats_window"), c.completed ? "se" : "");
        EXPECT_EQ(Variable("_engine_is_main_menu"), c.completed ? "1" : "");
        Step();
        EXPECT_EQ(Variable("_engine_game_logic_destroying_state"), "start") << "written once, not every frame";

        Set("_engine_destroy_game_logic", "1");
        Step();
        // The HUD goes only for the completed game, whose finish set "_engine_is_main_menu".
        EXPECT_EQ(game->hud == nullptr, c.completed);
        // Cleared so the next case's destruction keeps the HUD unless its own finish sets the flag
        // again.
        Set("_engine_is_main_menu", "");
    }
}

TEST_F(GameLogicHandlers, TheBonusGameplayPlaysItsOwnRecordsLocation) {
    Start();
    // Level 1 selects the bonus gameplay record, and (1, 0) the second stage's only location,
    // "mill".
    Profile().currentLevel = 1;
    Profile().SetCurrentLocation(1, 0);
    Play();
    EXPECT_EQ(Logic()->GetPlace(), "mill");
    Step();
    EXPECT_TRUE(Shows(kMillColour));
    // Pausing writes "_gl_is_game_paused" into the record named by GetLevelCE, the one playing
    // here, and leaves the one named by GetLevelSE untouched.
    Logic()->SetPauseState(TheGame::GameLogic::kPaused);
    Step();
    EXPECT_EQ(*Profile().GetLevelCE().GetVariables()->GetVariable("_gl_is_game_paused"), "1");
    EXPECT_EQ(*Profile().GetLevelSE().GetVariables()->GetVariable("_gl_is_game_paused"), "");
}

// Damaged before the loading, the record is mended by the loading handler; damaged between the
// loading and the creation, by the game-logic handler. Either logs it once.
TEST_F(GameLogicHandlers, ASavedLocationOutsideTheLevelListPlaysTheStartLocation) {
    // Error lines stand in the log's queue after a line feed.
    const std::wstring error = L"\nThe profile's location (0, 7) is not in levels.xml";
    // Location 7 lies outside stage 0, which holds one location; after the request's frame exactly
    // one logged line starts with the error text and the record is back on location 0.
    const auto requestWithDamagedRecord = [&](const char* variable, const char* value) {
        Profile().SetCurrentLocation(0, 7);
        Set(variable, value);
        Step();
        EXPECT_EQ(LinesStartingWith(error).size(), 1u) << variable;
        EXPECT_EQ(Profile().GetCurrentLevel().locationSecond, 0) << variable;
    };
    Start();
    // Damaged before loading: the loading handler mends the record.
    requestWithDamagedRecord("_engine_loading_game_logic_data_state", "can_load");
    StepUntil("_engine_loading_game_logic_data_state", "loaded");
    EXPECT_EQ(game->gameLogicData->shaders.count("hall_floor"), 1u);
    // Damaged again between loading and creation: the game-logic handler mends it, and play starts
    // at "hall".
    requestWithDamagedRecord("_engine_create_game_logic", "1");
    StepUntil("_engine_game_logic_state", "game");
    EXPECT_EQ(Logic()->GetPlace(), "hall");
}

TEST_F(GameLogicHandlers, CreationWithoutAProfileOrResourcesDoesNothing) {
    Start();
    // Without loaded resources the request is consumed but nothing is made.
    Set("_engine_create_game_logic", "1");
    Step();
    EXPECT_EQ(Variable("_engine_create_game_logic"), "");
    EXPECT_EQ(game->ownedGameLogic, nullptr) << "no location's resources were loaded";
    EXPECT_EQ(game->hud, nullptr);

    Set("_engine_loading_game_logic_data_state", "can_load");
    StepUntil("_engine_loading_game_logic_data_state", "loaded");
    // Resources are loaded, but with no current profile creation again makes nothing and the menu
    // stays.
    profiles->SetCurrentProfile(nullptr);
    Set("_engine_create_game_logic", "1");
    Step();
    EXPECT_EQ(Variable("_engine_create_game_logic"), "");
    EXPECT_EQ(game->ownedGameLogic, nullptr);
    EXPECT_EQ(game->hud, nullptr);
    EXPECT_NE(game->mainMenu->GetScene(), nullptr);
}

}  // namespace
}  // namespace GameLogicTest
