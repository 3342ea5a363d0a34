// The demo game from the logos through the profiles and options screens to the exit, and the
// shortcut past the menus that "data\ui\skip_menus.txt" asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/Game.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/game/app/DemoGameFixture.h"
#include "tests/support/TestStrings.h"

namespace DemoGame {
namespace {

using DemoGameTest = DemoGameFixture;

const std::filesystem::path kDemoRoot = DemoRoot();

const std::string kWelcome = "window_welcome";
const std::string kWelcomeBox = "window_welcome/controls/edit_box/text";
const std::string kMenu = "window_main_menu";
const std::string kProfiles = "window_profiles";
const std::string kCreate = "window_create_profile";
const std::string kDelete = "window_delete_profile";
const std::string kOptions = "window_options";
const std::string kMusicKnob = "window_options/controls/slider_music/knob";

std::string Entry(int index) { return "window_profiles/controls/scroll/window_users/name_0" + std::to_string(index); }
std::string EntryTitle(int index) { return Entry(index) + "/title"; }

TEST_F(DemoGameTest, APlayerGoesFromTheLogosThroughTheProfilesAndOptionsToTheExit) {
    TheGame::Game* game = nullptr;
    int logoFrame = -1;
    int activatedFrame = -1;
    int frameNumber = 0;
    float musicVolume = -1.0f;
    const std::filesystem::path profiles = SaveFolder() + "/profiles";
    auto& g = game;
    std::vector<Waypoint> steps = {
        {"the logo video shows", [&] { return RenderTest::ColorNear(Screen().Middle(), kVideoLogo, kTolerance); },
         [&] {
             logoFrame = frameNumber;
             EXPECT_TRUE(Var(*g, "_activate_main_menu").empty());
             EXPECT_FALSE(RenderTest::ColorNear(Screen().Corner(), kMainMenuBackground, kTolerance))
                 << "the main menu shows over the logos";
         }},
        {"the welcome window opens over the main menu", [&] { return Shown(*g, kWelcome) && Shown(*g, kMenu); },
         [&] {
             EXPECT_FALSE(Shown(*g, kProfiles));
             EXPECT_EQ(g->profileManager->GetProfiles().size(), 0u);
             EXPECT_EQ(Typed(*g, kWelcomeBox), L"Player");
         }},
        {"the logos' black clears from the main menu",
         [&] { return RenderTest::ColorNear(Screen().Corner(), kMainMenuBackground, kTolerance); }, [] {}},
        // The music is Ogg Vorbis; a file the sound system cannot decode stays silent.
        {"the menu's music plays",
         [&] { return g->soundLibrary->GetSoundState("music/main_menu") == GameTools::SoundLibrary::kPlaying; },
         [&] { Type("P"); }},
        {"the first key replaces the default name", [&] { return Typed(*g, kWelcomeBox) == L"P"; },
         [&] {
             Type("layer");
             Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
         }},
        {"the welcome window closes", [&] { return Var(*g, "_engine_track_welcome").empty() && !Shown(*g, kWelcome); },
         [&] {
             EXPECT_EQ(CurrentProfile(*g), L"Player");
             EXPECT_EQ(Text(*g, "window_main_menu/controls/button_profile/profile_name_text"), L"Welcome, Player!");
             Click(*g, "window_main_menu/controls/button_profile");
         }},
        {"the profile list opens", [&] { return Shown(*g, kProfiles); },
         [&] {
             EXPECT_EQ(Text(*g, EntryTitle(0)), L"Player");
             EXPECT_EQ(Text(*g, EntryTitle(1)), L"");
             Click(*g, "window_profiles/controls/button_create");
         }},
        {"the new-profile window opens", [&] { return Shown(*g, kCreate); },
         [&] {
             Type("Ann");
             Click(*g, "window_create_profile/controls/button_0");
         }},
        {"the new profile is made, current and in the list",
         [&] { return !Shown(*g, kCreate) && Var(*g, "_engine_track_profiles") == "track"; },
         [&] {
             EXPECT_EQ(CurrentProfile(*g), L"Ann");
             EXPECT_EQ(ProfileFiles(profiles), (std::vector<std::string>{"ann", "player"}));
             EXPECT_EQ(Text(*g, EntryTitle(0)), L"Ann");
             EXPECT_EQ(Text(*g, EntryTitle(1)), L"Player");
             Click(*g, Entry(1));
         }},
        {"selecting the other player makes it current", [&] { return CurrentProfile(*g) == L"Player"; },
         [&] {
             EXPECT_FALSE(Layer(*g, Entry(1)).effectiveEnabled);
             EXPECT_TRUE(Layer(*g, Entry(0)).effectiveEnabled);
             Click(*g, Entry(0));
         }},
        {"and back", [&] { return CurrentProfile(*g) == L"Ann"; },
         [&] { Click(*g, "window_profiles/controls/button_delete"); }},
        {"the delete window asks about the current player", [&] { return Shown(*g, kDelete); },
         [&] {
             EXPECT_EQ(Text(*g, "window_delete_profile/controls/text"), L"Delete the player Ann?");
             Click(*g, "window_delete_profile/controls/button_0");
         }},
        {"the current player is deleted",
         [&] { return !Shown(*g, kDelete) && g->profileManager->GetProfiles().size() == 1; },
         [&] {
             EXPECT_EQ(CurrentProfile(*g), L"Player");
             EXPECT_EQ(ProfileFiles(profiles), std::vector<std::string>{"player"});
         }},
        {"the list is filled again",
         [&] { return Var(*g, "_engine_track_profiles") == "track" && Text(*g, EntryTitle(1)).empty(); },
         [&] {
             EXPECT_EQ(Text(*g, EntryTitle(0)), L"Player");
             Click(*g, "window_profiles/controls/button_close");
         }},
        {"the profile list closes", [&] { return !Shown(*g, kProfiles) && Var(*g, "_engine_track_profiles").empty(); },
         [&] { Click(*g, "window_main_menu/controls/button_options"); }},
        {"the options window opens", [&] { return Shown(*g, kOptions); },
         [&] {
             EXPECT_NEAR(MusicVolume(*g), 0.7f, 0.002f);
             // The knob dragged to a quarter of its track.
             const Halvorn::GUIWindow& slider = Layer(*g, "window_options/controls/slider_music");
             const Halvorn::Vector2 track = slider.GetAbsolutePosition();
             Move(CentreOf(*g, kMusicKnob));
             Button(true);
             Move(ToPixel(track.x + 8.0f + 284.0f * 0.25f, track.y + 12.0f));
             Button(false);
         }},
        {"the music follows the slider", [&] { return MusicVolume(*g) < 0.5f; },
         [&] {
             musicVolume = MusicVolume(*g);
             EXPECT_NEAR(musicVolume, 0.25f, 0.01f);
             Click(*g, "window_options/controls/button_0");
         }},
        {"the options window closes",
         [&] { return !Shown(*g, kOptions) && Var(*g, "_engine_track_main_menu_options").empty(); },
         [&] { Click(*g, "window_main_menu/controls/button_exit"); }},
    };
    DemoLoader loader(TestSupport::W(kDemoRoot), clockNs, [&](TheGame::Game& running, int frame) {
        game = &running;
        frameNumber = frame;
        if (activatedFrame < 0 && !Var(running, "_activate_main_menu").empty()) activatedFrame = frame;
        RunSteps(steps);
    });
    EXPECT_TRUE(loader.RunGuarded());
    EXPECT_EQ(m_step, steps.size()) << "waiting for: " << WaitingFor(steps);
    EXPECT_GE(logoFrame, 0);
    // The video logo alone lasts 1.2 s with its fades around it.
    EXPECT_GT(activatedFrame, 1200 / kFrameMs) << "the logos handed over to the main menu too early";
    EXPECT_EQ(loader.ExitCode(), 0);
    // The volume the player chose is kept for the next start.
    std::ifstream ini(SaveFolder() + "/Quennowen Vorsaline CE.ini");
    std::string name;
    std::string value;
    bool found = false;
    while (ini >> name >> value)
        if (name == "g_music_volume") {
            found = true;
            EXPECT_NEAR(std::stof(value), musicVolume, 0.001f);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(DemoGameTest, SkipMenusStartsTheMainMenuInTheFirstFrame) {
    const std::filesystem::path root = SkipMenusRoot();

    bool firstFrameChecked = false;
    DemoLoader loader(TestSupport::W(root), clockNs, [&](TheGame::Game& game, int frame) {
        if (frame != 0) return;
        firstFrameChecked = true;
        EXPECT_FALSE(RenderTest::ColorNear(Screen().Middle(), kVideoLogo, kTolerance)) << "a logo showed";
        EXPECT_FALSE(Var(game, "_activate_main_menu").empty()) << "the main menu did not start";
        // Without a profile the program makes the default player for the skipped menus.
        EXPECT_EQ(CurrentProfile(game), L"Player");
        game.variables->SetVariable("_engine_game_exit", "1");
    });
    EXPECT_TRUE(loader.RunGuarded());
    EXPECT_TRUE(firstFrameChecked);
    EXPECT_EQ(loader.ExitCode(), 0);
    EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
}  // namespace DemoGame
