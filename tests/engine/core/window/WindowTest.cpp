// The engine's window over the Win32 stand-in: creation and placement, the full-screen switch, and
// what each system event does to the configuration (commands) and to the input.
#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/engine/core/EngineWindowFixture.h"
#include "tests/support/TestStrings.h"

namespace {

using EngineTest::EngineWindow;
using Halvorn::Window_WinOS;

// Reads the part of the desktop not covered by the taskbar. A failed call is recorded as a test
// failure, but the zeroed RECT is still returned, so the caller's arithmetic carries on with
// zeros.
RECT WorkArea() {
    RECT work{};
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    return work;
}

// SDL returns 0 on success. On failure the current test fails and the mode stays all zero.
SDL_DisplayMode Desktop() {
    SDL_DisplayMode mode{};
    EXPECT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    return mode;
}

// The handle is dereferenced to reach the SDL window in gl.window. Visibility is judged from SDL's
// hidden flag, while the Win32 WS_VISIBLE style is checked separately in the first test.
bool Visible(HWND window) { return !(SDL_GetWindowFlags(window->gl.window) & SDL_WINDOW_HIDDEN); }

using WindowPlacement = EngineWindow;

TEST_F(WindowPlacement, HiddenUntilTheVideoModeThenCentredInTheWorkArea) {
    // The 320 by 240 given at creation is replaced by the 400 by 300 passed to SetVideoMode below.
    // The checks then show that the later size governs placement.
    Window_WinOS& w = Make({.width = 320, .height = 240});
    ASSERT_NE(w.handle, nullptr);
    EXPECT_FALSE(Visible(w.handle));
    EXPECT_FALSE(GetWindowLongW(w.handle, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(w.HasFocus());  // taken at creation, so frames run without a window manager

    w.SetVideoMode(400, 300, false, true);
    EXPECT_TRUE(Visible(w.handle));
    const RECT work = WorkArea();
    const RECT client = ClientOnScreen(w.handle);
    // Centring is worked with integer division. For a work area of 0..1920 by 0..1040, the client
    // left is (1920 - 400) / 2 = 760 and the top is (1040 - 300) / 2 = 370. An odd remainder
    // rounds down.
    EXPECT_EQ(client.left, work.left + (work.right - work.left - 400) / 2);
    EXPECT_EQ(client.top, work.top + (work.bottom - work.top - 300) / 2);
    EXPECT_EQ(client.right - client.left, 400);
    EXPECT_EQ(client.bottom - client.top, 300);
    int width = 0, height = 0;
    SDL_GetWindowSize(w.handle->gl.window, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_FALSE(GetWindowLongW(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLongW(w.handle, GWL_STYLE) & WS_MAXIMIZEBOX, 0);  // no way to maximise it
    EXPECT_EQ(GetForegroundWindow(), w.handle);
    EXPECT_TRUE(w.HasFocus());
    EXPECT_FALSE(w.minimised);
    EXPECT_STREQ(SDL_GetWindowTitle(w.handle->gl.window), "Test");
}

TEST_F(WindowPlacement, AWindowNotCentredKeepsItsClientCornerAtTheGivenPoint) {
    // With centring off, x and y place the client corner, not the outer frame. The caption and
    // border therefore lie above and to the left of (40, 70).
    Window_WinOS& w = Make({.center = false, .x = 40, .y = 70});
    w.SetVideoMode(320, 240, false, false);
    const RECT client = ClientOnScreen(w.handle);
    EXPECT_EQ(client.left, 40);
    EXPECT_EQ(client.top, 70);
}

TEST_F(WindowPlacement, AWindowLargerThanTheWorkAreaOverhangsItEvenly) {
    Window_WinOS& w = Make();
    const RECT work = WorkArea();
    // The window is made 200 wider and 100 taller than the work area. Centring then gives negative
    // offsets of -200 / 2 = -100 and -100 / 2 = -50, so it overhangs each side equally.
    const LONG width = work.right - work.left + 200;
    const LONG height = work.bottom - work.top + 100;
    w.SetVideoMode(width, height, false, false);
    const RECT client = ClientOnScreen(w.handle);
    EXPECT_EQ(client.left, work.left - 100);
    EXPECT_EQ(client.top, work.top - 50);
}

// Full screen is the same window and context, restyled borderless over the whole screen of the
// design's mode, which the display is switched to: the window covers the whole display, whatever
// its size, and keeps the design's client size. Windowed, the desktop's mode comes back.
TEST_F(WindowPlacement, FullScreenSwitchesTheDisplayToTheDesignsModeAndCoversIt) {
    // dmSize must be filled in before EnumDisplaySettingsW reads the current mode. The pair is
    // made of ints so it compares directly with SDL's int desktop width and height.
    const auto currentMode = [] {
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        EXPECT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
        return std::pair{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight)};
    };
    // Both starting states are run, so the switch is checked for a window created windowed and for
    // one created full screen.
    for (const bool startFullScreen : {false, true}) {
        SCOPED_TRACE(startFullScreen);
        Window_WinOS& w = Make({.fullScreen = startFullScreen, .width = 1366, .height = 768});
        const SDL_DisplayMode desktop = Desktop();
        // The GL context pointer is kept to show later that leaving full screen reuses the same
        // context.
        void* const context = w.handle->gl.context;
        *Cfg().GetEngineVariables()->fullScreen = true;
        // With the full-screen variable set, the reported resolution is the design's 1366 by 768.
        // Once the variable is cleared further down, it becomes the desktop's mode again.
        const auto [modeWidth, modeHeight] = w.GetDesktopResolution();
        ASSERT_EQ(modeWidth, 1366u);
        ASSERT_EQ(modeHeight, 768u);

        w.SetVideoMode(modeWidth, modeHeight, true, true);
        // The display itself was switched, not just the window resized.
        EXPECT_EQ(currentMode(), (std::pair{1366, 768}));
        RECT outer{};
        GetWindowRect(w.handle, &outer);
        const RECT client = ClientOnScreen(w.handle);
        EXPECT_EQ(outer.left, 0);
        EXPECT_EQ(outer.top, 0);
        EXPECT_EQ(client.left, outer.left);
        EXPECT_EQ(client.top, outer.top);
        EXPECT_EQ(client.right, 1366);
        EXPECT_EQ(client.bottom, 768);
        int shownWidth = 0, shownHeight = 0;
        // SDL's size for the window is compared with the desktop mode read before the switch. The
        // Win32 client rectangle checked above is the design's 1366 by 768.
        SDL_GetWindowSize(w.handle->gl.window, &shownWidth, &shownHeight);
        EXPECT_EQ(shownWidth, desktop.w);
        EXPECT_EQ(shownHeight, desktop.h);
        EXPECT_TRUE(GetWindowLongW(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(Visible(w.handle));
        // Full screen is done by restyling the window; SDL's own full-screen flag stays clear.
        EXPECT_FALSE(SDL_GetWindowFlags(w.handle->gl.window) & SDL_WINDOW_FULLSCREEN);
        EXPECT_TRUE(w.fullScreen);

        *Cfg().GetEngineVariables()->fullScreen = false;
        EXPECT_EQ(w.GetDesktopResolution(),
                  (std::pair{static_cast<std::uint32_t>(desktop.w), static_cast<std::uint32_t>(desktop.h)}));
        w.SetVideoMode(320, 240, false, false);
        EXPECT_EQ(currentMode(), (std::pair{desktop.w, desktop.h}));
        const RECT windowed = ClientOnScreen(w.handle);
        EXPECT_EQ(windowed.right - windowed.left, 320);
        SDL_GetWindowSize(w.handle->gl.window, &shownWidth, &shownHeight);
        EXPECT_EQ(shownWidth, 320);
        GetWindowRect(w.handle, &outer);
        EXPECT_LT(outer.top, windowed.top);  // the caption is back
        EXPECT_FALSE(GetWindowLongW(w.handle, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(w.handle->gl.context, context);

        // A window that leaves in full screen gives the desktop its mode back.
        *Cfg().GetEngineVariables()->fullScreen = true;
        // The window is left in full screen and then dropped. The display must still come back to
        // the desktop mode read at the start of the loop.
        w.SetVideoMode(modeWidth, modeHeight, true, false);
        DropWindow();
        EXPECT_EQ(currentMode(), (std::pair{desktop.w, desktop.h}));
    }
}

TEST_F(WindowPlacement, TheUserCanMoveTheWindowButNotResizeIt) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    // Resizing through SDL plus a size-changed event imitates a user drag. After ProcessMessages
    // the client must be back at 320 by 240.
    SDL_SetWindowSize(w.handle->gl.window, 500, 400);
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400);
    w.ProcessMessages();
    RECT client = ClientOnScreen(w.handle);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 240);

    // A move is honoured. The event carries the new client corner, 30 right and 20 down, and the
    // width is unchanged.
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_MOVED, client.left + 30, client.top + 20);
    w.ProcessMessages();
    const RECT moved = ClientOnScreen(w.handle);
    EXPECT_EQ(moved.left, client.left + 30);
    EXPECT_EQ(moved.top, client.top + 20);
    EXPECT_EQ(moved.right - moved.left, 320);
}

TEST_F(WindowPlacement, AnEmbeddedWindowFillsItsParentAndEndsTheProgramWithIt) {
    // A throwaway class with the default procedure is enough to create a host window for
    // embedding.
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = &DefWindowProcW;
    parentClass.lpszClassName = L"Embedding host";
    ASSERT_NE(RegisterClassW(&parentClass), 0);
    // The 300 by 200 given here is the size the embedded window is expected to report as its width
    // and height.
    HWND parent = CreateWindowExW(0, L"Embedding host", L"", WS_CAPTION | WS_SYSMENU, 10, 10, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    {
        // The window is created with full screen requested and a parent. After v_fullscreen 0 it
        // must be windowed, a WS_CHILD of the host, and sized to the host.
        Window_WinOS& w = Make({.fullScreen = true, .parent = parent});
        Cfg().ExecuteLine("v_fullscreen 0");
        EXPECT_FALSE(w.fullScreen);
        EXPECT_EQ(w.width, 300u);
        EXPECT_EQ(w.height, 200u);
        EXPECT_TRUE(GetWindowLongW(w.handle, GWL_STYLE) & WS_CHILD);
        EXPECT_TRUE(Visible(w.handle));
        EXPECT_EQ(GetParent(w.handle), parent);
        // The ancestor list holds just the one host window.
        ASSERT_EQ(w.ancestors.size(), 1u);

        // Mode changes belong to the host.
        const RECT before = ClientOnScreen(w.handle);
        // While embedded, a request for full screen at 100 by 100 changes neither the client
        // rectangle nor the full-screen flag.
        w.SetVideoMode(100, 100, true, true);
        EXPECT_EQ(ClientOnScreen(w.handle).right, before.right);
        EXPECT_FALSE(w.fullScreen);

        // Focus on the host counts as focus for the embedded window.
        SetFocus(parent);
        EXPECT_TRUE(w.HasFocus());
        w.ProcessMessages();
        // Processing messages while the host lives must not run exit. Only after DestroyWindow
        // does the next pass run it.
        EXPECT_FALSE(Executed("exit"));
        DestroyWindow(parent);
        w.ProcessMessages();
        EXPECT_TRUE(Executed("exit"));
    }
    DropWindow();
    EXPECT_TRUE(UnregisterClassW(L"Embedding host", nullptr));
}

// Registering the engine's class name first makes the engine's own registration fail. Make must
// then throw FatalError with exactly this text.
TEST_F(WindowPlacement, AClassThatCannotBeRegisteredIsFatal) {
    WNDCLASSW taken{};
    taken.lpfnWndProc = &DefWindowProcW;
    taken.lpszClassName = L"Halvorn window class";
    ASSERT_NE(RegisterClassW(&taken), 0);
    // The text is compared as a wide string, as thrown by the engine.
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([] { Make(); }), L"Failed to register the window class");
    EXPECT_TRUE(UnregisterClassW(L"Halvorn window class", nullptr));
    // Nothing was left behind: the next window is made.
    EXPECT_NE(Make().handle, nullptr);
}

// A desktop size, with whether it should count as wider or narrower than the design.
struct AspectCase {
    std::uint32_t desktopWidth, desktopHeight;
    bool wider, narrower;
};

// The desktop resolution is fixed here, so the aspect checks do not depend on the display of the
// machine running the tests.
class FixedDesktopWindow : public EngineTest::BareWindow {
public:
    explicit FixedDesktopWindow(std::pair<std::uint32_t, std::uint32_t> desktop) : m_desktop(desktop) {}
    std::pair<std::uint32_t, std::uint32_t> GetDesktopResolution() const override { return m_desktop; }

private:
    std::pair<std::uint32_t, std::uint32_t> m_desktop;
};

// Against a 1024 by 768 design: a tolerance of 0.01 either way.
TEST(WindowAspect, DesktopIsWiderOrNarrowerThanTheDesignBeyondATolerance) {
    // The design aspect is 1024 / 768 = 1.3333. 1343 / 1000 = 1.343 differs by 0.0097, inside
    // 0.01, so it is neither. 1344 / 1000 = 1.344 differs by 0.0107, so it is wider. 1280 / 1024 =
    // 1.25 is narrower, and 1600 / 1200 equals the design.
    const AspectCase cases[] = {
        {1920, 1080, true, false},  {1280, 1024, false, true},  {1024, 768, false, false},
        {1600, 1200, false, false}, {1343, 1000, false, false}, {1344, 1000, true, false},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight);
        const FixedDesktopWindow window({c.desktopWidth, c.desktopHeight});
        EXPECT_FLOAT_EQ(window.GetDesignAspect(), 1024.0f / 768.0f);
        EXPECT_FLOAT_EQ(window.GetDesktopAspect(), static_cast<float>(c.desktopWidth) / c.desktopHeight);
        EXPECT_EQ(window.IsWiderThanDesign(), c.wider);
        EXPECT_EQ(window.IsNarrowerThanDesign(), c.narrower);
    }
    // A window with no desktop override reports 0 by 0.
    const EngineTest::BareWindow bare;
    EXPECT_EQ(bare.GetDesktopResolution(), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
}

using WindowEvents = EngineWindow;

TEST_F(WindowEvents, QuitAndCloseExecuteExitAndKeepTheWindow) {
    struct Case {
        const char* name;
        void (*inject)(HWND);
    };
    // Each injector queues a different kind of quit request. Alt+F4 is two key presses carrying
    // the left Alt modifier.
    const Case cases[] = {
        {"SDL quit",
         [](HWND) {
             SDL_Event quit{};
             quit.type = SDL_QUIT;
             SDL_PushEvent(&quit);
         }},
        {"window close", [](HWND w) { PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE); }},
        {"Alt+F4",
         [](HWND w) {
             PushKey(w, SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
             PushKey(w, SDLK_F4, SDL_SCANCODE_F4, true, KMOD_LALT);
         }},
        {"quit message", [](HWND w) { PostMessageW(w, WM_QUIT, 0, 0); }},
    };
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // exit is set idle again before each case, so Executed reflects only this case's
        // injection.
        Cfg().SetCommandIdle("exit", true);
        c.inject(w.handle);
        w.ProcessMessages();
        EXPECT_TRUE(Executed("exit"));
        // The window must survive. A quit request is routed to the exit command instead of
        // destroying the window.
        EXPECT_TRUE(IsWindow(w.handle));
    }

    // Alt alone and Alt+Space do nothing.
    Cfg().SetCommandIdle("exit", true);
    // The sequence is Alt down, Alt+Space, then Alt up. Neither exit nor a minimise may follow.
    PushKey(w.handle, SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(w.handle, SDLK_SPACE, SDL_SCANCODE_SPACE, true, KMOD_LALT);
    PushKey(w.handle, SDLK_LALT, SDL_SCANCODE_LALT, false);
    w.ProcessMessages();
    EXPECT_FALSE(Executed("exit"));
    EXPECT_FALSE(w.minimised);
}

TEST_F(WindowEvents, FocusLossExecutesFocusLostAndForgetsTheKeys) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    // A keyboard key and a mouse button are both held, so forgetting the keys covers both kinds of
    // input.
    Input().SetKeyState("A", true);
    Input().SetKeyState("MOUSE1", true);
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_FOCUS_LOST);
    w.ProcessMessages();
    EXPECT_TRUE(Executed("focus_lost"));
    EXPECT_FALSE(Input().IsAnyKeyDown());
    EXPECT_FALSE(w.HasFocus());

    // While the engine shuts down the keys stay as they are.
    Cfg().SetCommandIdle("focus_lost", true);
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_FOCUS_GAINED);
    w.ProcessMessages();
    EXPECT_TRUE(w.HasFocus());
    EXPECT_FALSE(Executed("focus_lost"));
    // With closing set, losing focus still runs focus_lost but leaves the held key A down.
    w.closing = true;
    Input().SetKeyState("A", true);
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_FOCUS_LOST);
    w.ProcessMessages();
    EXPECT_TRUE(Executed("focus_lost"));
    EXPECT_TRUE(Input().IsKeyDown("A"));
}

