// The screensaver's callbacks, application object and window in this process: the timer's frames
// and the scene they play, the keys that restart it, the video-mode hand-over, the debug reports,
// the window's place over the displays and the input it hands to the saver's window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/engine/Engine.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/window/Win32Message.h"
#include "scenetools/player/ScenePlayer.h"
#include "screensaver/Game.h"
#include "screensaver/GameData.h"
#include "screensaver/GameLoader.h"
#include "screensaver/GameLogic.h"
#include "screensaver/ScreenSaverCallbacks.h"
#include "screensaver/ScreenSaverWindow.h"
#include "tests/screensaver/ScreenSaverData.h"
#include "tests/screensaver/ScreenSaverFixture.h"
#include "tests/support/TempDir.h"

namespace ScreenSaverTest {
namespace {

using Halvorn::Config;

class ScreenSaverCallbacks : public ScreenSaverFixture {
protected:
    const SceneTools::ScenePlayer& Player() const { return *TheGame().logic->player; }

    // Frames with LCTRL held and the key pressed in the first of them.
    void ControlKey(SDL_Keycode key, SDL_Scancode position) {
        PushKey(EngineHandle(), SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
        PushKey(EngineHandle(), key, position, true, KMOD_LCTRL);
        Tick();
        PushKey(EngineHandle(), key, position, false, KMOD_LCTRL);
        PushKey(EngineHandle(), SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
    }

    static int Count(const std::vector<std::wstring>& lines, const std::wstring& start) {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(start, 0) == 0; }));
    }
};

TEST_F(ScreenSaverCallbacks, TimerAndDestroyOutsideTheGameDoNothing) {
    // No WM_CREATE yet: no loader, no timer.
    EXPECT_EQ(ScreenSaverProc(nullptr, WM_TIMER, 1, 0), 0);
    EXPECT_EQ(ScreenSaverProc(nullptr, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(ScenePlayer::CurrentLoader(), nullptr);
    EXPECT_TRUE(m_ends.empty());
    MSG quit{};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(ScreenSaverCallbacks, TenTimerTicksPlayTheSceneAndDestroyEndsWithZero) {
    Start();
    EXPECT_NE(ScenePlayer::ScreenSaverTimer(), 0u);
    // Nothing runs before the first tick.
    EXPECT_EQ(TheGame().logic, nullptr);
    for (int i = 0; i < 10; ++i) Tick();
    ASSERT_NE(TheGame().logic, nullptr);
    EXPECT_EQ(Player().GetVariable("_updates"), "10");
    EXPECT_EQ(Player().GetVariable("_fired"), "1");

    // The back buffer has the engine window's size and shows the frame last presented: the layer in
    // the pack picture's colour over the lower-left quarter of the GUI (whose y grows upward), the
    // cleared black beside and above it.
    auto& renderSystem = static_cast<Halvorn::RenderSystem_D3D8&>(*Halvorn::RenderSystem::Instance());
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    ASSERT_EQ(D3D8GetDiagnostics(renderSystem.device.get())->ReadBackBuffer(pixels, width, height), D3D_OK);
    ASSERT_EQ(width, static_cast<UINT>(kWidth));
    ASSERT_EQ(height, static_cast<UINT>(kHeight));
    constexpr D3DCOLOR kLayer = 0xFF000000u | (D3DCOLOR{kLayerRed} << 16) | (D3DCOLOR{kLayerGreen} << 8) | kLayerBlue;
    constexpr D3DCOLOR kBlack = 0xFF000000u;
    struct Probe {
        const char* where;
        int x, y;  // from the top-left corner, as the back buffer's rows run
        D3DCOLOR expected;
    };
    const std::vector<Probe> probes = {
        {"inside the layer", kWidth / 4, kHeight * 3 / 4, kLayer},
        {"the layer's lower-left corner", 1, kHeight - 2, kLayer},
        {"above the layer", kWidth / 4, kHeight / 4, kBlack},
        {"right of the layer", kWidth * 3 / 4, kHeight * 3 / 4, kBlack},
        {"the far corner", kWidth - 2, 1, kBlack},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixels[static_cast<std::size_t>(p.y) * width + static_cast<std::size_t>(p.x)], p.expected) << p.where;

    // The library's window going: WM_DESTROY (the window itself stays, for the fixture's teardown).
    SendMessageW(m_saver, WM_DESTROY, 0, 0);
    EXPECT_EQ(m_ends, std::vector<int>{0});
    EXPECT_EQ(ScenePlayer::CurrentLoader(), nullptr);
    EXPECT_EQ(ScenePlayer::ScreenSaverTimer(), 0u);
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    // The game is gone: a late timer message does nothing.
    EXPECT_EQ(ScreenSaverProc(m_saver, WM_TIMER, 1, 0), 0);
    EXPECT_EQ(m_ends, std::vector<int>{0});
    // The engine wrote its ".ini" file where the user's configuration lives.
    EXPECT_FALSE(TestSupport::TempDir::Read(m_dir / "config/halvorn/ScreenSaver.ini").empty());
}

TEST_F(ScreenSaverCallbacks, AnExecutedExitClosesTheSaverWindowAsInputWould) {
    m_parkOnEnd = true;
    Start();
    Tick();
    Config::Instance()->ExecuteLine("exit");
    Tick();
    EXPECT_EQ(m_ends, std::vector<int>{0});
    EXPECT_FALSE(IsWindow(m_saver));
    EXPECT_EQ(ScenePlayer::CurrentLoader(), nullptr);
}

TEST_F(ScreenSaverCallbacks, ControlRRestartsTheSceneAndControlORecreatesItInTheSameCall) {
    Start();
    for (int i = 0; i < 3; ++i) Tick();
    ASSERT_EQ(Player().GetVariable("_updates"), "3");

    struct Case {
        SDL_Keycode key;
        SDL_Scancode position;
    };
    for (const Case c : {Case{SDLK_r, SDL_SCANCODE_R}, Case{SDLK_o, SDL_SCANCODE_O}}) {
        SCOPED_TRACE(static_cast<char>(c.key));
        const ScenePlayer::GameLogic* before = TheGame().logic.get();
        ControlKey(c.key, c.position);
        ASSERT_NE(TheGame().logic, nullptr);
        EXPECT_NE(TheGame().logic.get(), before);
        EXPECT_EQ(TheGame().logic->sceneFile, ScenePlayer::Game::kSceneFile);
        // The script started over: one update so far, and its timer runs out in the next frame.
        EXPECT_EQ(Player().GetVariable("_updates"), "1");
        EXPECT_EQ(Player().GetVariable("_fired"), "");
        Tick();
        EXPECT_EQ(Player().GetVariable("_updates"), "2");
        EXPECT_EQ(Player().GetVariable("_fired"), "1");
    }
}

TEST_F(ScreenSaverCallbacks, ControlRInTheFirstFrameStartsThePendingSceneAsUsual) {
    Start();
    // No scene runs yet: the key has no scene to restart, and the frame starts the pending one.
    ControlKey(SDLK_r, SDL_SCANCODE_R);
    EXPECT_TRUE(m_ends.empty());
    ASSERT_NE(TheGame().logic, nullptr);
    EXPECT_EQ(TheGame().logic->sceneFile, ScenePlayer::Game::kSceneFile);
    EXPECT_EQ(TheGame().currentSceneFile, ScenePlayer::Game::kSceneFile);
    EXPECT_EQ(Player().GetVariable("_updates"), "1");
}

TEST_F(ScreenSaverCallbacks, AWindowModeChangeAppliesTheVideoModeTwoFramesLater) {
    Start();
    Tick();
    Config& config = *Config::Instance();
    config.SetCommandIdle("v_window_change_mode", false);
    Tick();
    EXPECT_FALSE(config.IsCommandIdle("v_window_change_mode"));
    EXPECT_TRUE(config.IsCommandIdle("g_update_video_mode"));
    Tick();
    EXPECT_TRUE(config.IsCommandIdle("v_window_change_mode"));
    EXPECT_FALSE(config.IsCommandIdle("g_update_video_mode"));
    Tick();
    EXPECT_TRUE(config.IsCommandIdle("g_update_video_mode"));
    EXPECT_FALSE(Halvorn::RenderSystem::Instance()->resetRequired);
}

TEST_F(ScreenSaverCallbacks, EachDebugCommandReportsOnceAndIsIdleAgain) {
    Start();
    Tick();
    struct Case {
        const char* command;
        std::vector<std::wstring> starts;
    };
    const std::vector<Case> cases = {
        {"d_get_used_video_memory_size", {L"Video Memory Used: "}},
        {"d_get_manages_occupation", {L"Shader count: ", L"Textures count: ", L"Models count: ", L"Sounds count: "}},
        {"d_get_loaded_textures", {L"Texture 00000: "}},
    };
    Config& config = *Config::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        config.SetCommandIdle(c.command, false);
        Tick();
        EXPECT_TRUE(config.IsCommandIdle(c.command));
        // The report waits in the log's queue until the next frame's engine update.
        const std::vector<std::wstring> lines = LogLines();
        for (const std::wstring& start : c.starts) EXPECT_EQ(Count(lines, start), 1) << start;
        Tick();
        for (const std::wstring& start : c.starts) EXPECT_EQ(Count(LogLines(), start), 0) << start;
    }
}

TEST_F(ScreenSaverCallbacks, TheWindowCoversThePrimaryDisplayBesideOneToItsLeft) {
    // The primary display lies right of a 1280-pixel display; the saver window covers both.
    Start({RECT{1280, 0, 1280 + kWidth, kHeight}, RECT{0, 0, 1280, kHeight}}, RECT{0, 0, 1280 + kWidth, kHeight});
    const auto& window = *static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance());
    EXPECT_EQ(window.parentWindow, m_saver);
    EXPECT_EQ(window.width, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(window.height, static_cast<std::uint32_t>(kHeight));
    RECT placed{};
    GetWindowRect(window.handle, &placed);
    EXPECT_EQ(placed.left, 1280);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right - placed.left, kWidth);
    EXPECT_EQ(placed.bottom - placed.top, kHeight);
    EXPECT_EQ(ScenePlayer::MonitorList().size(), 2u);

    // A preview fills the saver's window and asks for no displays.
    ScenePlayer::PlaceScreenSaverWindow(*static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance()), true);
    EXPECT_TRUE(ScenePlayer::MonitorList().empty());
    GetWindowRect(window.handle, &placed);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.right - placed.left, std::min<LONG>(1280 + kWidth, static_cast<LONG>(window.desktopWidth)));
}

