// The pointer: Windows' display counter, cursor shapes, the cursor set on WM_SETCURSOR, and the
// pointer's position between screen and client coordinates.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Display.h"
#include "tests/platform/win32/Win32TestWindow.h"

namespace {

using Win32Cursor = Win32Windows;

TEST_F(Win32Cursor, ShowAndHideCallsNestAsAClassicCounter) {
    const int start = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    HWND w = Create();  // SDL's cursor state exists once video runs
    (void)w;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));

    // Bring the counter to 0, then: two hides need two shows before the pointer is back.
    for (int i = start; i < 0; ++i) ShowCursor(TRUE);
    for (int i = start; i > 0; --i) ShowCursor(FALSE);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(ShowCursor(FALSE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // A null cursor hides the pointer whatever the counter says.
    HCURSOR arrow = SetCursor(nullptr);
    EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(Win32Cursor, SystemCursorsAreSharedAndProgramResourcesAreMissing) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorW(nullptr, IDC_HAND), arrow);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(101)), nullptr);
    EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);

    HINSTANCE program = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000));
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(101)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadIconW(program, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
}

// The program's own cursors, as it declares them, load from its module alone; each keeps its
// first look and its handle.
TEST_F(Win32Cursor, TheProgramsDeclaredCursorsLoadFromItsOwnModule) {
    constexpr WORD kOwn = 300;
    HINSTANCE program = GetModuleHandleW(nullptr);
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(kOwn)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    Platform::AddProgramCursor(kOwn, IDC_HAND);
    Platform::AddProgramCursor(kOwn, IDC_WAIT);
    Platform::AddProgramCursor(kOwn + 1, MAKEINTRESOURCEW(1));  // no system cursor: nothing declared
    HCURSOR own = LoadCursorW(program, MAKEINTRESOURCEW(kOwn));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(kOwn)), own);
    EXPECT_NE(own, LoadCursorW(nullptr, IDC_HAND)) << "the program's cursor is its own";
    EXPECT_EQ(LoadCursorW(program, MAKEINTRESOURCEW(kOwn + 1)), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(kOwn)), nullptr) << "not a system cursor";
    HINSTANCE other = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000));
    EXPECT_EQ(LoadCursorW(other, MAKEINTRESOURCEW(kOwn)), nullptr);
}

// Moving the pointer over a window asks its procedure for the cursor; the default sets the class's.
TEST_F(Win32Cursor, PointerMovesOverAWindowAskForTheCursor) {
    HWND w = Create();
    SetCursor(nullptr);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = Id(w);
    e.motion.x = 12;
    e.motion.y = 34;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    const auto asked = Of(w, {WM_SETCURSOR});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(LOWORD(asked[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(asked[0].lParam), WM_MOUSEMOVE);
    EXPECT_EQ(SetCursor(nullptr), LoadCursorW(nullptr, IDC_ARROW));

    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    ASSERT_TRUE(ScreenToClient(w, &p));
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
}

TEST_F(Win32Cursor, PositionsConvertBetweenScreenAndClient) {
    RECT frame{200, 100, 520, 340};
    HWND w = Create(WS_POPUP, 0, frame);  // no frame: the client area is the rectangle
    POINT p{5, 7};
    ASSERT_TRUE(ClientToScreen(w, &p));
    EXPECT_EQ(p.x, 205);
    EXPECT_EQ(p.y, 107);
    ASSERT_TRUE(SetCursorPos(p.x, p.y));
    POINT back{};
    ASSERT_TRUE(GetCursorPos(&back));
    ASSERT_TRUE(ScreenToClient(w, &back));
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 7);

    // Outside the client area the coordinates are not clamped.
    SetCursorPos(150, 90);
    GetCursorPos(&back);
    ScreenToClient(w, &back);
    EXPECT_EQ(back.x, -50);
    EXPECT_EQ(back.y, -10);

    DestroyWindow(w);
    EXPECT_FALSE(ScreenToClient(w, &back));
}

// While the display is in an emulated mode, the window covering its whole screen covers the whole
// display, and the pointer over it is where the picture shows it: the offscreen display's 4:3
// shows a 16:9 mode 1024x576 between bars of 96 rows above and below.
TEST_F(Win32Cursor, AWindowCoveringAnEmulatedModeCoversTheDisplayAndMapsThePointer) {
    ASSERT_TRUE(Platform::SdlInit(SDL_INIT_VIDEO));
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    ASSERT_EQ(display.w, 1024);
    ASSERT_EQ(display.h, 768);
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 1366;
    mode.dmPelsHeight = 768;
    ASSERT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    HWND w = Create(WS_POPUP | WS_VISIBLE, 0, {0, 0, 1366, 768});
    HWND aside = Create(WS_POPUP | WS_VISIBLE, 0, {100, 100, 420, 340});
    const auto sdlRect = [](HWND window) {
        SDL_Rect r{};
        SDL_GetWindowPosition(window->gl.window, &r.x, &r.y);
        SDL_GetWindowSize(window->gl.window, &r.w, &r.h);
        return std::vector<int>{r.x, r.y, r.w, r.h};
    };
    EXPECT_EQ(sdlRect(w), (std::vector<int>{0, 0, 1024, 768}));
    EXPECT_EQ(sdlRect(aside), (std::vector<int>{100, 100, 320, 240}));  // the rest keep their pixels
    RECT client{};
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 1366);
    EXPECT_EQ(client.bottom, 768);

    struct Case {
        int sdlX, sdlY;    // in the SDL window
        int modeX, modeY;  // in the client area
    };
    for (const Case& c : {Case{512, 384, 683, 384}, Case{0, 96, 0, 0}, Case{1023, 671, 1365, 767},
                          Case{512, 10, 683, 0},          // the top bar: the picture's top edge
                          Case{1023, 767, 1365, 767}}) {  // the bottom bar: its bottom edge
        SCOPED_TRACE(std::to_string(c.sdlX) + "," + std::to_string(c.sdlY));
        received.clear();
        // As the display server reports them: in the SDL window's pixels.
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = Id(w);
        e.motion.x = c.sdlX;
        e.motion.y = c.sdlY;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            e = SDL_Event{};
            e.type = type;
            e.button.windowID = Id(w);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = c.sdlX;
            e.button.y = c.sdlY;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        Pump();
        POINT p{};
        ASSERT_TRUE(GetCursorPos(&p));
        ASSERT_TRUE(ScreenToClient(w, &p));
        EXPECT_EQ(p.x, c.modeX);
        EXPECT_EQ(p.y, c.modeY);
        const auto messages = Of(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
        ASSERT_EQ(messages.size(), 3u);
        for (const Received& m : messages) {
            EXPECT_EQ(GET_X_LPARAM(m.lParam), c.modeX) << m.message;
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), c.modeY) << m.message;
        }
    }

    // Back in the desktop's mode the window shows at its own size, and the pointer is as reported.
    ASSERT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(sdlRect(w), (std::vector<int>{0, 0, 1366, 768}));
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = Id(w);
    e.motion.x = 700;
    e.motion.y = 20;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Pump();
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 700);
    EXPECT_EQ(p.y, 20);
}

}  // namespace