TEST_F(WindowEvents, MinimiseAndRestoreFollowTheSystem) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_MINIMIZED);
    w.ProcessMessages();
    EXPECT_TRUE(w.minimised);
    EXPECT_FALSE(Executed("focus_lost"));  // deactivated as minimised, not by another window
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_RESTORED);
    w.ProcessMessages();
    EXPECT_FALSE(w.minimised);

    // Minimise sets the flag at once. The WS_MINIMIZE style appears only after ProcessMessages.
    w.Minimise();
    EXPECT_TRUE(w.minimised);
    w.ProcessMessages();
    EXPECT_TRUE(GetWindowLongW(w.handle, GWL_STYLE) & WS_MINIMIZE);
    w.Restore();
    w.ProcessMessages();
    EXPECT_FALSE(w.minimised);
    EXPECT_FALSE(GetWindowLongW(w.handle, GWL_STYLE) & WS_MINIMIZE);
    EXPECT_TRUE(w.HasFocus());
}

// A second instance of the game asks the running one to come back.
TEST_F(WindowEvents, TheRestoreMessageBringsAMinimisedWindowBackWithTheFocus) {
    // RegisterWindowMessageW returns the same id for the same name in every process. That is how
    // another instance can address this window through a broadcast.
    const UINT restore = RegisterWindowMessageW(L"testgameRestore");
    Window_WinOS& w = Make({.restoreMessage = restore});
    w.SetVideoMode(320, 240, false, true);
    // ShowWindow sends its messages synchronously, so minimised is already set before any
    // ProcessMessages call.
    ShowWindow(w.handle, SW_MINIMIZE);
    ASSERT_TRUE(w.minimised);
    ASSERT_FALSE(w.HasFocus());
    // HWND_BROADCAST posts to every top-level window, including this one.
    PostMessageW(HWND_BROADCAST, restore, 0, 0);
    w.ProcessMessages();
    EXPECT_FALSE(w.minimised);
    EXPECT_EQ(GetForegroundWindow(), w.handle);
    EXPECT_TRUE(w.HasFocus());
}

