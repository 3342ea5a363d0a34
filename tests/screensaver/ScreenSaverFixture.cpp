/*
 * Implements the screensaver fixture. SetUp parks the engine, points XDG_CONFIG_HOME at a
 * temporary folder, writes a program file carrying the tests' pack and turns ending the process
 * into a recorded exit code. Start sets the displays and makes the saver window, whose creation
 * must yield a loader with a game; Tick then drives frames with timer messages. TearDown takes
 * down the game, the engine and the window in that order and restores everything SetUp and Start
 * changed. Received and SoundBackEnds are function statics shared across tests, cleared in SetUp
 * and TearDown.
 */
#include "tests/screensaver/ScreenSaverFixture.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log/MessageManager.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "gametools/script/LuaScript.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/base/Win32ProgramPath.h"
#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32Message.h"
#include "screensaver/Game.h"
#include "screensaver/GameLoader.h"
#include "screensaver/ScreenSaverCallbacks.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"
#include "tests/screensaver/ScreenSaverData.h"
#include "tests/support/TestStrings.h"

namespace ScenePlayer {

// The tests' program has the sound back ends its test gives it, none unless it gives some.
std::vector<Halvorn::SoundSystemBackEnd> ProgramSoundBackEnds() { return ScreenSaverTest::SoundBackEnds(); }

}  // namespace ScenePlayer

namespace ScreenSaverTest {

namespace {

constexpr const wchar_t* kSaverClass = L"Test screen saver";
constexpr const char* kConfigHome = "XDG_CONFIG_HOME";

// Records input messages before passing every message on to ScreenSaverProc; "late" marks a key
// down that the engine's window had already seen.
LRESULT RecordingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
        // A key the engine's window had handled before would have left its mark there.
        const auto* engine = dynamic_cast<const Halvorn::Window_WinOS*>(Halvorn::Window::Instance());
        const bool late = message == WM_KEYDOWN && engine && engine->keyMessageSeen;
        ScreenSaverFixture::Received().push_back("saver " + std::to_string(message) + (late ? " late" : ""));
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

}  // namespace

// Function-local static so the list outlives each test; TearDown empties it.
std::vector<Halvorn::SoundSystemBackEnd>& SoundBackEnds() {
    static std::vector<Halvorn::SoundSystemBackEnd> backEnds;
    return backEnds;
}

// Function-local static so recording procedures can add to it; SetUp empties it.
std::vector<std::string>& ScreenSaverFixture::Received() {
    static std::vector<std::string> received;
    return received;
}

void ScreenSaverFixture::SetUp() {
    EngineObjectTest::ParkEngine();
    Received().clear();
    // Remembers whether the variable was set, so TearDown restores the old value or removes it.
    if (const char* old = std::getenv(kConfigHome)) {
        m_hadConfigHome = true;
        m_oldConfigHome = old;
    }
    setenv(kConfigHome, (m_dir / "config").c_str(), 1);
    // Each test gets a fresh program file with the pack appended, and the program path points at
    // it.
    const std::string program = m_dir.Write("program/screensaver", WithScenePack("stand-in for the program's code"));
    Platform::SetProgramPathForTest(TestSupport::W(program));
    // Ending the process only records the code; with m_parkOnEnd the engine is parked at once.
    ScenePlayer::SetProcessEndForTest([this](int code) {
        m_ends.push_back(code);
        if (m_parkOnEnd) EngineObjectTest::ParkEngine();
    });
}

void ScreenSaverFixture::TearDown() {
    // The game goes as the library's end would take it, then the engine's window and device while
    // the saver's window, their parent, is still there.
    if (m_saver && IsWindow(m_saver)) SendMessageW(m_saver, WM_DESTROY, 0, 0);
    EngineObjectTest::ParkEngine();
    if (m_saver && IsWindow(m_saver)) DestroyWindow(m_saver);
    m_saver = nullptr;
    // Unregistering lets the next test's Start register the class again; otherwise the ASSERT on
    // RegisterClassW there would fail.
    UnregisterClassW(kSaverClass, GetModuleHandleW(nullptr));
    Halvorn::SetSoundSystemBackEnds({});
    SoundBackEnds().clear();
    GameTools::LuaScript::SetSceneScriptBindings(nullptr);
    ScenePlayer::SetProcessEndForTest({});
    Platform::SetProgramPathForTest(L"");
    Platform::SetDisplayBoundsForTest({});
    // Drains leftover window messages and SDL events so none reach the next test.
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (m_hadConfigHome)
        setenv(kConfigHome, m_oldConfigHome.c_str(), 1);
    else
        unsetenv(kConfigHome);
}

void ScreenSaverFixture::Start(std::vector<RECT> displays, RECT area) {
    // The displays are set before the window exists, since its creation is what fills the area
    // with the game.
    Platform::SetDisplayBoundsForTest(std::move(displays));
    WNDCLASSW saverClass{};
    saverClass.lpfnWndProc = &RecordingSaverProc;
    saverClass.hInstance = GetModuleHandleW(nullptr);
    saverClass.lpszClassName = kSaverClass;
    ASSERT_NE(RegisterClassW(&saverClass), 0);
    m_saver = CreateWindowExW(WS_EX_TOPMOST, kSaverClass, L"Screen saver", WS_POPUP | WS_VISIBLE, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(m_saver, nullptr);
    // Creating the window must have made the loader and its game.
    ASSERT_NE(ScenePlayer::CurrentLoader(), nullptr);
    ASSERT_NE(ScenePlayer::CurrentLoader()->game, nullptr);
}

// The timer's id as wParam makes the procedure treat it as the library's own timer.
void ScreenSaverFixture::Tick() { SendMessageW(m_saver, WM_TIMER, ScenePlayer::ScreenSaverTimer(), 0); }

ScenePlayer::Game& ScreenSaverFixture::TheGame() const { return *ScenePlayer::CurrentLoader()->game; }

// Expects the engine's window to be a Window_WinOS, as it is once Start has run.
HWND ScreenSaverFixture::EngineHandle() const {
    return static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance())->handle;
}

// Copies the texts of the messages still queued in the log.
std::vector<std::wstring> ScreenSaverFixture::LogLines() {
    std::vector<std::wstring> lines;
    for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
        lines.push_back(message->text);
    return lines;
}

}  // namespace ScreenSaverTest
