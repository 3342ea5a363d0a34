// The demo game as the program runs it: the loader over the data that make_demo_data builds beside
// the game program, frames on the test's clock, read back from the window, and a player's mouse and
// keys as SDL events. Every screen of the demo has a flat colour of its own, so a pixel tells which
// one shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "game/app/Game.h"
#include "game/app/GameLoader.h"
#include "game/app/GameMainMenu.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sound/SoundLibrary.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Window.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/game/app/GameAppFixture.h"
#include "tests/support/TestStrings.h"

namespace {

// The colours assets.xml gives the screens.
constexpr D3DCOLOR Rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
const D3DCOLOR kVideoLogo = Rgb(230, 140, 40);
const D3DCOLOR kMainMenuBackground = Rgb(46, 84, 140);
// Video frames pass through YCbCr; pictures through JPEG and the texture formats.
constexpr int kTolerance = 12;
// Longer than every logo with its fades and every step of the menus.
constexpr int kMaxFrames = 1500;
constexpr int kFrameMs = 50;

// The back buffer as the last frame left it.
class Screen {
public:
    Screen() {
        auto& renderSystem = static_cast<Halvorn::RenderSystem_D3D8&>(*Halvorn::RenderSystem::Instance());
        EXPECT_EQ(D3D8GetDiagnostics(renderSystem.device.get())->ReadBackBuffer(m_pixels, m_width, m_height), D3D_OK);
    }

    D3DCOLOR Pixel(int x, int y) const {
        if (x < 0 || y < 0 || static_cast<UINT>(x) >= m_width || static_cast<UINT>(y) >= m_height) return 0;
        return m_pixels[static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)];
    }
    // The middle of the window, where the logos show, and a corner that only the main menu's
    // background covers.
    D3DCOLOR Middle() const { return Pixel(static_cast<int>(m_width / 2), static_cast<int>(m_height / 2)); }
    D3DCOLOR Corner() const { return Pixel(static_cast<int>(m_width) - 10, static_cast<int>(m_height) - 10); }

private:
    std::vector<D3DCOLOR> m_pixels;
    UINT m_width = 0;
    UINT m_height = 0;
};

// The loader over a demo root; `frame` runs after every frame with its number, and the loop ends
// when the game asks to exit (or, failing the test, after kMaxFrames).
class DemoLoader : public TheGame::GameLoader {
public:
    DemoLoader(const std::wstring& root, std::int64_t& clockNs, std::function<void(TheGame::Game&, int)> frame)
        : GameLoader("-window", GetModuleHandleW(nullptr), nullptr, 1), m_clockNs(clockNs), m_frame(std::move(frame)) {
        rootFolder = root;
    }

    GameFramework::GameBase* CreateGame() override {
        Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
        GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
        GameLoader::CreateGame();
        Halvorn::Window* window = Halvorn::Window::Instance();
        window->SetVideoMode(window->width, window->height, window->fullScreen, true);
        SetForegroundWindow(static_cast<Halvorn::Window_WinOS*>(window)->handle);
        return game.get();
    }

    bool MainLoop() override {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            m_clockNs += std::int64_t{kFrameMs} * 1'000'000;
            game->Frame();
            m_frame(static_cast<TheGame::Game&>(*game), frame);
            if (game->engine->IsExitRequested()) return false;
        }
        ADD_FAILURE() << "the game did not end";
        return false;
    }

private:
    std::int64_t& m_clockNs;
    std::function<void(TheGame::Game&, int)> m_frame;
};

// What the player does, one SDL event batch per frame, and what the test waits for in between: a
// step waits until `ready` holds, then `act` checks what shows and hands the player more to do.
struct Waypoint {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

class DemoGameTest : public GameAppTest::GameAppFixture {
protected:
    void SetUp() override {
        GameAppFixture::SetUp();
        // The registry and the single-instance lock in folders of the test's own.
        for (const char* name : {kRuntime, kConfig}) {
            if (const char* old = std::getenv(name)) m_old.emplace_back(name, old);
            const std::filesystem::path folder = m_dir / name;
            std::filesystem::create_directories(folder);
            setenv(name, folder.c_str(), 1);
        }
        // A first start on this machine: no save folder, so the game's own full screen.
        std::filesystem::remove_all(m_dir / "appdata");
    }

    void TearDown() override {
        unsetenv(kRuntime);
        unsetenv(kConfig);
        for (const auto& [name, value] : m_old) setenv(name.c_str(), value.c_str(), 1);
        GameAppFixture::TearDown();
    }

    static std::string Var(TheGame::Game& game, const std::string& name) {
        const std::string* value = game.variables->GetVariable(name);
        return value ? *value : std::string();
    }

    static Halvorn::GUIWindow& Layer(TheGame::Game& game, const std::string& path) {
        return *game.mainMenu->GetLayer(path)->GetWindow();
    }

    static std::wstring Text(TheGame::Game& game, const std::string& path) {
        return dynamic_cast<Halvorn::GUITextLabel&>(Layer(game, path)).text;
    }