TEST_F(WindowEvents, AMaximiseRequestGoesFullScreenThroughTheConfiguration) {
    struct Case {
        const char* name;
        void (*inject)(HWND);
        bool fullScreen;
    };
    // Only SC_MAXIMIZE and the window manager's maximised event turn full screen on. The caption
    // double-click code and SC_SIZE leave everything unchanged.
    const Case cases[] = {
        {"maximise command", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, true},
        {"window manager maximised", [](HWND w) { PushWindowEvent(w, SDL_WINDOWEVENT_MAXIMIZED); }, true},
        {"caption double click", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE + 2, 0); }, false},
        {"size command", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_SIZE, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window_WinOS& w = Make();
        w.SetVideoMode(320, 240, false, true);
        c.inject(w.handle);
        w.ProcessMessages();
        // A maximise only sets the variable, saves it and runs v_window_change_mode. The window
        // itself stays windowed until SetVideoMode is called.
        EXPECT_EQ(FullScreenVariable(), c.fullScreen);
        EXPECT_EQ(SavedFullScreen(true), c.fullScreen);
        EXPECT_EQ(Executed("v_window_change_mode"), c.fullScreen);
        EXPECT_FALSE(w.fullScreen);  // the game framework switches, through SetVideoMode
        // Each case's state is reset before the next: variable off, command idle, saved file
        // forgotten, and the window dropped so the next Make starts fresh.
        Cfg().ExecuteLine("v_fullscreen 0");
        Cfg().SetCommandIdle("v_window_change_mode", true);
        ForgetSavedIni();
        DropWindow();
    }
}

