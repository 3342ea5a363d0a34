/*
 * Runs the demo game as a test: DemoLoader advances a shared clock by kFrameMs before each frame
 * and calls back after it, and that callback drives the fixture's queued input and waypoints. Each
 * m_hands entry is one frame's worth of SDL events; RunSteps plays one entry per frame, and only
 * when the queue is empty does it test the next Waypoint's ready and run its act, which may queue
 * more input. Screen copies the D3D8 back buffer so tests can check which screen's colour shows.
 * SetUp points the XDG folders into the test directory and TearDown restores them; ParkBetweenRuns
 * must come between two PlaySteps calls in one test.
 */
#include "tests/game/app/DemoGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GameMainMenu.h"
#include "gametools/framework/GameHandlerBase.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "gametools/script/LuaScript.h"
#include "gametools/sound/SoundLibrary.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Window.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/scripts/SceneScriptBindings.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace DemoGame {

namespace {

// SetUp points these environment variables at folders under the test directory, and TearDown
// restores them.
constexpr const char* kRuntime = "XDG_RUNTIME_DIR";
constexpr const char* kConfig = "XDG_CONFIG_HOME";

// A screen handler of the test's own, last in the game's update order.
class FrameHook : public GameFramework::GameHandlerBase {
public:
    explicit FrameHook(std::function<void()> update) : m_update(std::move(update)) {}
    // Pushed last onto the game's handlers, so it runs after the game's own handlers each frame.
    void Update() override { m_update(); }

private:
    std::function<void()> m_update;
};

// Casts the engine's window singleton to the Windows-style window to get its handle, which every
// pushed event targets.
HWND WindowHandle() { return static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance())->handle; }

}  // namespace

const std::filesystem::path& DemoRoot() {
    // DEMO_ROOT is a compile-time definition, read into the path once on first call.
    static const std::filesystem::path root = DEMO_ROOT;
    return root;
}

Screen::Screen() {
    auto& renderSystem = static_cast<Halvorn::RenderSystem_D3D8&>(*Halvorn::RenderSystem::Instance());
    // Copies the whole back buffer into m_pixels and sets the width and height that Pixel
    // bounds-checks against.
    EXPECT_EQ(D3D8GetDiagnostics(renderSystem.device.get())->ReadBackBuffer(m_pixels, m_width, m_height), D3D_OK);
}

D3DCOLOR Screen::Pixel(int x, int y) const {
    // Points outside the buffer read as 0, a colour different from every screen colour in the
    // header.
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= m_width || static_cast<UINT>(y) >= m_height) return 0;
    // Rows are stored one after another from the top: (3, 2) in a 640-wide buffer is index 2 x 640
    // + 3 = 1283.
    return m_pixels[static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)];
}

D3DCOLOR Screen::GuiPixel(float x, float y) const {
    // ToPixel turns GUI coordinates, counted from the bottom, into buffer rows counted from the
    // top.
    const auto [px, py] = DemoGameFixture::ToPixel(x, y);
    return Pixel(px, py);
}

DemoLoader::DemoLoader(const std::wstring& root, std::int64_t& clockNs, std::function<void(TheGame::Game&, int)> frame,
                       int maxFrames)
    : GameLoader("-window", GetModuleHandleW(nullptr), nullptr, 1),
      m_clockNs(clockNs),
      m_frame(std::move(frame)),
      m_maxFrames(maxFrames) {
    // Set after GameLoader's constructor, so it overrides that constructor's root folder; clockNs
    // is held by reference and must outlive the loader.
    rootFolder = root;
}

GameFramework::GameBase* DemoLoader::CreateGame() {
    // Sound back ends and script bindings are set before GameLoader::CreateGame builds the game
    // that uses them.
    Halvorn::SetSoundSystemBackEnds({EngineObjectTest::kOfflineBass});
    GameTools::LuaScript::SetSceneScriptBindings(&SceneTools::SceneScriptBindings);
    GameLoader::CreateGame();
    Halvorn::Window* window = Halvorn::Window::Instance();
    window->SetVideoMode(window->width, window->height, window->fullScreen, true);
    SetForegroundWindow(static_cast<Halvorn::Window_WinOS*>(window)->handle);
    return game.get();
}

bool DemoLoader::MainLoop() {
    auto& running = static_cast<TheGame::Game&>(*game);
    bool ended = false;
    for (int frame = 0; frame < m_maxFrames && !ended; ++frame) {
        // Each frame first moves the clock on by 50 ms, 50,000,000 ns, so the game sees the same
        // time pass every frame.
        m_clockNs += std::int64_t{kFrameMs} * 1'000'000;
        game->Frame();
        m_frame(running, frame);
        // Checked after the callback, so the callback also sees the frame in which the game asked
        // to exit.
        ended = game->engine->IsExitRequested();
    }
    // Only reached when all maxFrames frames ran without an exit request; beforeEnd runs in both
    // cases.
    if (!ended) ADD_FAILURE() << "the game did not end";
    if (beforeEnd) beforeEnd(running);
    return false;
}