    static std::wstring Typed(TheGame::Game& game, const std::string& path) {
        return dynamic_cast<Halvorn::GUIEditBox&>(Layer(game, path)).inputText;
    }

    // Fully shown: the window's fade-in is over.
    static bool Shown(TheGame::Game& game, const std::string& path) {
        return Layer(game, path).effectiveAlpha > 0.999f && Layer(game, path).effectiveEnabled;
    }

    static float MusicVolume(TheGame::Game& game) {
        const GameTools::SoundLibrary& library = *game.soundLibrary;
        const std::int32_t group = library.FindGroup("music");
        return group < 0 ? -1.0f : library.groups[static_cast<std::size_t>(group)]->volume;
    }

    // The profile files in the folder, each by the part of its name before the "_" and the digits
    // the profile adds to make it unique, in order.
    static std::vector<std::string> ProfileFiles(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".upf") {
                const std::string stem = entry.path().stem().string();
                names.push_back(stem.substr(0, stem.find('_')));
            }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::wstring CurrentProfile(TheGame::Game& game) {
        const GameFramework::ProfileBase* current = game.profileManager->GetCurrentProfile();
        return current ? current->GetName() : L"(none)";
    }

    // The window's pixel under a GUI point (GUI units are the window's pixels, counted from the
    // bottom left).
    static std::pair<int, int> ToPixel(float x, float y) {
        return {static_cast<int>(x), static_cast<int>(Halvorn::Window::Instance()->height) - 1 - static_cast<int>(y)};
    }

    static std::pair<int, int> CentreOf(TheGame::Game& game, const std::string& path) {
        const Halvorn::GUIWindow& window = Layer(game, path);
        const Halvorn::Vector2 at = window.GetAbsolutePosition();
        return ToPixel(at.x + window.size.x * 0.5f, at.y + window.size.y * 0.5f);
    }

    // The player's hands: each entry is the input of one frame.
    void Move(std::pair<int, int> pixel) {
        m_hands.push_back([this, pixel] { PushMotion(WindowHandle(), pixel.first, pixel.second); });
    }
    void Button(bool down) {
        m_hands.push_back([this, down] { PushButton(WindowHandle(), SDL_BUTTON_LEFT, down); });
    }
    void Click(TheGame::Game& game, const std::string& path) {
        Move(CentreOf(game, path));
        Button(true);
        Button(false);
    }
    void Key(SDL_Keycode key, SDL_Scancode position, const char* text = nullptr) {
        m_hands.push_back([this, key, position, text = std::string(text ? text : "")] {
            PushKey(WindowHandle(), key, position, true);
            if (!text.empty()) PushText(WindowHandle(), text.c_str());
        });
        m_hands.push_back([this, key, position] { PushKey(WindowHandle(), key, position, false); });
    }
    void Type(const std::string& text) {
        for (char c : text) {
            const int letter = std::tolower(static_cast<unsigned char>(c)) - 'a';
            Key(SDLK_a + letter, static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter), std::string(1, c).c_str());
        }
    }

    // One frame of the steps: the hands first, then the step that waits.
    void RunSteps(std::vector<Waypoint>& steps) {
        if (!m_hands.empty()) {
            m_hands.front()();
            m_hands.pop_front();
            return;
        }
        if (m_step < steps.size() && steps[m_step].ready()) {
            SCOPED_TRACE(steps[m_step].name);
            steps[m_step].act();
            ++m_step;
        }
    }

    std::string WaitingFor(const std::vector<Waypoint>& steps) const {
        return m_step < steps.size() ? steps[m_step].name : std::string("nothing");
    }

    // The lines of kinds 3 and 4 in the log file that the game wrote.
    std::string ErrorLines() {
        std::ifstream in(SaveFolder() + "/Quennowen Vorsaline CE.html");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << "the game wrote no log";
        const std::wstring colour = Halvorn::MessageManager::ColorToHtml(1.0f, 0.0f, 0.0f);
        const std::string red = "<FONT color=\"" + std::string(colour.begin(), colour.end()) + "\">";
        std::string errors;
        for (std::size_t at = text.str().find(red); at != std::string::npos; at = text.str().find(red, at + 1))
            errors += text.str().substr(at, text.str().find("</FONT>", at) - at) + "\n";
        return errors;
    }

    static constexpr const char* kRuntime = "XDG_RUNTIME_DIR";
    static constexpr const char* kConfig = "XDG_CONFIG_HOME";
    std::vector<std::pair<std::string, std::string>> m_old;
    std::deque<std::function<void()>> m_hands;
    std::size_t m_step = 0;

private:
    static HWND WindowHandle() { return static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance())->handle; }
};

const std::filesystem::path kDemoRoot = DEMO_ROOT;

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
    const std::filesystem::path root = m_dir / "demo";
    std::filesystem::create_directories(root);
    for (const char* folder : {"data", "logos"})
        std::filesystem::copy(kDemoRoot / folder, root / folder, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root / "data/ui");  // loose beside the packs
    std::ofstream(root / "data/ui/skip_menus.txt") << "1\n";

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