// The window manager maximises on its own; the game goes full screen instead and must still be
// able to come back to a window.
TEST_F(WindowEvents, AfterTheWindowManagerMaximisedItTheGameCanBeWindowedAgain) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    PushWindowEvent(w.handle, SDL_WINDOWEVENT_MAXIMIZED);
    w.ProcessMessages();
    ASSERT_TRUE(FullScreenVariable());
    // The window is not left in the maximised style that the window manager asked for.
    EXPECT_FALSE(GetWindowLongW(w.handle, GWL_STYLE) & WS_MAXIMIZE);

    // The game framework switches to full screen; later the player goes back to a window.
    Cfg().SetCommandIdle("v_window_change_mode", true);
    const auto [dw, dh] = w.GetDesktopResolution();
    w.SetVideoMode(dw, dh, true, true);
    Cfg().ExecuteLine("v_fullscreen 0");
    w.SetVideoMode(320, 240, false, true);
    w.ProcessMessages();
    EXPECT_FALSE(FullScreenVariable());
    // Going back to a window after the earlier maximise must not request full screen again.
    EXPECT_FALSE(Executed("v_window_change_mode"));
    const RECT client = ClientOnScreen(w.handle);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 240);
}

// In full screen, the restore command on the shown window (a window manager leaving its full
// screen) goes back to a window, saved as Alt+Enter saves it; the restore message of a second start,
// or a restore from minimised, keeps full screen.
TEST_F(WindowEvents, RestoringAShownFullScreenWindowGoesBackToAWindow) {
    const UINT restore = RegisterWindowMessageW(L"testgameRestore");
    struct Case {
        const char* name;
        bool minimise;
        bool restoreMessage;
        bool windowed;
    };
    const Case cases[] = {
        {"restore command while shown", false, false, true},
        {"restore message while shown", false, true, false},
        {"restore command while minimised", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window_WinOS& w = Make({.restoreMessage = restore});
        Cfg().ExecuteLine("v_fullscreen 1");
        const auto [dw, dh] = w.GetDesktopResolution();
        w.SetVideoMode(dw, dh, true, true);
        if (c.minimise) {
            ShowWindow(w.handle, SW_MINIMIZE);
            ASSERT_TRUE(w.minimised);
        }
        // The saved file is forgotten just before the restore, so SavedFullScreen reports only
        // what the restore wrote.
        ForgetSavedIni();
        if (c.restoreMessage)
            PostMessageW(HWND_BROADCAST, restore, 0, 0);
        else
            PostMessageW(w.handle, WM_SYSCOMMAND, SC_RESTORE, 0);
        w.ProcessMessages();
        // Only a restore command on a shown window goes windowed and saves that. The broadcast
        // restore message and a restore from minimised keep full screen and save nothing.
        EXPECT_EQ(FullScreenVariable(), !c.windowed);
        EXPECT_EQ(SavedFullScreen(false), c.windowed);
        EXPECT_EQ(Executed("v_window_change_mode"), c.windowed);
        EXPECT_FALSE(w.minimised);
        Cfg().ExecuteLine("v_fullscreen 0");
        Cfg().SetCommandIdle("v_window_change_mode", true);
        ForgetSavedIni();
        DropWindow();
    }
}

TEST_F(WindowEvents, WindowsKeyAndTabLeaveFullScreenUntilTheSecondFocusGain) {
    Window_WinOS& w = Make({.fullScreen = true});
    const auto [dw, dh] = w.GetDesktopResolution();
    w.SetVideoMode(dw, dh, true, true);
    // Windows key plus Tab turns the variable off, saves windowed, runs the mode change and marks
    // a pending return to full screen.
    PushKey(w.handle, SDLK_LGUI, SDL_SCANCODE_LGUI, true, KMOD_LGUI);
    PushKey(w.handle, SDLK_TAB, SDL_SCANCODE_TAB, true, KMOD_LGUI);
    w.ProcessMessages();
    EXPECT_FALSE(FullScreenVariable());
    EXPECT_TRUE(SavedFullScreen(false));
    EXPECT_TRUE(Executed("v_window_change_mode"));
    EXPECT_TRUE(w.returnToFullScreenPending);
    Cfg().SetCommandIdle("v_window_change_mode", true);

    // The game framework makes the window windowed; then the user comes back twice.
    w.SetVideoMode(320, 240, false, false);
    // Each pass is a focus loss followed by a gain. On the first gain nothing changes. On the
    // second, the variable, the saved value and the command all turn on, and the pending flag
    // clears.
    for (int gain = 1; gain <= 2; ++gain) {
        PushWindowEvent(w.handle, SDL_WINDOWEVENT_FOCUS_LOST);
        w.ProcessMessages();
        PushWindowEvent(w.handle, SDL_WINDOWEVENT_FOCUS_GAINED);
        w.ProcessMessages();
        EXPECT_EQ(FullScreenVariable(), gain == 2) << gain;
        EXPECT_EQ(SavedFullScreen(true), gain == 2) << gain;
        EXPECT_EQ(Executed("v_window_change_mode"), gain == 2) << gain;
    }
    EXPECT_FALSE(w.returnToFullScreenPending);
}

// Another program taking the foreground gets a full-screen game out of its way in the next frame.
TEST_F(WindowEvents, FullScreenMinimisesWhenAnotherProgramTakesTheForeground) {
    // Both modes are run. Only full screen minimises on losing focus: the flag is set at once, and
    // the style follows on the next ProcessMessages.
    for (const bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen);
        Window_WinOS& w = Make({.fullScreen = fullScreen});
        w.SetVideoMode(320, 240, fullScreen, true);
        PushWindowEvent(w.handle, SDL_WINDOWEVENT_FOCUS_LOST);
        w.ProcessMessages();
        EXPECT_EQ(w.minimised, fullScreen);
        w.ProcessMessages();
        EXPECT_EQ(static_cast<bool>(GetWindowLongW(w.handle, GWL_STYLE) & WS_MINIMIZE), fullScreen);
        DropWindow();
    }
}

