// The demo game from the logos through the profiles and options screens to the exit, and the
// shortcut past the menus that "data\ui\skip_menus.txt" asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/Game.h"
#include "game/app/GameHandlerLogos.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/logic/GameLogic.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/Inventory.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/sound/SoundLibrary.h"
#include "questengine/subscreens/Subscreen.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/game/app/DemoGameFixture.h"
#include "tests/support/GlyphReference.h"
#include "tests/support/TestStrings.h"

namespace DemoGame {
namespace {

using DemoGameTest = DemoGameFixture;

// Computed once, when the test program starts, from the fixture's DemoRoot(). Only the first test
// loads this root; the others load SkipMenusRoot().
const std::filesystem::path kDemoRoot = DemoRoot();

// Names of windows and slash-separated paths to controls inside them, in the form that Shown,
// Typed, Text, Layer and CentreOf take.
const std::string kWelcome = "window_welcome";
const std::string kWelcomeBox = "window_welcome/controls/edit_box/text";
const std::string kMenu = "window_main_menu";
const std::string kProfiles = "window_profiles";
const std::string kCreate = "window_create_profile";
const std::string kDelete = "window_delete_profile";
const std::string kOptions = "window_options";
// The music slider's knob: its centre is where the drag in the options step starts.
const std::string kMusicKnob = "window_options/controls/slider_music/knob";

// The path of one row of the profile list. The index is appended after a literal "name_0", so
// index 0 gives ".../name_00" and index 1 gives ".../name_01".
std::string Entry(int index) { return "window_profiles/controls/scroll/window_users/name_0" + std::to_string(index); }
// The row's title label, whose text is the profile's name, or empty while no profile fills that
// row.
std::string EntryTitle(int index) { return Entry(index) + "/title"; }

TEST_F(DemoGameTest, APlayerGoesFromTheLogosThroughTheProfilesAndOptionsToTheExit) {
    // Set by the loader's callback in every frame. The waypoint lambdas read the game through g, a
    // reference to this pointer, so each frame they see the running game and not the null the
    // pointer starts with.
    TheGame::Game* game = nullptr;
    // Frames recorded during the run; -1 means the moment was never seen. Both are checked after
    // the loader returns.
    int logoFrame = -1;
    int activatedFrame = -1;
    int frameNumber = 0;
    // Stays -1 until the options step reads the volume the drag left. It is later compared with
    // the value written to the settings file.
    float musicVolume = -1.0f;
    // The folder whose saved profiles ProfileFiles lists.
    const std::filesystem::path profiles = SaveFolder() + "/profiles";
    auto& g = game;
    // Each waypoint holds a description, a condition polled every frame and an action run once the
    // condition holds. After the run, m_step must equal the number of waypoints, so every one of
    // them must have been reached in order.
    std::vector<Waypoint> steps = {
        {"the logo video shows", [&] { return RenderTest::ColorNear(Screen().Corner(), kVideoLogo, kTolerance); },
         [&] {
             // Keeps the frame in which the logo video first showed. The run later expects it to
             // be 0 or more.
             logoFrame = frameNumber;
             // An empty _activate_main_menu means the logos have not yet handed over to the main
             // menu.
             EXPECT_TRUE(Var(*g, "_activate_main_menu").empty());
             EXPECT_FALSE(RenderTest::ColorNear(Screen().Corner(), kMainMenuBackground, kTolerance))
                 << "the main menu shows over the logos";
         }},
        // The menu comes up in the last fade, under the black that clears from it.
        {"the main menu shows under the logos' last fade",
         [&] {
             // The handler in the logos slot is cast to GameHandlerLogos, so that slot must hold
             // one, and must still hold it while the logos fade.
             const auto& logos = *static_cast<TheGame::GameHandlerLogos*>(g->handlerSlots[TheGame::Game::kLogosSlot]);
             // Waiting for the black to be above 0.3 alpha makes the check fall inside the fade,
             // while the black still visibly dims the menu.
             return logos.state == TheGame::GameHandlerLogos::kFinalFade && Shown(*g, kMenu) &&
                    logos.blackWindow->alpha > 0.3f;
         },
         [&] {
             const auto& logos = *static_cast<TheGame::GameHandlerLogos*>(g->handlerSlots[TheGame::Game::kLogosSlot]);
             // The share of the menu's colour that shows through the black. With the black at
             // alpha 0.4, clear is 0.6.
             const float clear = 1.0f - logos.blackWindow->alpha;
             // Takes one 8-bit channel of the background colour at the given shift and scales it
             // by clear, truncating the result. A red channel of 200 with clear at 0.6 gives 120.
             const auto channel = [clear](int shift) {
                 return static_cast<unsigned>(static_cast<float>((kMainMenuBackground >> shift) & 0xFF) * clear);
             };
             // The background as it should look through the black, compared with the screen's
             // corner within kTolerance.
             const D3DCOLOR dimmed = Rgb(channel(16), channel(8), channel(0));
             EXPECT_TRUE(RenderTest::ColorNear(Screen().Corner(), dimmed, kTolerance))
                 << std::hex << Screen().Corner() << " with the black at " << logos.blackWindow->alpha;
         }},
        {"the welcome window opens over the main menu", [&] { return Shown(*g, kWelcome) && Shown(*g, kMenu); },
         [&] {
             // The welcome window comes before any profile exists. Its edit box starts with the
             // default name.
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
             // Typed after the "P" that replaced the default name, so the box holds "Player" again
             // before Return confirms it.
             Type("layer");
             Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
         }},
        {"the welcome window closes", [&] { return Var(*g, "_engine_track_welcome").empty() && !Shown(*g, kWelcome); },
         [&] {
             // The confirmed name becomes the current profile and appears in the main menu's
             // greeting.
             EXPECT_EQ(CurrentProfile(*g), L"Player");
             EXPECT_EQ(Text(*g, "window_main_menu/controls/button_profile/profile_name_text"), L"Welcome, Player!");
             Click(*g, "window_main_menu/controls/button_profile");
         }},
        {"the profile list opens", [&] { return Shown(*g, kProfiles); },
         [&] {
             // With a single profile, only row 0 holds a name and row 1 is empty.
             EXPECT_EQ(Text(*g, EntryTitle(0)), L"Player");
             EXPECT_EQ(Text(*g, EntryTitle(1)), L"");
             Click(*g, "window_profiles/controls/button_create");
         }},
        {"the new-profile window opens", [&] { return Shown(*g, kCreate); },
         [&] {
             // The keys go to the new-profile window's edit box; button_0 confirms the name.
             Type("Ann");
             Click(*g, "window_create_profile/controls/button_0");
         }},
        {"the new profile is made, current and in the list",
         [&] { return !Shown(*g, kCreate) && Var(*g, "_engine_track_profiles") == "track"; },
         [&] {
             // The new profile becomes current. The saved files are listed in lower case as "ann"
             // and "player", and row 0 now shows Ann.
             EXPECT_EQ(CurrentProfile(*g), L"Ann");
             EXPECT_EQ(ProfileFiles(profiles), (std::vector<std::string>{"ann", "player"}));
             EXPECT_EQ(Text(*g, EntryTitle(0)), L"Ann");
             EXPECT_EQ(Text(*g, EntryTitle(1)), L"Player");
             // Selects the Player row, row 1.
             Click(*g, Entry(1));
         }},
        {"selecting the other player makes it current", [&] { return CurrentProfile(*g) == L"Player"; },
         [&] {
             // The current player's row is disabled while the other row stays enabled, so clicking
             // the current row does nothing.
             EXPECT_FALSE(Layer(*g, Entry(1)).effectiveEnabled);
             EXPECT_TRUE(Layer(*g, Entry(0)).effectiveEnabled);
             // Selects Ann again, which makes Ann the profile that the delete button will ask
             // about.
             Click(*g, Entry(0));
         }},
        {"and back", [&] { return CurrentProfile(*g) == L"Ann"; },
         [&] { Click(*g, "window_profiles/controls/button_delete"); }},
        {"the delete window asks about the current player", [&] { return Shown(*g, kDelete); },
         [&] {
             // The question names the current profile; button_0 confirms the deletion.
             EXPECT_EQ(Text(*g, "window_delete_profile/controls/text"), L"Delete the player Ann?");
             Click(*g, "window_delete_profile/controls/button_0");
         }},
        {"the current player is deleted",
         [&] { return !Shown(*g, kDelete) && g->profileManager->GetProfiles().size() == 1; },
         [&] {
             // Deleting the current profile leaves Player current, and its file is the only one
             // left.
             EXPECT_EQ(CurrentProfile(*g), L"Player");
             EXPECT_EQ(ProfileFiles(profiles), std::vector<std::string>{"player"});
         }},
        {"the list is filled again",
         [&] { return Var(*g, "_engine_track_profiles") == "track" && Text(*g, EntryTitle(1)).empty(); },
         [&] {
             // The refilled list shows Player in row 0 and nothing in row 1.
             EXPECT_EQ(Text(*g, EntryTitle(0)), L"Player");
             // Closing the list clears _engine_track_profiles, which the next waypoint waits for.
             Click(*g, "window_profiles/controls/button_close");
         }},
        {"the profile list closes", [&] { return !Shown(*g, kProfiles) && Var(*g, "_engine_track_profiles").empty(); },
         [&] { Click(*g, "window_main_menu/controls/button_options"); }},
        {"the options window opens", [&] { return Shown(*g, kOptions); },
         [&] {
             // The volume before the drag: 0.7, give or take 0.002.
             EXPECT_NEAR(MusicVolume(*g), 0.7f, 0.002f);
             // The knob dragged to a quarter of its track.
             const Halvorn::GUIWindow& slider = Layer(*g, "window_options/controls/slider_music");
             // The slider's absolute position in GUI units. The drag target is taken from it.
             const Halvorn::Vector2 track = slider.GetAbsolutePosition();
             // The press starts on the knob's centre, so the drag moves the knob.
             Move(CentreOf(*g, kMusicKnob));
             Button(true);
             // x = track.x + 8 + 71 = track.x + 79 units, a quarter along a 284-unit span that
             // begins 8 units in from the slider's edge, at a height 12 units up from the slider's
             // position.
             Move(ToPixel(track.x + 8.0f + 284.0f * 0.25f, track.y + 12.0f));
             Button(false);
         }},
        {"the music follows the slider", [&] { return MusicVolume(*g) < 0.5f; },
         [&] {
             // Kept to compare with the value found in the settings file after the game exits.
             musicVolume = MusicVolume(*g);
             EXPECT_NEAR(musicVolume, 0.25f, 0.01f);
             // button_0 closes the options window; the next waypoint waits for it to go.
             Click(*g, "window_options/controls/button_0");
         }},
        {"the options window closes",
         [&] { return !Shown(*g, kOptions) && Var(*g, "_engine_track_main_menu_options").empty(); },
         [&] { Click(*g, "window_main_menu/controls/button_exit"); }},
    };
    // Each frame, the callback stores the running game and its frame number, records the first
    // frame in which the main menu was activated, and then advances the waypoints.
    DemoLoader loader(TestSupport::W(kDemoRoot), clockNs, [&](TheGame::Game& running, int frame) {
        game = &running;
        frameNumber = frame;
        if (activatedFrame < 0 && !Var(running, "_activate_main_menu").empty()) activatedFrame = frame;
        RunSteps(steps);
    });
    // The run ends once the Exit button closes the game.
    EXPECT_TRUE(loader.RunGuarded());
    // WaitingFor names the first waypoint not reached, which shows where the run stopped.
    EXPECT_EQ(m_step, steps.size()) << "waiting for: " << WaitingFor(steps);
    EXPECT_GE(logoFrame, 0);
    // The video logo alone lasts 1.2 s with its fades around it.
    EXPECT_GT(activatedFrame, 1200 / kFrameMs) << "the logos handed over to the main menu too early";
    // An exit code of 0 is expected after leaving through the Exit button.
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
    // Fails if no g_music_volume entry was written at all.
    EXPECT_TRUE(found);
    // The run must not have logged any error line.
    EXPECT_EQ(ErrorLines(), "");
}

TEST_F(DemoGameTest, SkipMenusStartsTheMainMenuInTheFirstFrame) {
    // A demo root whose data asks for the menus to be skipped.
    const std::filesystem::path root = SkipMenusRoot();

    bool firstFrameChecked = false;
    DemoLoader loader(TestSupport::W(root), clockNs, [&](TheGame::Game& game, int frame) {
        // Only frame 0 is examined; the callback ignores every later frame.
        if (frame != 0) return;
        firstFrameChecked = true;
        EXPECT_FALSE(RenderTest::ColorNear(Screen().Corner(), kVideoLogo, kTolerance)) << "a logo showed";
        // The main menu is already active in frame 0, so no logo handler ran before it.
        EXPECT_FALSE(Var(game, "_activate_main_menu").empty()) << "the main menu did not start";
        // Without a profile the program makes the default player for the skipped menus.
        EXPECT_EQ(CurrentProfile(game), L"Player");
        // Setting this variable makes the game exit, which ends the loader's run after the single
        // check.
        game.variables->SetVariable("_engine_game_exit", "1");
    });
    EXPECT_TRUE(loader.RunGuarded());
    // Proves the callback actually ran for frame 0; otherwise none of its checks took place.
    EXPECT_TRUE(firstFrameChecked);
    EXPECT_EQ(loader.ExitCode(), 0);
    EXPECT_EQ(ErrorLines(), "");
}

// The face and pixel size that the demo's generator set a font with, found through the font file
// the label's font was read from ("data\fonts\<folder>\font.fnt") and the generator's font list.
struct FontFace {
    // Path of the face file for FreeType. It stays empty when no font entry matched, which the
    // label test asserts against.
    std::string file;
    // Pixel size of the face; stays 0 unless a font entry matched.
    int pixelSize = 0;
};

// Finds the file the font was loaded from in the font manager's file-to-font map. It then takes
// the name of that file's parent folder: for a path of the form "data\fonts\menu\font.fnt", end is
// the last separator, start is the one before it, and the folder is "menu".
FontFace FaceOf(const Halvorn::GUIFont* font) {
    FontFace face;
    std::string folder;
    for (const auto& [file, loaded] : Halvorn::GUIManager::Instance()->fontManager->fontsByFile)
        if (loaded == font) {
            const std::size_t end = file.find_last_of("\\/");
            const std::size_t start = file.find_last_of("\\/", end - 1);
            folder = file.substr(start + 1, end - start - 1);
        }
    pugi::xml_document assets;
    // The generator's asset list, from the DEMO_SOURCES folder. A load failure is reported, but
    // the lookup still runs on an empty document.
    EXPECT_TRUE(assets.load_file(DEMO_SOURCES "/assets.xml"));
    // The font entry whose folder attribute matches supplies the face and the pixel size. If
    // several match, the last one wins.
    for (const pugi::xml_node& source : assets.child("assets").child("fonts").children("font"))
        if (folder == source.attribute("folder").as_string()) {
            face.file = std::string(DEMO_FONT_FOLDER) + "/" + source.attribute("face").as_string();
            // An entry without a pixel_size attribute gives 24.
            face.pixelSize = source.attribute("pixel_size").as_int(24);
        }
    return face;
}

// Walks the window tree depth-first, adding each window before its children, and keeps every
// window that is a GUITextLabel.
void CollectLabels(Halvorn::GUIWindow& window, std::vector<Halvorn::GUITextLabel*>& labels) {
    if (auto* label = dynamic_cast<Halvorn::GUITextLabel*>(&window)) labels.push_back(label);
    for (Halvorn::GUIWindow* child : window.children) CollectLabels(*child, labels);
}

// Every label of the main menu shows its text as FreeType sets it from the font's face at the font's
// pixel size, in the font's colour, where the label laid it out: no glyph of another character, no
// scraps of other glyphs under the line, no label left empty.
TEST_F(DemoGameTest, TheMainMenuLabelsShowTheirTextsAsFreeTypeSetsThem) {
    const std::filesystem::path root = SkipMenusRoot();
    // The texts of the labels that were compared, checked against the expected four after the run.
    std::vector<std::wstring> checked;
    // The first frame in which the main menu showed; -1 until then.
    int shownFrame = -1;
    // Makes the comparison happen only once, in a single frame.
    bool looked = false;
    // The pointer goes to the lower left, clear of every label, in the first frame: left where an
    // earlier test pressed Quit, it would hang the game's cursor over that caption.
    std::vector<Waypoint> noSteps;
    // The move is made before the loader starts, so it applies from the first frame.
    Move({8, 700});
    DemoLoader loader(TestSupport::W(root), clockNs, [&](TheGame::Game& game, int frame) {
        RunSteps(noSteps);
        // Does nothing once the labels have been compared, or while the menu is not shown.
        if (looked || !Shown(game, kMenu)) return;
        // The frame read back is the one drawn before the menu was last looked at.
        if (shownFrame < 0) shownFrame = frame;
        // Waits two frames after the menu first showed: if it showed in frame 10, the screen is
        // read in frame 12.
        if (frame < shownFrame + 2) return;
        looked = true;
        std::vector<Halvorn::GUITextLabel*> labels;
        CollectLabels(Layer(game, kMenu), labels);
        std::vector<Halvorn::GUITextLabel*> shown;
        // Only fully opaque, visible labels with text are compared, since a label with alpha below
        // 0.999 would blend with what lies behind it.
        for (Halvorn::GUITextLabel* label : labels)
            if (label->effectiveVisible && label->effectiveAlpha > 0.999f && !label->text.empty())
                shown.push_back(label);

        // The screen is copied row by row into 3 bytes per pixel: red from bits 16 to 23, green
        // from bits 8 to 15, blue from bits 0 to 7. A 1366 by 768 window gives 3,147,264 bytes.
        const Screen screen;
        TestSupport::RgbFrame picture;
        picture.width = static_cast<int>(Halvorn::Window::Instance()->width);
        picture.height = static_cast<int>(Halvorn::Window::Instance()->height);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const D3DCOLOR pixel = screen.Pixel(x, y);
                for (int shift : {16, 8, 0}) picture.rgb.push_back(static_cast<std::uint8_t>((pixel >> shift) & 0xFF));
            }
        for (Halvorn::GUITextLabel* label : shown) {
            // Adds the label's text to every failure reported inside this loop.
            SCOPED_TRACE(Halvorn::ToNarrow(label->text));
            checked.push_back(label->text);
            const Halvorn::GUIFont* font = label->defaultRule->font;
            ASSERT_NE(font, nullptr);
            // The face and pixel size that FreeType draws the label's text with.
            const FontFace face = FaceOf(font);
            ASSERT_FALSE(face.file.empty());
            // At its own size: a label scaled to fit would need FreeType at another size.
            ASSERT_FLOAT_EQ(label->fitScale, 1.0f);
            // A scale other than 1 on the label or its rule would change the glyphs' size, so the
            // reference drawing would not match.
            ASSERT_FLOAT_EQ(label->defaultRule->scale, 1.0f);
            // FreeType draws the text into an alpha bitmap. Each wchar_t is widened into one
            // char32_t.
            const TestSupport::AlphaBitmap text = TestSupport::DrawString(
                face.file, face.pixelSize, std::u32string(label->text.begin(), label->text.end()));
            // The top left corner of the laid-out text: the first pixel row below its top edge.
            const Halvorn::BoundingBox& bounds = label->GetTextBounds();
            const Halvorn::Vector2 at = label->GetAbsolutePosition();
            // GUI y grows upward, so bounds.max.y is the text's top edge. Subtracting 0.5 moves
            // the point half a unit down into the first pixel row below that edge.
            const auto [x, y] = ToPixel(at.x + bounds.min.x, at.y + bounds.max.y - 0.5f);
            const Halvorn::Color& colour = label->defaultRule->color;
            // Converts each colour channel from 0 to 1 into 0 to 255, rounding: 0.5 gives 128 and
            // 1.0 gives 255.
            const TestSupport::Rgb rgb{static_cast<int>(colour.r * 255.0f + 0.5f),
                                       static_cast<int>(colour.g * 255.0f + 0.5f),
                                       static_cast<int>(colour.b * 255.0f + 0.5f)};
            // Looks for the drawn text in the screen copy at the text's corner, in the label's
            // colour; Describe explains a miss.
            const TestSupport::TextMatch match = TestSupport::FindString(picture, text, x, y, rgb);
            EXPECT_TRUE(match.found) << match.Describe();
        }
        // Exits the game after the one comparison.
        game.variables->SetVariable("_engine_game_exit", "1");
    });
    EXPECT_TRUE(loader.RunGuarded());
    // The three buttons and the player's greeting.
    std::sort(checked.begin(), checked.end());
    // Exactly these four labels must have been compared, no more and no fewer.
    EXPECT_EQ(checked, (std::vector<std::wstring>{L"Options", L"Play", L"Quit", L"Welcome, Player!"}));
    EXPECT_EQ(loader.ExitCode(), 0);
}

// The game cursor, the demo's white square, hangs from the pointer to the lower right. Over the
// options window, the last window of the main menu's scene, and over its OK button it covers what
// it points at: nothing a player points at is drawn over it. The system cursor that its kinds name
// is the program's own.
TEST_F(DemoGameTest, TheGameCursorIsDrawnOverTheWindowAndButtonItPointsAt) {
    // The cursor's colour, the options window's colour and the colours of the OK button, compared
    // within kTolerance.
    constexpr D3DCOLOR kCursor = Rgb(250, 250, 250);
    constexpr D3DCOLOR kOptionsWindow = Rgb(90, 60, 120);
    static constexpr D3DCOLOR kButtons[] = {Rgb(214, 190, 120), Rgb(240, 222, 160)};  // normal and hovered
    constexpr int kCursorMiddle = 16;  // pixels right of and below the pointer
    // True when the pixel matches either of the button's two colours.
    const auto onButton = [](D3DCOLOR pixel) {
        return std::any_of(std::begin(kButtons), std::end(kButtons),
                           [pixel](D3DCOLOR button) { return RenderTest::ColorNear(pixel, button, kTolerance); });
    };
    // Checks three points on the diagonal below and to the right of the pointer: 2, 16 and 29
    // pixels along. The cursor's colour must show at all of them.
    const auto coveredByCursor = [&](const Screen& screen, std::pair<int, int> pointer) {
        for (const auto& [dx, dy] : {std::pair{2, 2}, {kCursorMiddle, kCursorMiddle}, {29, 29}})
            EXPECT_TRUE(
                RenderTest::ColorNear(screen.Pixel(pointer.first + dx, pointer.second + dy), kCursor, kTolerance))
                << "the cursor is hidden " << dx << "," << dy << " pixels from the pointer";
    };
    TheGame::Game* game = nullptr;
    auto& g = game;
    // Pixel coordinates of the pointer, set in one waypoint and read in the next.
    std::pair<int, int> pointer;
    std::vector<Waypoint> steps = {
        {"the main menu shows", [&] { return Shown(*g, "window_main_menu"); },
         [&] { Click(*g, "window_main_menu/controls/button_options"); }},
        {"the options window opens", [&] { return Shown(*g, kOptions); },
         [&] {
             // Between the music slider's label and its track: the window's own picture.
             const Halvorn::GUIWindow& slider = Layer(*g, "window_options/controls/slider_music");
             const Halvorn::Vector2 at = slider.GetAbsolutePosition();
             // 12 units left of the slider and level with its top edge (its y plus its height,
             // since y grows upward): a point where the window's own picture shows.
             pointer = ToPixel(at.x - 12.0f, at.y + slider.size.y);
             Move(pointer);
             // Five frames pass before the next waypoint reads the screen.
             Wait(5);
         }},
        {"the cursor stands on the window", [] { return true; },
         [&] {
             const Screen screen;
             // 4 pixels up and to the left of the pointer lies outside the cursor, which hangs
             // down and to the right, so the window itself shows there.
             EXPECT_TRUE(
                 RenderTest::ColorNear(screen.Pixel(pointer.first - 4, pointer.second - 4), kOptionsWindow, kTolerance))
                 << "the pointer is not over the window";
             coveredByCursor(screen, pointer);
             // The centre of OK, so the cursor hangs over the button's label.
             pointer = CentreOf(*g, "window_options/controls/button_0");
             Move(pointer);
             Wait(5);
         }},
        {"the cursor stands on the OK button", [] { return true; },
         [&] {
             const Screen screen;
             // Left and right of the button's label, on either side of the cursor.
             EXPECT_TRUE(onButton(screen.Pixel(pointer.first - 70, pointer.second)))
                 << "the pointer is not over the button";
             EXPECT_TRUE(onButton(screen.Pixel(pointer.first + 70, pointer.second + kCursorMiddle)))
                 << "the button ends under the cursor";
             coveredByCursor(screen, pointer);
             // Ends the run once both checks are done.
             g->variables->SetVariable("_engine_game_exit", "1");
         }},
    };
    // Plays the waypoints on the skip-menus root; the game pointer is kept up to date for the
    // lambdas.
    PlaySteps(SkipMenusRoot(), steps, game);
    EXPECT_EQ(ErrorLines(), "");
    // The log must not contain the message that names a cursor the program does not have.
    EXPECT_EQ(LogText().find("is not in the program"), std::string::npos) << "a cursor the program lacks";
}

// Where the location's scene files place what the player clicks (GUI units, from the bottom left of
// the game's 1366x768 screen).

struct Point {
    // A point in GUI units from the bottom left of the screen.
    float x, y;
};
// main_menu_loaded_ce.xml, gui_loaded.xml and ui.xml.
constexpr Point kPlayButton{683, 444};
constexpr Point kPauseMainMenu{683, 288};
constexpr Point kDiaryButton{52, 52};
constexpr Point kMapButton{128, 44};
constexpr Point kHintButton{1314, 52};
constexpr Point kBookClose{951, 602};
// hall/scene.xml, hall/music_box.xml and study/scene.xml.
constexpr Point kBackground{60, 600};
constexpr Point kDoor{1073, 390};
constexpr Point kChest{683, 265};
constexpr Point kGear{683, 354};
constexpr Point kMusicBoxLayer{315, 348};
constexpr Point kWinder{683, 384};
constexpr Point kMusicBoxClose{859, 560};
constexpr Point kWayBack{683, 225};
// The point clicked to dismiss the pop-up that gives an item.
constexpr Point kPopUpPoint{683, 400};
// Inside the diary's book and the map (diary/scene.xml, map/scene.xml), and inside the music box's
// close-up, where the hall shows its own background.
constexpr Point kInsideBook{431, 180};
// A point inside the music box's close-up. It shows the hall's background when the close-up is
// closed.
constexpr Point kInsideCloseUp{501, 200};
// The five hidden objects of the study, by name. Each name also appears in a
// _collected-study-<name> variable and, between "<BR>" marks, in the log.
const std::vector<std::pair<std::string, Point>> kCurios = {
    {"feather", {216, 532}}, {"cup", {432, 372}}, {"coin", {709, 616}}, {"bell", {965, 452}}, {"key", {1179, 316}}};

// Turns a point in GUI units into a screen pixel through the fixture's ToPixel.
std::pair<int, int> At(Point point) { return DemoGameFixture::ToPixel(point.x, point.y); }

// nullptr when there is no game logic or it is not a GameLogic, which PlayingIn relies on between
// menus.
TheGame::GameLogic* Logic(TheGame::Game& game) { return dynamic_cast<TheGame::GameLogic*>(game.gameLogic); }
// May be null; Played checks before using it.
TheGame::HUDManager* Hud(TheGame::Game& game) { return static_cast<TheGame::HUDManager*>(game.hud.get()); }

// The value of a variable of the profile's gameplay being played.
std::string Played(TheGame::Game& game, const std::string& name) {
    // The HUD's variables belong to the gameplay being played. Without a HUD, or without the
    // variable, the result is an empty string, so "unset" and "empty" read the same.
    TheGame::HUDManager* hud = Hud(game);
    const std::string* value = hud ? hud->GetVariables()->GetVariable(name) : nullptr;
    return value ? *value : std::string();
}

// Loaded and running in the place.
bool PlayingIn(TheGame::Game& game, const std::string& place) {
    // True only while a GameLogic exists, has loaded, is in the named place, and the engine's
    // logic state is "game" rather than, for example, "pause".
    const TheGame::GameLogic* logic = Logic(game);
    return logic && logic->IsLoaded() && logic->GetPlace() == place &&
           DemoGameFixture::Var(game, "_engine_game_logic_state") == "game";
}

// Reads the screen at a point given in GUI units.
bool ShowsColour(Point point, D3DCOLOR colour) {
    return RenderTest::ColorNear(Screen().GuiPixel(point.x, point.y), colour, kTolerance);
}

bool SceneLayerShown(SceneTools::ScenePlayer& player, const std::string& path) {
    // The layer must exist at the path, since its window is used directly.
    return DemoGameFixture::Shown(*player.GetLayer(path)->GetWindow());
}

TEST_F(DemoGameTest, APlayerPlaysTheLocationQuitsContinuesWhereTheyStoppedAndFinishesTheGame) {
    const std::filesystem::path root = SkipMenusRoot();
    TheGame::Game* game = nullptr;
    auto& g = game;
    // Clicks at a point given in GUI units.
    const auto click = [this](Point point) { ClickAt(At(point)); };
    std::vector<Waypoint> steps = {
        {"the main menu shows", [&] { return Shown(*g, "window_main_menu"); }, [&] { click(kPlayButton); }},
        {"the hall loads and plays", [&] { return PlayingIn(*g, "hall"); },
         [&] {
             // The engine's own variables agree that the game logic has loaded.
             EXPECT_EQ(Var(*g, "_engine_is_game_logic_loaded"), "1");
             EXPECT_EQ(Var(*g, "_engine_loading_game_logic_data_state"), "loaded");
             // The hall is not a hidden-object scene; the study, checked later, is.
             EXPECT_FALSE(Logic(*g)->IsHiddenObjectScene());
         }},
        {"the hall shows", [&] { return ShowsColour(kBackground, kHall); }, [&] { click(kHintButton); }},
        // Nothing is to be done in the hall yet: the hint shows the way to the study.
        {"the hint arrow points at the door", [&] { return ShowsColour(kDoor, kHintArrow); },
         [&] {
             // The hint was used in the hall, which is why its arrow points at the door.
             EXPECT_EQ(Played(*g, "_hint_used_on_quest_scene_name"), "hall");
             // 90 frames, so the arrow has gone before the door is clicked.
             Wait(90);  // the arrow's time on screen
             click(kDoor);
         }},
        {"the door leads to the study", [&] { return PlayingIn(*g, "study"); },
         [&] { EXPECT_TRUE(Logic(*g)->IsHiddenObjectScene()); }},
        {"the study shows", [&] { return ShowsColour(kBackground, kStudy); },
         [&] {
             // Clicks each curio with two frames between clicks. The next waypoint only checks
             // that all five were collected.
             for (const auto& [name, point] : kCurios) {
                 click(point);
                 Wait(2);
             }
         }},
        {"the five curios are collected",
         [&] {
             // Every one of the five collected variables must be "1".
             for (const auto& [name, point] : kCurios)
                 if (Played(*g, "_collected-study-" + name) != "1") return false;
             return true;
         },
         [] {}},
        {"the search is over", [&] { return Played(*g, "_hidden_completed-study") == "1"; },
         [&] {
             EXPECT_EQ(Played(*g, "_all_items_collected_on-study"), "1");
             // The key is the item handed over once the search is complete.
             EXPECT_EQ(Played(*g, "_item_name_after_hidden_completed"), "key");
             EXPECT_EQ(Played(*g, "_ho_list_closed_study"), "1");
             Wait(20);
             // Leaves the study 20 frames after the search ends.
             click(kWayBack);
         }},
        {"the way back leads to the hall, where the key is given",
         [&] { return PlayingIn(*g, "hall") && Played(*g, "_is_give_item_popup_window_show") == "1"; },
         [&] {
             Wait(10);
             // Dismisses the pop-up that gives the key; the next waypoint waits for it to close.
             click(kPopUpPoint);
         }},
        {"the key lies in the bar", [&] { return Played(*g, "_is_give_item_popup_window_show").empty(); },
         [&] {
             // Gives the pop-up's closing 30 frames before the pointer moves.
             Wait(30);
             // The bar opens under the cursor; the key is taken from its slot and used on the chest.
             Move(ToPixel(683.0f, 10.0f));
             Wait(30);
             // Pushed to m_hands rather than done now, so the key's slot centre is read when the
             // fixture runs this hand, after the bar has had the 30 frames to open. g is captured
             // by value, since the game is the same for the whole run.
             m_hands.push_back([this, g] {
                 const Halvorn::Vector2 slot = Hud(*g)->GetInventory()->GetItemCentre("key");
                 ClickAt(ToPixel(slot.x, slot.y));
             });
         }},
        {"the key is in the hand", [&] { return Hud(*g)->GetInventory()->CanInteract(); },
         [&] {
             // Approaches the chest from 40 units to its left, then presses and releases on it,
             // using the key held in the hand.
             Move(At({kChest.x - 40.0f, kChest.y}));
             Move(At(kChest));
             Button(true);
             Button(false);
         }},
        {"the key opens the chest", [&] { return Played(*g, "_use-key-chest") == "check_0"; },
         [&] { EXPECT_EQ(Played(*g, "_chest_open"), "1"); }},
        {"the gear shows in the open chest", [&] { return SceneLayerShown(*Logic(*g)->GetLocationPlayer(), "gear"); },
         [&] {
             Wait(10);
             click(kGear);
         }},
        {"the gear is picked up", [&] { return Played(*g, "_collected-hall-gear") == "1"; },
         [&] {
             Wait(10);
             // Dismisses the gear's pop-up and lets it close for 30 frames before the diary button
             // is clicked.
             click(kPopUpPoint);
             Wait(30);
             click(kDiaryButton);
         }},
        {"the diary opens", [&] { return ShowsColour(kInsideBook, kDiary); }, [&] { click(kBookClose); }},
        {"the diary closes", [&] { return !Hud(*g)->GetDiary()->IsOpen() && ShowsColour(kInsideBook, kHall); },
         [&] { click(kMapButton); }},
        {"the map opens", [&] { return ShowsColour(kInsideBook, kMap); }, [&] { click(kBookClose); }},
        {"the map closes", [&] { return !Hud(*g)->GetMap()->IsOpen() && ShowsColour(kInsideBook, kHall); },
         [&] { click(kMusicBoxLayer); }},
        {"the music box opens", [&] { return ShowsColour(kInsideCloseUp, kMusicBox); }, [&] { click(kMusicBoxClose); }},
        {"the music box closes", [&] { return !Logic(*g)->GetSubscreens()->FindSubscreen("music_box")->opened; },
         [&] {
             Wait(10);
             // Escape is pressed 10 frames after the music box has closed.
             Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
         }},
        {"Escape pauses the game", [&] { return Var(*g, "_engine_game_logic_state") == "pause"; },
         [&] {
             Wait(10);
             // Pause's main-menu button ends play; the next waypoint waits for the game logic to
             // be gone.
             click(kPauseMainMenu);
         }},
        {"the main menu comes back", [&] { return Shown(*g, "window_main_menu") && g->gameLogic == nullptr; },
         [&] {
             // What the game logic and the profile keep of the places, in the main game's folder of
             // the player's state folder.
             std::filesystem::path levelFolder;
             // The last directory found under profiles wins; with only Player left, that is
             // Player's folder.
             for (const auto& entry : std::filesystem::directory_iterator(SaveFolder() + "/profiles"))
                 if (entry.is_directory()) levelFolder = entry.path() / "se";
             // The files that the places' states, the inventory and the variables were saved to.
             for (const char* file :
                  {"_inventory.ffs", "_variables.ffs", "hall.scf", "study.sif", "full_screen_video_state_hall.fvs"})
                 EXPECT_TRUE(std::filesystem::is_regular_file(levelFolder / file)) << file;
             EXPECT_EQ(ProfileFiles(SaveFolder() + "/profiles"), std::vector<std::string>{"player"});
             g->variables->SetVariable("_engine_game_exit", "1");
         }},
    };
    {
        // The first run must exit with code 0.
        EXPECT_EQ(PlaySteps(root, steps, game, {}, 4000), 0);
        EXPECT_EQ(ErrorLines(), "");
        // A press on a layer writes its path to the log.
        const std::string log = LogText();
        // Each curio and the door must appear in the log between "<BR>" marks.
        for (const auto& [name, point] : kCurios)
            EXPECT_NE(log.find("<BR>" + name + "<BR>"), std::string::npos) << name;
        EXPECT_NE(log.find("<BR>door<BR>"), std::string::npos);
    }

    // The next start continues where the player stopped, and the music box ends the game: the menu
    // comes back with the congratulations, then the credits roll.
    ParkBetweenRuns();
    // Evaluated on each call, so it reads the current run's profile manager and its current game
    // profile.
    const auto profile = [&]() -> TheGame::Profile& {
        return *static_cast<TheGame::ProfileManager*>(g->profileManager.get())->GetCurrentGameProfile();
    };
    std::vector<Waypoint> again = {
        {"the main menu shows", [&] { return Shown(*g, "window_main_menu"); }, [&] { click(kPlayButton); }},
        {"the hall loads where the player left it", [&] { return PlayingIn(*g, "hall"); },
         [&] {
             // The study's collection, the open chest and the gear in the bar all come back from
             // the saved state.
             for (const auto& [name, point] : kCurios) EXPECT_EQ(Played(*g, "_collected-study-" + name), "1") << name;
             EXPECT_EQ(Played(*g, "_chest_open"), "1");
             EXPECT_NE(Hud(*g)->GetInventory()->FindSlotByItemName("gear"), nullptr) << "the gear is in the bar";
             // The game is not yet finished at the start of the second run.
             EXPECT_FALSE(profile().GetLevelSE().completed);
             Wait(10);
             click(kMusicBoxLayer);
         }},
        {"the music box opens", [&] { return ShowsColour(kInsideCloseUp, kMusicBox); },
         [&] {
             // Three turns of the winder, with two frames between turns.
             for (int turn = 0; turn < 3; ++turn) {
                 click(kWinder);
                 Wait(2);
             }
         }},
        {"three turns end the game: the menu comes back with the congratulations",
         [&] { return g->gameLogic == nullptr && Shown(*g, "window_congratulations"); },
         [&] {
             // The congratulations variable holds the finished game's name, "se".
             EXPECT_EQ(Var(*g, "_show_congrats_window"), "se");
             EXPECT_TRUE(profile().GetLevelSE().completed);
             // The profile records that its gameplay was completed.
             EXPECT_NE(profile().gameplayCompleted, 0u);
             EXPECT_FALSE(Shown(*g, "window_main_menu")) << "the menu waits for the credits";
             Click(*g, "window_congratulations/controls/button_0");
         }},
        {"the credits roll", [&] { return Var(*g, "_is_in_credits_wnd") == "final" && Shown(*g, "window_credits"); },
         [&] {
             // The congratulations variable is cleared once the credits start.
             EXPECT_EQ(Var(*g, "_show_congrats_window"), "");
             EXPECT_FALSE(Shown(*g, "window_congratulations"));
             // The credits roll for 60 frames before Return ends them.
             Wait(60);
             Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
         }},
        {"the menu follows the credits", [&] { return Shown(*g, "window_main_menu") && !Shown(*g, "window_credits"); },
         [&] {
             // Leaving the credits clears the credits variable.
             EXPECT_EQ(Var(*g, "_is_in_credits_wnd"), "");
             g->variables->SetVariable("_engine_game_exit", "1");
         }},
    };
    EXPECT_EQ(PlaySteps(root, again, game), 0);
    EXPECT_EQ(ErrorLines(), "");

    // The finished game stays finished; Play starts it anew from the hall.
    ParkBetweenRuns();
    std::vector<Waypoint> anew = {
        {"the main menu shows", [&] { return Shown(*g, "window_main_menu"); },
         [&] {
             // The third run starts with the game still marked as finished.
             EXPECT_TRUE(profile().GetLevelSE().completed);
             EXPECT_NE(profile().gameplayCompleted, 0u);
             EXPECT_EQ(Var(*g, "_is_game_completed_se"), "1");
             EXPECT_FALSE(Shown(*g, "window_congratulations"));
             click(kPlayButton);
         }},
        {"a new game starts in the hall", [&] { return PlayingIn(*g, "hall"); },
         [&] {
             // A new game starts with no saved state: the chest is closed, no gear is in the bar
             // and the key is not collected.
             EXPECT_EQ(Played(*g, "_chest_open"), "");
             EXPECT_EQ(Hud(*g)->GetInventory()->FindSlotByItemName("gear"), nullptr);
             EXPECT_EQ(Played(*g, "_collected-study-key"), "");
             // The completion count is kept across the new game.
             EXPECT_NE(profile().gameplayCompleted, 0u) << "the profile keeps that it finished the game once";
             g->variables->SetVariable("_engine_game_exit", "1");
         }},
    };
    EXPECT_EQ(PlaySteps(root, anew, game), 0);
    EXPECT_EQ(ErrorLines(), "");
}

// The player's state folder of the main game.
std::filesystem::path LevelFolder(const std::string& saveFolder) {
    std::filesystem::path folder;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder + "/profiles"))
        if (entry.is_directory()) folder = entry.path() / "se";
    return folder;
}