void DemoGameFixture::SetUp() {
    // The pointer where a new process has it: without a display server it stays where an earlier
    // test's clicks left it, over a button that would then be drawn as pointed at.
    SetCursorPos(0, 0);
    // Runs after the pointer is parked, so the base fixture starts with the pointer in the corner.
    GameAppFixture::SetUp();
    // The resources the game program declares at start.
    TheGame::GUIGameCursor::AddProgramCursors();
    // The registry and the single-instance lock in folders of the test's own.
    for (const char* name : {kRuntime, kConfig}) {
        const std::filesystem::path folder = m_dir / name;
        std::filesystem::create_directories(folder);
        // EnvironmentScope keeps the earlier values for Restore in TearDown.
        m_environment.Set(name, folder.string());
    }
    // A first start on this machine: no save folder, so the game's own full screen.
    std::filesystem::remove_all(m_dir / "appdata");
}

void DemoGameFixture::TearDown() {
    m_environment.Restore();
    GameAppFixture::TearDown();
}

std::string DemoGameFixture::Var(TheGame::Game& game, const std::string& name) {
    const std::string* value = game.variables->GetVariable(name);
    // A missing variable reads as an empty string, the same as a variable set to "".
    return value ? *value : std::string();
}

Halvorn::GUIWindow& DemoGameFixture::Layer(TheGame::Game& game, const std::string& path) {
    return *game.mainMenu->GetLayer(path)->GetWindow();
}

std::wstring DemoGameFixture::Text(TheGame::Game& game, const std::string& path) {
    // A dynamic_cast to a reference throws std::bad_cast when the layer is not a text label; the
    // same holds for Typed with edit boxes.
    return dynamic_cast<Halvorn::GUITextLabel&>(Layer(game, path)).text;
}

std::wstring DemoGameFixture::Typed(TheGame::Game& game, const std::string& path) {
    return dynamic_cast<Halvorn::GUIEditBox&>(Layer(game, path)).inputText;
}

// While play returns to the menu, the menu's scene is not built yet: it shows nothing.
bool DemoGameFixture::Shown(TheGame::Game& game, const std::string& path) {
    return game.mainMenu->IsCreated() && Shown(Layer(game, path));
}

bool DemoGameFixture::Shown(const Halvorn::GUIWindow& window) {
    // The 0.999 bound accepts an alpha that float rounding leaves just below 1 at the end of a
    // fade.
    return window.effectiveAlpha > 0.999f && window.effectiveEnabled;
}

float DemoGameFixture::MusicVolume(TheGame::Game& game) {
    const GameTools::SoundLibrary& library = *game.soundLibrary;
    const std::int32_t group = library.FindGroup("music");
    // -1 stands for a sound library with no "music" group.
    return group < 0 ? -1.0f : library.groups[static_cast<std::size_t>(group)]->volume;
}

std::vector<std::string> DemoGameFixture::ProfileFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".upf") {
            const std::string stem = entry.path().stem().string();
            // "player_3.upf" gives "player"; a stem with no "_" is kept whole, since find returns
            // npos.
            names.push_back(stem.substr(0, stem.find('_')));
        }
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring DemoGameFixture::CurrentProfile(TheGame::Game& game) {
    const GameFramework::ProfileBase* current = game.profileManager->GetCurrentProfile();
    return current ? current->GetName() : L"(none)";
}

std::pair<int, int> DemoGameFixture::ToPixel(float x, float y) {
    // Flips y and truncates both: in a 600-high window GUI (10.7, 0) is pixel (10, 599).
    return {static_cast<int>(x), static_cast<int>(Halvorn::Window::Instance()->height) - 1 - static_cast<int>(y)};
}

std::pair<int, int> DemoGameFixture::CentreOf(const Halvorn::GUIWindow& window) {
    const Halvorn::Vector2 at = window.GetAbsolutePosition();
    // The window's absolute position is its corner, so half its size is added before converting.
    return ToPixel(at.x + window.size.x * 0.5f, at.y + window.size.y * 0.5f);
}

void DemoGameFixture::Move(std::pair<int, int> pixel) {
    // Each call queues one frame of input; the handle is looked up when the entry runs, not when
    // it is queued.
    m_hands.push_back([this, pixel] { PushMotion(WindowHandle(), pixel.first, pixel.second); });
}

void DemoGameFixture::Button(bool down) {
    m_hands.push_back([this, down] { PushButton(WindowHandle(), SDL_BUTTON_LEFT, down); });
}

void DemoGameFixture::ClickAt(std::pair<int, int> pixel) {
    // A quick click where the pointer has just gone: the display server hands the pointer's way
    // there, the press and the release over in one batch.
    m_hands.push_back([this, pixel] {
        PushStroke(WindowHandle(), pixel.first, pixel.second);
        PushButton(WindowHandle(), SDL_BUTTON_LEFT, true);
        PushButton(WindowHandle(), SDL_BUTTON_LEFT, false);
    });
}