TEST_F(WindowEvents, PowerBroadcastsSetAndClearSuspended) {
    Window_WinOS& w = Make();
    // SendMessageW calls the window procedure directly, skipping the queue. A suspend sets the
    // flag and the handler answers TRUE.
    EXPECT_EQ(SendMessageW(w.handle, WM_POWERBROADCAST, PBT_APMSUSPEND, 0), TRUE);
    EXPECT_TRUE(w.suspended);
    for (const WPARAM resume : {PBT_APMRESUMECRITICAL, PBT_APMRESUMESUSPEND, PBT_APMRESUMEAUTOMATIC}) {
        // The flag is set again before each resume code, so each one is shown to clear it on its
        // own.
        w.suspended = true;
        EXPECT_EQ(SendMessageW(w.handle, WM_POWERBROADCAST, resume, 0), TRUE);
        EXPECT_FALSE(w.suspended) << resume;
    }
    // Nothing on Linux sends them: frames never see a suspend.
    w.ProcessMessages();
    EXPECT_FALSE(w.suspended);
}

TEST_F(WindowEvents, ACursorMissingFromTheProgramKeepsTheArrowAndIsReportedOnce) {
    // A fresh message manager is installed so only the log lines of this test are counted.
    Halvorn::MessageManager* log =
        Halvorn::MessageManager::Instance(new Halvorn::MessageManager(L"Test", L"", L"", false, false));
    Window_WinOS& w = Make();
    // Only the log messages that mention SetCursor are collected.
    auto cursorLines = [log] {
        std::vector<const Halvorn::LogMessage*> lines;
        for (const Halvorn::LogMessage* message : log->GetMessages())
            if (message->text.find(L"SetCursor") != std::wstring::npos) lines.push_back(message);
        return lines;
    };
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_EQ(w.cursor, arrow);
    w.SetCursor(101);
    // The same missing id is requested twice. One entry in cursors and one log line show the
    // repeat adds nothing.
    w.SetCursor(101);
    // The pointer stays visible: a null cursor would hide it.
    EXPECT_EQ(w.cursor, arrow);
    // SetCursor returns the previous system cursor, so this checks that the arrow is current.
    EXPECT_EQ(SetCursor(arrow), arrow);
    EXPECT_EQ(w.cursors.size(), 1u);
    ASSERT_EQ(cursorLines().size(), 1u);
    EXPECT_EQ(cursorLines()[0]->text, L"\nWindow_WinOS::SetCursor: cursor 101 is not in the program, the arrow stays!");
    EXPECT_EQ(cursorLines()[0]->kind, Halvorn::MessageManager::KindWarning);
    // A different missing id is reported again, and the arrow still stays.
    w.SetCursor(109);
    EXPECT_EQ(w.cursor, arrow);
    EXPECT_EQ(cursorLines().size(), 2u);
    // The window answers every cursor request itself.
    SetCursor(nullptr);
    // With the system cursor cleared, WM_SETCURSOR over the client area must return TRUE. The
    // following SetCursor then returns w.cursor, showing the window installed it.
    EXPECT_EQ(SendMessageW(w.handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(w.handle), MAKELPARAM(HTCLIENT, 0)), TRUE);
    EXPECT_EQ(SetCursor(arrow), w.cursor);
}