TEST_F(DemoGameTest, ACutStateFileOfTheLocationNeitherEndsTheGameNorCostsTheProfile) {
    const std::filesystem::path root = SkipMenusRoot();
    TheGame::Game* game = nullptr;
    auto& g = game;
    const auto click = [this](Point point) { ClickAt(At(point)); };
    // Play, pause, leave for the main menu and quit: the hall's state is written.
    const auto playOnce = [&](bool pause) {
        std::vector<Waypoint> steps = {
            {"the main menu shows", [&] { return Shown(*g, "window_main_menu"); }, [&] { click(kPlayButton); }},
            {"the hall loads and plays", [&] { return PlayingIn(*g, "hall"); },
             [&] {
                 // Without pause, nothing is done here, so the game quits straight from the hall.
                 if (!pause) return;
                 Wait(5);
                 Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
             }},
            {"the game pauses", [&] { return !pause || Var(*g, "_engine_game_logic_state") == "pause"; },
             [&] {
                 if (!pause) return;
                 Wait(10);
                 click(kPauseMainMenu);
             }},
            {"the main menu comes back", [&] { return !pause || Shown(*g, "window_main_menu"); },
             [&] { g->variables->SetVariable("_engine_game_exit", "1"); }},
        };
        const int exitCode = PlaySteps(root, steps, game);
        ParkBetweenRuns();
        return exitCode == 0;
    };
    // The first run pauses and leaves for the menu, so the state files exist before they are cut.
    ASSERT_TRUE(playOnce(true));
    // The hall's full-screen video state and the main game's quest state: raw files without a
    // header, read when the hall loads.
    for (const char* name : {"full_screen_video_state_hall.fvs", "_hint_system_state.ffs"}) {
        const std::filesystem::path state = LevelFolder(SaveFolder()) / name;
        ASSERT_TRUE(std::filesystem::is_regular_file(state)) << name;
        // Reads the whole file as binary bytes into one string.
        const std::string whole = [&] {
            std::ifstream in(state, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        ASSERT_FALSE(whole.empty()) << name;
        // Cuts the file at every 10 bytes below its full size: a 25-byte file is tested at 0, 10
        // and 20 bytes.
        for (std::size_t size = 0; size < whole.size(); size += 10) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) +
                         " bytes");
            // The temporary stream writes the cut file and closes it at the end of this statement,
            // before the game runs.
            std::ofstream(LevelFolder(SaveFolder()) / name, std::ios::binary | std::ios::trunc)
                << whole.substr(0, size);
            // The game reads the cut file, logs and plays the hall afresh or from the backup.
            EXPECT_TRUE(playOnce(false));
            // A cut state file must not cost the profile: Player's profile remains the only one.
            EXPECT_EQ(ProfileFiles(SaveFolder() + "/profiles"), std::vector<std::string>{"player"});
            // Stops at the first failing size rather than repeating the failure for every later
            // size.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace DemoGame