void DemoGameFixture::Key(SDL_Keycode key, SDL_Scancode position, const char* text) {
    // The text is copied because callers such as Type pass a temporary's c_str, which is gone by
    // the time the entry runs.
    m_hands.push_back([this, key, position, text = std::string(text ? text : "")] {
        PushKey(WindowHandle(), key, position, true);
        if (!text.empty()) PushText(WindowHandle(), text.c_str());
    });
    // The release is a separate entry, so the key is held down for one frame.
    m_hands.push_back([this, key, position] { PushKey(WindowHandle(), key, position, false); });
}

void DemoGameFixture::Type(const std::string& text) {
    for (char c : text) {
        // Letters map to SDL keys by their offset from 'a', whatever their case: 'B' gives 1,
        // SDLK_b; the text keeps the original case.
        const int letter = std::tolower(static_cast<unsigned char>(c)) - 'a';
        Key(SDLK_a + letter, static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter), std::string(1, c).c_str());
    }
}

void DemoGameFixture::Wait(int frames) {
    // Empty entries use up frames, and RunSteps checks no step until they are gone.
    for (int i = 0; i < frames; ++i) m_hands.push_back([] {});
}

void DemoGameFixture::AddFrameHook(TheGame::Game& game, std::function<void()> update) {
    game.handlers.push_back(std::make_unique<FrameHook>(std::move(update)));
}

void DemoGameFixture::ParkBetweenRuns() {
    // The engine is parked and leftover SDL events dropped before the counters are reset, so a
    // second run starts with no input from the first.
    EngineObjectTest::ParkEngine();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    m_step = 0;
    m_hands.clear();
}

int DemoGameFixture::PlaySteps(const std::filesystem::path& root, std::vector<Waypoint>& steps, TheGame::Game*& game,
                               std::function<void(TheGame::Game&)> beforeEnd, int maxFrames) {
    DemoLoader loader(
        TestSupport::W(root), clockNs,
        [&](TheGame::Game& running, int) {
            // The pointer is refreshed every frame, so steps' lambdas can read the running game
            // through it.
            game = &running;
            RunSteps(steps);
        },
        maxFrames);
    loader.beforeEnd = std::move(beforeEnd);
    const bool ran = loader.RunGuarded();
    EXPECT_TRUE(ran);
    // A shortfall reports the name of the step still waiting.
    EXPECT_EQ(m_step, steps.size()) << "waiting for: " << WaitingFor(steps);
    // ExitCode is only asked for after a run that succeeded.
    return ran ? loader.ExitCode() : -1;
}

void DemoGameFixture::RunSteps(std::vector<Waypoint>& steps) {
    if (!m_hands.empty()) {
        // At most one input entry is played per frame, and while any remain, no step is checked.
        m_hands.front()();
        m_hands.pop_front();
        return;
    }
    if (m_step < steps.size() && steps[m_step].ready()) {
        SCOPED_TRACE(steps[m_step].name);
        // The step counter moves on after act, so input act queues is played from the next frame
        // before the following step is checked.
        steps[m_step].act();
        ++m_step;
    }
}

std::string DemoGameFixture::WaitingFor(const std::vector<Waypoint>& steps) const {
    return m_step < steps.size() ? steps[m_step].name : std::string("nothing");
}

std::filesystem::path DemoGameFixture::SkipMenusRoot() {
    const std::filesystem::path root = m_dir / "demo";
    std::filesystem::create_directories(root);
    for (const char* folder : {"data", "logos"})
        std::filesystem::copy(DemoRoot() / folder, root / folder, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root / "data/ui");  // loose beside the packs
    // The file holds "1", which skip_menus.txt needs to start in the main menu.
    std::ofstream(root / "data/ui/skip_menus.txt") << "1\n";
    return root;
}

std::string DemoGameFixture::LogText() {
    // The log lies in the save folder under a fixed file name.
    const std::string text = TestSupport::TempDir::Read(SaveFolder() + "/Quennowen Vorsaline CE.html");
    EXPECT_FALSE(text.empty()) << "the game wrote no log";
    return text;
}

std::string DemoGameFixture::ErrorLines() {
    const std::string text = LogText();
    const std::wstring colour = Halvorn::MessageManager::ColorToHtml(1.0f, 0.0f, 0.0f);
    // The red HTML colour marks the lines that ErrorLines collects.
    const std::string red = "<FONT color=\"" + std::string(colour.begin(), colour.end()) + "\">";
    std::string errors;
    for (std::size_t at = text.find(red); at != std::string::npos; at = text.find(red, at + 1))
        errors += text.substr(at, text.find("</FONT>", at) - at) + "\n";
    return errors;
}

}  // namespace DemoGame
