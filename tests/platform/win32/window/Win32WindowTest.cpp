// Windows over SDL: classes, creation, the frame arithmetic, placement and the full-screen switch,
// showing, minimising, activation and focus, the default procedure and destruction.
#include <SDL.h>

#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32EventPump.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "tests/platform/win32/Win32TestWindow.h"

namespace {

using Win32Window = Win32Windows;

// Builds the client area in screen coordinates from two calls: GetClientRect gives its size with
// the origin at 0,0, and ClientToScreen moves that origin to the screen. For example, a 320×240
// client whose origin sits at (200,150) gives {200,150,520,390}.
RECT ClientOnScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Registering this name can only fail with ERROR_CLASS_ALREADY_EXISTS if a class already
// registered under some casing of it counts as the same name.
TEST_F(Win32Window, ClassNamesAreUniqueWithoutRegardToCase) {
    WNDCLASSW c{};
    c.lpfnWndProc = &Procedure;
    c.lpszClassName = L"TEST WINDOW CLASS";
    // RegisterClassW returns an atom, with zero meaning failure and the reason left in
    // GetLastError.
    EXPECT_EQ(RegisterClassW(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // While a window of the class exists, unregistering the class is refused with
    // ERROR_CLASS_HAS_WINDOWS.
    HWND w = Create();
    EXPECT_FALSE(UnregisterClassW(kClass, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);

    // Creating a window from a class that was never registered returns null.
    EXPECT_EQ(CreateWindowExW(0, L"No such class", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// The frame starts as a 640×480 client at (100,50), since 740−100 and 530−50. AdjustWindowRectEx
// grows it to the outer size, so the WM_SIZE below must report 640×480 however thick the frame is.
TEST_F(Win32Window, CreationSendsCreateThenSizeAndLeavesTheWindowHidden) {
    RECT frame{100, 50, 740, 530};
    ASSERT_TRUE(AdjustWindowRectEx(&frame, kWindowed, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
    HWND w = Create(kWindowed, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, frame);
    ASSERT_NE(w, nullptr);

    // WM_CREATE must come first. At least two messages are needed so that a WM_SIZE can follow it.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_CREATE);
    // Exactly one WM_SIZE is expected. Its lParam packs the client width in the low word and the
    // height in the high word.
    const auto sizes = Of(w, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 640);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 480);

    // Without WS_VISIBLE, both the Win32 style and the SDL window stay hidden. The GL context
    // still exists at once and is current on this window's SDL window.
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(SDL_GetWindowFlags(w->gl.window) & SDL_WINDOW_HIDDEN);
    ASSERT_NE(w->gl.context, nullptr);
    EXPECT_EQ(w->gl.window, SDL_GL_GetCurrentWindow());
}

TEST_F(Win32Window, CreateAnsweredWithMinusOneRefusesTheWindow) {
    // Only WM_CREATE is answered. Returning nullopt leaves every other message unanswered by the
    // hook.
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CREATE) return -1;
        return std::nullopt;
    };
    HWND w = CreateWindowExW(0, kClass, L"", kWindowed, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(w, nullptr);
    // A window refused at WM_CREATE still receives WM_DESTROY as its last message.
    EXPECT_EQ(received.back().message, WM_DESTROY);
}

// The outer rectangle a style asks for keeps the client area where the caller put it.
TEST_F(Win32Window, FrameArithmeticKeepsTheClientAreaAskedFor) {
    // framed says whether the style needs any frame, so that AdjustWindowRectEx moves the left and
    // top edges outward.
    struct Case {
        DWORD style, exStyle;
        bool framed;
    };
    // WS_POPUP with only WS_SYSMENU has no border, so its frame equals the client.
    // WS_POPUP|WS_BORDER has a frame but no caption.
    const Case cases[] = {
        {kWindowed, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, true},
        {WS_POPUP | WS_SYSMENU, WS_EX_APPWINDOW, false},
        {WS_OVERLAPPEDWINDOW, 0, true},
        {WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, true},
    };
    for (const Case& c : cases) {
        // Tags every failure with the style value, so the failing case can be told apart.
        SCOPED_TRACE(c.style);
        // The client asked for is 320×240 at (200,150), which is the size checked against the SDL
        // window below.
        const RECT asked{200, 150, 520, 390};
        RECT frame = asked;
        ASSERT_TRUE(AdjustWindowRectEx(&frame, c.style, FALSE, c.exStyle));
        EXPECT_EQ(frame.left < asked.left && frame.top < asked.top, c.framed);
        EXPECT_TRUE(frame.right >= asked.right && frame.bottom >= asked.bottom);

        HWND w = Create(c.style, c.exStyle, frame);
        const RECT client = ClientOnScreen(w);
        EXPECT_EQ(client.left, asked.left);
        EXPECT_EQ(client.top, asked.top);
        EXPECT_EQ(client.right, asked.right);
        EXPECT_EQ(client.bottom, asked.bottom);
        RECT outer{};
        ASSERT_TRUE(GetWindowRect(w, &outer));
        EXPECT_EQ(outer.left, frame.left);
        EXPECT_EQ(outer.bottom, frame.bottom);
        int width = 0, height = 0;
        SDL_GetWindowSize(w->gl.window, &width, &height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
        // WS_CAPTION is WS_BORDER|WS_DLGFRAME, so the masked compare needs both bits. The
        // WS_POPUP|WS_BORDER case is therefore framed in Win32 terms yet borderless in SDL.
        const bool bordered = !(SDL_GetWindowFlags(w->gl.window) & SDL_WINDOW_BORDERLESS);
        EXPECT_EQ(bordered, (c.style & WS_CAPTION) == WS_CAPTION);
        DestroyWindow(w);
    }
}

// The way the engine changes mode: styles first, then one SetWindowPos that applies the frame,
// places and shows the window. Full screen is a borderless window covering the desktop.
TEST_F(Win32Window, FullScreenIsABorderlessDesktopSizedWindowOnTheSameContext) {
    HWND w = Create(kWindowed, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    // Kept so the end of the test can check that neither switch replaced the GL context.
    void* const context = w->gl.context;
    DEVMODEW desktop{};
    desktop.dmSize = sizeof desktop;
    // Ties the registry desktop mode to SDL's desktop mode of display 0, so the full-screen
    // rectangle below matches what SDL reports.
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_REGISTRY_SETTINGS, &desktop));
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    ASSERT_EQ(desktop.dmPelsWidth, static_cast<DWORD>(mode.w));

    // The extended style is set before the style, as the engine does it. Neither takes effect
    // until SWP_FRAMECHANGED, as StyleChangesShowOnlyWithAFrameChange checks.
    SetWindowLongW(w, GWL_EXSTYLE, WS_EX_APPWINDOW);
    SetWindowLongW(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
    RECT full{0, 0, static_cast<LONG>(desktop.dmPelsWidth), static_cast<LONG>(desktop.dmPelsHeight)};
    // With this borderless style the adjusted rectangle stays at 0,0 and the desktop size. The
    // call is kept because the engine makes it.
    AdjustWindowRectEx(&full, WS_POPUP | WS_SYSMENU, FALSE, WS_EX_APPWINDOW);
    // HWND_TOPMOST sets the WS_EX_TOPMOST checked below. SWP_SHOWWINDOW without SWP_NOACTIVATE
    // also activates and focuses the window.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, full.left, full.top, full.right - full.left, full.bottom - full.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED));

    // The offscreen driver keeps no border or z-order flag changed after creation, so the frame is
    // checked through the client area, which covers the whole window.
    const Uint32 flags = SDL_GetWindowFlags(w->gl.window);
    // SDL's own full-screen flag stays clear, because full screen here is only a window the size
    // of the desktop.
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    RECT outer{};
    GetWindowRect(w, &outer);
    const RECT client = ClientOnScreen(w);
    EXPECT_EQ(client.left, outer.left);
    EXPECT_EQ(client.top, outer.top);
    EXPECT_EQ(client.right, outer.right);
    EXPECT_EQ(client.bottom, outer.bottom);
    // x and y start at -1, so a call that left them untouched could not pass the 0,0 checks.
    int width = 0, height = 0, x = -1, y = -1;
    SDL_GetWindowSize(w->gl.window, &width, &height);
    SDL_GetWindowPosition(w->gl.window, &x, &y);
    EXPECT_EQ(width, mode.w);
    EXPECT_EQ(height, mode.h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The last WM_SIZE reports the desktop size as a restored size, not a maximised one.
    const auto sizes = Of(w, {WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(sizes.back().lParam), mode.w);
    EXPECT_EQ(HIWORD(sizes.back().lParam), mode.h);
    EXPECT_EQ(GetForegroundWindow(), w);  // shown without SWP_NOACTIVATE
    EXPECT_EQ(GetFocus(), w);

    // Back to a window: bordered, not topmost, the client size asked, the same context.
    SetWindowLongW(w, GWL_EXSTYLE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    SetWindowLongW(w, GWL_STYLE, static_cast<LONG>(kWindowed));
    // A 640×480 client at (100,80) is adjusted to its outer rectangle, so the client lands back at
    // top 80 and the SDL size returns to 640×480.
    RECT windowed{100, 80, 740, 560};
    AdjustWindowRectEx(&windowed, kWindowed, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    // HWND_NOTOPMOST clears WS_EX_TOPMOST, and SWP_NOACTIVATE leaves activation where it was.
    SetWindowPos(w, HWND_NOTOPMOST, windowed.left, windowed.top, windowed.right - windowed.left,
                 windowed.bottom - windowed.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(ClientOnScreen(w).top, 80);
    SDL_GetWindowSize(w->gl.window, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(w->gl.context, context);
}

TEST_F(Win32Window, StyleChangesShowOnlyWithAFrameChange) {
    HWND w = Create();
    const RECT before = ClientOnScreen(w);
    // SetWindowLongW returns the previous style, which shows the default Create used kWindowed.
    const LONG previous = SetWindowLongW(w, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    EXPECT_EQ(static_cast<DWORD>(previous), kWindowed);
    // The caption is still counted right after the style change, so the client has not moved yet.
    EXPECT_EQ(ClientOnScreen(w).top, before.top);
    // With position, size and z-order all held, the only effect of this call is recomputing the
    // frame.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT outer{};
    GetWindowRect(w, &outer);
    EXPECT_EQ(ClientOnScreen(w).top, outer.top);  // no caption any more
    // An unknown index returns 0 and sets ERROR_INVALID_INDEX.
    EXPECT_EQ(SetWindowLongW(w, 12345, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

// A procedure that keeps the size it was given, as the engine's does, lets the window move but
// not change size.
TEST_F(Win32Window, PositionChangingCanRefuseASize) {
    HWND w = Create();
    const RECT frame = KeepSizeOf(w);
    // When a size is asked for, the left and right edges stay where they were.
    SetWindowPos(w, nullptr, 10, 10, 50, 50, SWP_NOZORDER);
    RECT now{};
    GetWindowRect(w, &now);
    EXPECT_EQ(now.left, frame.left);
    EXPECT_EQ(now.right, frame.right);

    // With SWP_NOSIZE only the place changes, and the width is kept.
    SetWindowPos(w, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(w, &now);
    EXPECT_EQ(now.left, 30);
    EXPECT_EQ(now.top, 40);
    EXPECT_EQ(now.right - now.left, frame.right - frame.left);
    // The SDL window's position follows the client origin, not the outer frame.
    int x = 0, y = 0;
    SDL_GetWindowPosition(w->gl.window, &x, &y);
    EXPECT_EQ(x, ClientOnScreen(w).left);
    EXPECT_EQ(y, ClientOnScreen(w).top);
}

TEST_F(Win32Window, ActivationMovesBetweenWindowsWithWindowsMessageOrder) {
    HWND a = Create();
    HWND b = Create();
    ASSERT_TRUE(SetForegroundWindow(a));
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    // Cleared after a first activation, so only the messages of the switch from a to b are
    // compared.
    received.clear();

    ASSERT_TRUE(SetForegroundWindow(b));
    // Only activation and focus messages are kept, in arrival order: a is deactivated, b is
    // activated, then focus leaves a before it reaches b.
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : received)
        if (r.message == WM_ACTIVATE || r.message == WM_SETFOCUS || r.message == WM_KILLFOCUS)
            order.emplace_back(r.hwnd, r.message);
    const std::vector<std::pair<HWND, UINT>> expected{
        {a, WM_ACTIVATE}, {b, WM_ACTIVATE}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(order, expected);
    // The low word holds the activation state. A high word of 0 means not minimised, unlike the
    // minimise test where it is 1.
    EXPECT_EQ(Of(a, {WM_ACTIVATE})[0].wParam, MAKEWPARAM(WA_INACTIVE, 0));
    EXPECT_EQ(Of(b, {WM_ACTIVATE})[0].wParam, MAKEWPARAM(WA_ACTIVE, 0));
    // WM_KILLFOCUS names the window gaining focus, and WM_SETFOCUS names the window losing it.
    EXPECT_EQ(Of(a, {WM_KILLFOCUS})[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(Of(b, {WM_SETFOCUS})[0].wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(GetFocus(), b);

    // Focus on the inactive window activates it first; the previous focus is returned.
    EXPECT_EQ(SetFocus(a), b);
    EXPECT_EQ(GetForegroundWindow(), a);
    // SetFocus(nullptr) returns the old focus and leaves no window focused.
    EXPECT_EQ(SetFocus(nullptr), a);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Win32Window, MinimiseAndRestoreSendSizeAndActivation) {
    HWND w = Create();
    ShowWindow(w, SW_SHOW);
    ASSERT_EQ(GetFocus(), w);
    // Cleared so that only the messages caused by minimising are counted.
    received.clear();

    // ShowWindow returns nonzero when the window was already visible, which it is after SW_SHOW.
    EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
    auto sizes = Of(w, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    // Deactivated as minimised: the high word says so, and the focus goes.
    ASSERT_EQ(Of(w, {WM_ACTIVATE}).size(), 1u);
    EXPECT_EQ(Of(w, {WM_ACTIVATE})[0].wParam, MAKEWPARAM(WA_INACTIVE, 1));
    EXPECT_EQ(Of(w, {WM_KILLFOCUS}).size(), 1u);
    EXPECT_NE(GetForegroundWindow(), w);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE);
    received.clear();

    ShowWindow(w, SW_RESTORE);
    sizes = Of(w, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 320 - 6);
    // Restoring activates and focuses the window again.
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE);
}

// System commands as the engine posts them, through the queue and the default procedure.
TEST_F(Win32Window, DefaultProcedureCarriesOutSystemCommands) {
    HWND w = Create();
    ShowWindow(w, SW_SHOW);
    // The command is posted rather than sent, so it has no effect until Pump runs.
    PostMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE);
    PostMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_MINIMIZE);
    EXPECT_EQ(GetForegroundWindow(), w);

    // F4 without Alt is nothing; Alt+F4 closes and the default close destroys.
    SendMessageW(w, WM_SYSKEYDOWN, 0x73, 0);
    EXPECT_TRUE(IsWindow(w));
    // 0x73 is the F4 key named in the comment above. Bit 29 of lParam is the context bit that
    // marks Alt as held.
    SendMessageW(w, WM_SYSKEYDOWN, 0x73, static_cast<LPARAM>(1u << 29));
    EXPECT_FALSE(IsWindow(w));
    std::vector<UINT> tail;
    for (const Received& r : received)
        if (r.message == WM_SYSCOMMAND || r.message == WM_CLOSE || r.message == WM_DESTROY) tail.push_back(r.message);
    // Only the last three messages are compared, because the earlier minimise and restore commands
    // were also WM_SYSCOMMAND.
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(std::vector<UINT>(tail.end() - 3, tail.end()), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    // With its only window destroyed, nothing is left in the foreground.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(Win32Window, DestroyingAParentDestroysChildrenAndDropsTheirMessages) {
    HWND parent = Create();
    // The child is placed at (10,20) within the parent's client area, as the offsets checked below
    // show.
    HWND child = Create(WS_CHILD, WS_EX_TOOLWINDOW, RECT{10, 20, 110, 120}, parent);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    const RECT parentClient = ClientOnScreen(parent);
    const RECT childClient = ClientOnScreen(child);
    EXPECT_EQ(childClient.left, parentClient.left + 10);
    EXPECT_EQ(childClient.top, parentClient.top + 20);

    // A child's focus makes its top-level window the active one.
    SetFocus(child);
    EXPECT_EQ(GetForegroundWindow(), parent);
    EXPECT_EQ(GetFocus(), child);

    HDC dc = GetDC(parent);
    ASSERT_NE(dc, nullptr);
    // The DC is released once through the window it came from. A second release through the child
    // returns 0.
    EXPECT_EQ(ReleaseDC(parent, dc), 1);
    EXPECT_EQ(ReleaseDC(child, dc), 0);

    // This message is posted to the child and must be dropped when the child is destroyed, so the
    // queue is empty afterwards.
    PostMessageW(child, WM_USER, 1, 2);
    received.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Of(child, {WM_DESTROY}).size(), 1u);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // A handle that was already destroyed is refused with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // WS_CHILD without a parent fails with ERROR_TLW_WITH_WSCHILD.
    EXPECT_EQ(CreateWindowExW(0, kClass, L"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(Win32Window, TitleReachesTheSdlWindowAsUtf8) {
    HWND w = Create();
    ASSERT_TRUE(SetWindowTextW(w, L"Gr\u00fc\u00dfe \u2014 Spiel"));
    // The expected bytes are split into two literals because a hex escape takes every hex digit
    // after it. Written as one literal, the "e" would become part of \x9f.
    EXPECT_STREQ(SDL_GetWindowTitle(w->gl.window),
                 "Gr\xc3\xbc\xc3\x9f"
                 "e \xe2\x80\x94 Spiel");
}

// Suites that share a process start from nothing: windows (freed without a message), classes,
// activation and focus, queued messages and waiting events, observers, key and pointer states.
// Registered names keep their numbers, as programs hold on to them.
TEST_F(Win32Window, ResetLeavesNothingButRegisteredNames) {
    // The message number is looked up again after the reset, in different case, and must not
    // change.
    const UINT registered = RegisterWindowMessageW(L"Reset test message");
    HWND w = Create();
    ShowWindow(w, SW_SHOW);
    ASSERT_EQ(GetForegroundWindow(), w);
    PushKey(w, SDLK_a, SDL_SCANCODE_A, true);
    Pump();
    // A negative key state, with the sign bit set, means the key is down.
    ASSERT_LT(GetKeyState('A'), 0);
    int observed = 0;
    const auto observer = [](const SDL_Event&, void* count) { ++*static_cast<int*>(count); };
    // One piece of state of each kind is left behind: an observer, a thread message posted with no
    // window, an unread key event, and a lowered cursor count.
    Platform::AddSdlEventObserver(observer, &observed);
    PostMessageW(nullptr, WM_USER, 0, 0);
    PushKey(w, SDLK_b, SDL_SCANCODE_B, true);
    ShowCursor(FALSE);
    received.clear();

    Platform::ResetWin32State();
    // The reset frees windows without sending any messages.
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetKeyState('A'), 0);
    EXPECT_FALSE(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    WNDCLASSW c{};
    c.lpfnWndProc = &Procedure;
    c.lpszClassName = kClass;
    // Registering succeeds again only because the reset removed the class.
    EXPECT_NE(RegisterClassW(&c), 0);  // the class went with the windows
    PushMotion(Create(), 1, 1);
    Pump();
    // The observer is gone, so the pumped motion does not reach it.
    EXPECT_EQ(observed, 0);
    // ShowCursor returns the new display count. After the reset the count is back at 0, so TRUE
    // gives 1, and the next call lowers it to 0 again.
    EXPECT_EQ(ShowCursor(TRUE), 1);
    ShowCursor(FALSE);
    EXPECT_EQ(RegisterWindowMessageW(L"RESET TEST MESSAGE"), registered);
}

}  // namespace