TEST_F(WindowEvents, TheTitleReachesTheWindowAndSurvivesAModeChange) {
    Window_WinOS& w = Make();
    w.SetTitle(L"Spiel \u2014 Gr\u00fc\u00dfe");
    w.SetVideoMode(320, 240, false, false);
    // The literal is split because a hex escape in C++ consumes every hex digit that follows.
    // Without the split, the e would join the \x9f escape.
    EXPECT_STREQ(SDL_GetWindowTitle(w.handle->gl.window),
                 "Spiel \xe2\x80\x94 Gr\xc3\xbc\xc3\x9f"
                 "e");
    EXPECT_EQ(w.title, L"Spiel \u2014 Gr\u00fc\u00dfe");
}

TEST_F(WindowEvents, AWindowedGameWithoutFocusShowsTheSystemCursor) {
    Window_WinOS& w = Make();
    w.SetVideoMode(320, 240, false, true);
    Input().SetCursorVisible(false);
    w.ProcessMessages();
    // ShowCursor(FALSE) returns the new display count. A result of at least -1 means the count was
    // at least 0, so the system cursor was shown. ShowCursor(TRUE) then puts the count back.
    EXPECT_FALSE(Input().cursorVisible);  // focused: the game's own cursor stays
    SetFocus(nullptr);
    w.ProcessMessages();
    EXPECT_TRUE(Input().cursorVisible);
    EXPECT_GE(ShowCursor(FALSE), -1);  // the count was at least 0
    ShowCursor(TRUE);
}

}  // namespace