TEST(ScreenSaverPlacement, FollowsTheDisplaysAroundThePrimary) {
    struct Case {
        const char* name;
        RECT saver;
        LONG desktopWidth;
        LONG desktopHeight;
        bool preview;
        std::vector<RECT> monitors;
        ScenePlayer::WindowPlacement expected;
    };
    const std::vector<Case> cases = {
        {"second display to the left",
         RECT{-1280, 0, 1920, 1080},
         1920,
         1080,
         false,
         {RECT{0, 0, 1920, 1080}, RECT{-1280, 0, 0, 1024}},
         {1280, 0, 1920, 1080}},
        {"second display above",
         RECT{0, -768, 1920, 1080},
         1920,
         1080,
         false,
         {RECT{0, 0, 1920, 1080}, RECT{0, -768, 1024, 0}},
         {0, 768, 1920, 1080}},
        // Without a display at 0, 0 the size stays the saver's cut to the desktop.
        {"no display at the origin",
         RECT{0, 0, 3000, 900},
         1600,
         1200,
         false,
         {RECT{-100, 10, 1500, 910}, RECT{1500, 0, 3000, 900}},
         {100, 0, 1600, 900}},
        // A preview fills its window, whatever the displays.
        {"preview", RECT{0, 0, 152, 112}, 1920, 1080, true, {RECT{-1280, 0, 0, 1024}}, {0, 0, 152, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScenePlayer::WindowPlacement placed =
            ScenePlayer::PlaceInSaverWindow(c.saver, c.desktopWidth, c.desktopHeight, c.preview, c.monitors);
        EXPECT_EQ(placed.x, c.expected.x);
        EXPECT_EQ(placed.y, c.expected.y);
        EXPECT_EQ(placed.width, c.expected.width);
        EXPECT_EQ(placed.height, c.expected.height);
    }
}

// The engine's own procedure, as the recorder sees it.
LRESULT RecordingChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_MOUSEMOVE)
        ScreenSaverFixture::Received().push_back("engine " + std::to_string(message));
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ScreenSaverCallbacks, InputReachesTheSaverWindowBeforeTheEngine) {
    Start();
    Tick();
    auto& window = *static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance());

    // A key on the engine's window: the saver's procedure has it while the engine has not yet.
    window.keyMessageSeen = false;
    Received().clear();
    SendMessageW(EngineHandle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(Received(), std::vector<std::string>{"saver " + std::to_string(WM_KEYDOWN)});
    EXPECT_TRUE(window.keyMessageSeen);

    // The order, recorded on both sides, for a mouse move arriving through the display server.
    WNDCLASSW childClass{};
    childClass.lpfnWndProc = &RecordingChildProc;
    childClass.hInstance = GetModuleHandleW(nullptr);
    childClass.lpszClassName = L"Test engine window";
    ASSERT_NE(RegisterClassW(&childClass), 0);
    HWND child = CreateWindowExW(0, L"Test engine window", L"", WS_CHILD | WS_VISIBLE, 0, 0, 64, 48, m_saver, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    ScenePlayer::ForwardInputToParent(child);
    window.keyMessageSeen = false;
    Received().clear();
    PushMotion(child, 10, 10);
    MSG msg{};
    while (PeekMessageW(&msg, child, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) DispatchMessageW(&msg);
    SendMessageW(child, WM_KEYDOWN, 'B', 0);
    const std::string move = std::to_string(WM_MOUSEMOVE);
    const std::string key = std::to_string(WM_KEYDOWN);
    EXPECT_EQ(Received(),
              (std::vector<std::string>{"saver " + move, "engine " + move, "saver " + key, "engine " + key}));
    DestroyWindow(child);
    UnregisterClassW(L"Test engine window", GetModuleHandleW(nullptr));
}

TEST_F(ScreenSaverCallbacks, DeactivationLeavesFocusLostIdle) {
    Start();
    Tick();
    Config& config = *Config::Instance();
    ASSERT_TRUE(config.IsCommandIdle("focus_lost"));
    SendMessageW(EngineHandle(), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    Tick();
    EXPECT_TRUE(config.IsCommandIdle("focus_lost"));
}

}  // namespace
}  // namespace ScreenSaverTest
