// The message queue and the SDL events it is made of: posting and peeking, registered messages,
// quit and close, focus and minimise events, keys with their virtual-key codes, typed text as UTF-16
// units, the characters TranslateMessage adds, and the event observers.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/base/Win32Time.h"
#include "platform/win32/window/Win32EventPump.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "tests/platform/win32/Win32TestWindow.h"

namespace {

using Win32Messages = Win32Windows;

// Collects the recorded messages from WM_KEYDOWN through WM_SYSCHAR in arrival order, so the keys
// and the characters between them can be compared as one sequence.
std::vector<UINT> KeyboardMessages() {
    std::vector<UINT> out;
    for (const Received& r : Win32Windows::received)
        if (r.message >= WM_KEYDOWN && r.message <= WM_SYSCHAR) out.push_back(r.message);
    return out;
}

TEST_F(Win32Messages, PeekTakesMatchingMessagesInOrder) {
    HWND a = Create();
    HWND b = Create();
    // Four posts in order: one to a, one to b, a thread message with no window, and another to a.
    ASSERT_TRUE(PostMessageW(a, WM_USER + 1, 10, 20));
    ASSERT_TRUE(PostMessageW(b, WM_USER + 2, 0, 0));
    ASSERT_TRUE(PostMessageW(nullptr, WM_APP, 7, 0));
    ASSERT_TRUE(PostMessageW(a, WM_USER + 3, 0, 0));

    MSG msg{};
    // PM_NOREMOVE with b as the window filter looks past a's earlier message to b's, and leaves
    // the queue unchanged.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    // A range of WM_USER+3 alone takes a's later message out from behind the messages posted
    // before it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    // A window filter of -1 matches only messages posted with a null window, so this takes the
    // WM_APP.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_EQ(DispatchMessageW(&msg), 0);  // a thread message has no procedure

    // The two messages left, a's WM_USER+1 and b's WM_USER+2, reach the procedures in posting
    // order when the fixture pumps.
    received.clear();
    Pump();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_USER + 1u);
    EXPECT_EQ(received[0].wParam, 10u);
    EXPECT_EQ(received[0].lParam, 20);
    EXPECT_EQ(received[1].message, WM_USER + 2u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    HWND gone = Create();
    DestroyWindow(gone);
    // A destroyed window's handle is refused instead of queuing a message that nothing would
    // receive.
    EXPECT_FALSE(PostMessageW(gone, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Win32Messages, WaitMessageReturnsOnceInputArrives) {
    HWND w = Create();
    // Typed text goes to the focus window, so the focus must be set before the text is pushed.
    SetFocus(w);
    PushText(w, "k");
    ASSERT_TRUE(WaitMessage());
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('k'));
}

// The single-instance guard's "Restore" message: one number per name, reaching every top-level
// window when broadcast.
TEST_F(Win32Messages, RegisteredMessagesHaveOneNumberPerNameAndAreDelivered) {
    const UINT restore = RegisterWindowMessageW(L"mygameRestore");
    EXPECT_GE(restore, 0xC000u);
    EXPECT_LE(restore, 0xFFFFu);
    // Names are compared without regard to case, so the upper-case spelling gets the same number.
    EXPECT_EQ(RegisterWindowMessageW(L"MYGAMERESTORE"), restore);
    EXPECT_NE(RegisterWindowMessageW(L"othergameRestore"), restore);
    // An empty name is refused with 0.
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);

    HWND top = Create();
    // The child must hear nothing, because a broadcast goes only to top-level windows.
    HWND child = Create(WS_CHILD, 0, RECT{0, 0, 10, 10}, top);
    HWND second = Create();
    ASSERT_TRUE(PostMessageW(HWND_BROADCAST, restore, 0, 0));
    received.clear();
    Pump();
    EXPECT_EQ(Of(top, {restore}).size(), 1u);
    EXPECT_EQ(Of(second, {restore}).size(), 1u);
    EXPECT_TRUE(Of(child, {restore}).empty());
}

TEST_F(Win32Messages, QuitAndWindowCloseBecomeOneCloseMessage) {
    HWND w = Create();
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CLOSE) return 0;  // the engine executes "exit" and keeps the window
        return std::nullopt;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_QUIT alone reaches w as a single WM_CLOSE.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Pump();
    EXPECT_EQ(Of(w, {WM_CLOSE}).size(), 1u);

    received.clear();
    // A window close and a quit pushed together still give one WM_CLOSE, not two.
    PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Pump();
    EXPECT_EQ(Of(w, {WM_CLOSE}).size(), 1u);
    EXPECT_TRUE(IsWindow(w));

    // Without an answer the default procedure destroys the window.
    answer = nullptr;
    PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
    Pump();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Win32Messages, FocusEventsBecomeActivationAndFocusMessages) {
    HWND w = Create();
    // SW_SHOWNA shows the window without activating it, so the activation below comes from the
    // focus event alone.
    ShowWindow(w, SW_SHOWNA);
    received.clear();

    PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    // Only these three message numbers are kept, in arrival order, so both the order of activation
    // and focus and the absence of WM_KILLFOCUS can be checked.
    auto activation = Of(w, {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_EQ(activation.size(), 2u);
    EXPECT_EQ(activation[0].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(activation[0].wParam), WA_ACTIVE);
    EXPECT_EQ(activation[1].message, WM_SETFOCUS);
    EXPECT_EQ(GetFocus(), w);
    received.clear();

    // Another program takes the focus: deactivated (wParam exactly 0), then the focus goes.
    PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
    // The repeated FOCUS_LOST finds the window already inactive and adds no messages, which keeps
    // the count at two.
    PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    activation = Of(w, {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
    ASSERT_EQ(activation.size(), 2u);
    EXPECT_EQ(activation[0].message, WM_ACTIVATE);
    EXPECT_EQ(activation[0].wParam, 0u);
    EXPECT_EQ(activation[1].message, WM_KILLFOCUS);
    EXPECT_EQ(GetFocus(), nullptr);
    // The foreground passes to some other existing window rather than to none.
    HWND foreground = GetForegroundWindow();
    EXPECT_NE(foreground, nullptr);
    EXPECT_NE(foreground, w);
    EXPECT_TRUE(IsWindow(foreground));
}

TEST_F(Win32Messages, WindowManagerStatesBecomeSizeMessages) {
    HWND w = Create();
    ShowWindow(w, SW_SHOW);
    received.clear();
    PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
    // The second MINIMIZED arrives while the window is already minimised and gives no second
    // WM_SIZE.
    PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    auto sizes = Of(w, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);

    received.clear();
    PushWindowEvent(w, SDL_WINDOWEVENT_RESTORED);
    Pump();
    sizes = Of(w, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);

    received.clear();
    PushWindowEvent(w, SDL_WINDOWEVENT_MAXIMIZED);
    Pump();
    sizes = Of(w, {WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MAXIMIZED);
}

// The manager's maximise is the user's, and may be asked from a pager while another program has the
// focus: as on Windows the window comes to the foreground before its procedure hears the command (a
// full-screen engine minimises itself when another program is there).
TEST_F(Win32Messages, AManagersMaximiseActivatesAWindowInTheBackgroundFirst) {
    HWND w = Create();
    ShowWindow(w, SW_SHOW);
    // Losing the focus first puts another window in the foreground, which is the case this test
    // covers.
    PushWindowEvent(w, SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    ASSERT_NE(GetForegroundWindow(), w);
    received.clear();
    PushWindowEvent(w, SDL_WINDOWEVENT_MAXIMIZED);
    Pump();
    const auto heard = Of(w, {WM_ACTIVATE, WM_SYSCOMMAND});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(heard[0].wParam), WA_ACTIVE);
    EXPECT_EQ(heard[1].message, WM_SYSCOMMAND);
    // The low four bits of a WM_SYSCOMMAND's wParam are reserved by Windows, so they are masked
    // off before comparing with SC_MAXIMIZE.
    EXPECT_EQ(heard[1].wParam & 0xFFF0, static_cast<WPARAM>(SC_MAXIMIZE));
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(GetFocus(), w);
}

// A window manager resizing the window asks the procedure first. A size the procedure refuses is
// not fought: the SDL window keeps it, the client area keeps its own (shown scaled in it), until
// the program places the window again. A size event older than the SDL window's size asks nothing.
// A move is simply followed.
TEST_F(Win32Messages, WindowManagerResizeAsksTheProcedure) {
    HWND w = Create();
    // The frame is kept so the window can be placed back at its own size further down.
    const RECT frame = KeepSizeOf(w);
    RECT client{};
    GetClientRect(w, &client);
    // The SDL window is sized first, as a window manager's resize would leave it, so the event
    // below carries the SDL window's current size.
    SDL_SetWindowSize(w->gl.window, 800, 600);
    PushWindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    Pump();
    // The procedure was asked through WM_WINDOWPOSCHANGING. The SDL window keeps 800x600, and the
    // client area keeps its earlier size.
    EXPECT_FALSE(Of(w, {WM_WINDOWPOSCHANGING}).empty());
    int nowWidth = 0, nowHeight = 0;
    SDL_GetWindowSize(w->gl.window, &nowWidth, &nowHeight);
    EXPECT_EQ(nowWidth, 800);
    EXPECT_EQ(nowHeight, 600);
    RECT nowClient{};
    GetClientRect(w, &nowClient);
    EXPECT_EQ(nowClient.right, client.right);
    EXPECT_EQ(nowClient.bottom, client.bottom);

    received.clear();
    // 1000x700 differs from the SDL window's size, which is still 800x600, so this event counts as
    // older and asks nothing.
    PushWindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 700);
    Pump();
    EXPECT_TRUE(Of(w, {WM_WINDOWPOSCHANGING}).empty());

    // Placing the window again with the saved frame brings the SDL window back to the client
    // area's size.
    SetWindowPos(w, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SDL_GetWindowSize(w->gl.window, &nowWidth, &nowHeight);
    EXPECT_EQ(nowWidth, client.right);
    EXPECT_EQ(nowHeight, client.bottom);

    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The event's position is the client origin plus 15 and 25, and the frame is expected to move
    // by the same amounts.
    PushWindowEvent(w, SDL_WINDOWEVENT_MOVED, origin.x + 15, origin.y + 25);
    Pump();
    RECT moved{};
    GetWindowRect(w, &moved);
    EXPECT_EQ(moved.left, frame.left + 15);
    EXPECT_EQ(moved.top, frame.top + 25);
}

// One row of the key table: the SDL keycode, scancode and modifiers pushed, followed by the
// expected virtual key, extended bit and down message.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode position;
    Uint16 mod;
    WORD vk;
    bool extended;
    UINT message;
};

// Keys as SDL reports them, and the message and virtual-key code Windows gives for them.
const KeyCase kKeys[] = {
    {"A", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A', false, WM_KEYDOWN},
    {"Z shifted", SDLK_z, SDL_SCANCODE_Z, KMOD_LSHIFT, 'Z', false, WM_KEYDOWN},
    {"0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0', false, WM_KEYDOWN},
    {"9", SDLK_9, SDL_SCANCODE_9, KMOD_NONE, '9', false, WM_KEYDOWN},
    {"Cyrillic letter at Q", 0x0439, SDL_SCANCODE_Q, KMOD_NONE, 'Q', false, WM_KEYDOWN},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, VK_BACK, false, WM_KEYDOWN},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, VK_TAB, false, WM_KEYDOWN},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN, false, WM_KEYDOWN},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, VK_RETURN, true, WM_KEYDOWN},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, VK_ESCAPE, false, WM_KEYDOWN},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, VK_SPACE, false, WM_KEYDOWN},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, VK_F1, false, WM_KEYDOWN},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, VK_F10, false, WM_SYSKEYDOWN},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, VK_F12, false, WM_KEYDOWN},
    {"Alt+F4", SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, VK_F4, false, WM_SYSKEYDOWN},
    {"Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, 'A', false, WM_SYSKEYDOWN},
    {"Ctrl+Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_LALT | KMOD_LCTRL, 'A', false, WM_KEYDOWN},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT, false, WM_KEYDOWN},
    {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT, false, WM_KEYDOWN},
    {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, VK_CONTROL, false, WM_KEYDOWN},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL, true, WM_KEYDOWN},
    {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, VK_MENU, false, WM_SYSKEYDOWN},
    {"right Alt", SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, VK_MENU, true, WM_SYSKEYDOWN},
    {"left Windows", SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_LGUI, VK_LWIN, true, WM_KEYDOWN},
    {"right Windows", SDLK_RGUI, SDL_SCANCODE_RGUI, KMOD_RGUI, VK_RWIN, true, WM_KEYDOWN},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, VK_INSERT, true, WM_KEYDOWN},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, VK_DELETE, true, WM_KEYDOWN},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, VK_HOME, true, WM_KEYDOWN},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, VK_END, true, WM_KEYDOWN},
    {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, VK_PRIOR, true, WM_KEYDOWN},
    {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, VK_NEXT, true, WM_KEYDOWN},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, VK_LEFT, true, WM_KEYDOWN},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, VK_UP, true, WM_KEYDOWN},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, VK_RIGHT, true, WM_KEYDOWN},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, VK_DOWN, true, WM_KEYDOWN},
    {"Print Screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, VK_SNAPSHOT, true, WM_KEYDOWN},
    {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, VK_PAUSE, false, WM_KEYDOWN},
    {"Caps Lock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, VK_CAPITAL, false, WM_KEYDOWN},
    {"Num Lock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NUM, VK_NUMLOCK, true, WM_KEYDOWN},
    {"Scroll Lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, VK_SCROLL, false, WM_KEYDOWN},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, VK_NUMPAD0, false, WM_KEYDOWN},
    {"keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, VK_NUMPAD5, false, WM_KEYDOWN},
    {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NUM, VK_NUMPAD9, false, WM_KEYDOWN},
    {"keypad 7 without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, VK_HOME, false, WM_KEYDOWN},
    {"keypad 5 without Num Lock", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, VK_CLEAR, false, WM_KEYDOWN},
    {"keypad point", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, VK_DECIMAL, false, WM_KEYDOWN},
    {"keypad point without Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, VK_DELETE, false, WM_KEYDOWN},
    {"keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, VK_MULTIPLY, false, WM_KEYDOWN},
    {"keypad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, VK_ADD, false, WM_KEYDOWN},
    {"keypad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, VK_SUBTRACT, false, WM_KEYDOWN},
    {"keypad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, VK_DIVIDE, true, WM_KEYDOWN},
    {"~", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, VK_OEM_3, false, WM_KEYDOWN},
    {";", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, VK_OEM_1, false, WM_KEYDOWN},
    {"=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, VK_OEM_PLUS, false, WM_KEYDOWN},
    {",", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, VK_OEM_COMMA, false, WM_KEYDOWN},
    {"-", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, VK_OEM_MINUS, false, WM_KEYDOWN},
    {".", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, VK_OEM_PERIOD, false, WM_KEYDOWN},
    {"/", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, VK_OEM_2, false, WM_KEYDOWN},
    {"[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, VK_OEM_4, false, WM_KEYDOWN},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, VK_OEM_5, false, WM_KEYDOWN},
    {"]", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, VK_OEM_6, false, WM_KEYDOWN},
    {"'", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, VK_OEM_7, false, WM_KEYDOWN},
    {"German o-umlaut at ;", 0xF6, SDL_SCANCODE_SEMICOLON, KMOD_NONE, VK_OEM_1, false, WM_KEYDOWN},
};

TEST_F(Win32Messages, KeysBecomeKeyMessagesWithWindowsVirtualKeys) {
    HWND w = Create();
    SetFocus(w);
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CLOSE) return 0;  // Alt+F4 asks to close; the window stays for the next keys
        return std::nullopt;
    };
    // The table shows the rules case by case. The virtual key follows the scancode's position, so
    // a Cyrillic letter at Q gives 'Q'. F10, and Alt with a key unless Ctrl is also held, give
    // WM_SYSKEYDOWN. The right-hand modifiers, the Windows keys, the navigation block and keypad
    // divide set the extended bit. Keypad digits without Num Lock give navigation keys.
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.name);
        received.clear();
        PushKey(w, k.key, k.position, true, k.mod);
        Pump();
        const auto got = Of(w, {WM_KEYDOWN, WM_SYSKEYDOWN});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, k.message);
        EXPECT_EQ(got[0].wParam, k.vk);
        // The lParam layout is: bits 0 to 15 the repeat count, bit 24 the extended-key flag, bit
        // 29 the context code and bit 30 the previous key state. A first press has count 1 and
        // previous state 0.
        const DWORD bits = static_cast<DWORD>(got[0].lParam);
        EXPECT_EQ(bits & 0xFFFF, 1u);  // repeat count
        EXPECT_EQ((bits >> 24) & 1, k.extended ? 1u : 0u);
        // Bit 29 follows the Alt modifier alone, so Ctrl+Alt+A sets it even though its message is
        // WM_KEYDOWN.
        EXPECT_EQ((bits >> 29) & 1, (k.mod & KMOD_ALT) ? 1u : 0u);
        EXPECT_EQ((bits >> 30) & 1, 0u);
        // The release is pumped before the next case, so no key stays down into the following row.
        PushKey(w, k.key, k.position, false, KMOD_NONE);
        Pump();
    }
}

TEST_F(Win32Messages, HeldKeysRepeatAndReleaseWithTheStateBits) {
    HWND w = Create();
    SetFocus(w);
    PushKey(w, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
    // The two pushes with the extra true argument come out below with bit 30 set, like repeats of
    // a held key.
    PushKey(w, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true, KMOD_NONE, true);
    PushKey(w, SDLK_RIGHT, SDL_SCANCODE_RIGHT, true, KMOD_NONE, true);
    PushKey(w, SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
    MSG msg;
    std::vector<DWORD> bits;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Only bits 30 and 31 are kept: the previous state and the transition. A release sets
        // both, giving 0xC0000000.
        bits.push_back(static_cast<DWORD>(msg.lParam) & 0xC0000000u);
        if (bits.size() == 1) {
            // The key already counts as down while its first message is taken, before that message
            // is dispatched.
            EXPECT_LT(GetKeyState(VK_RIGHT), 0);
        }
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(bits, (std::vector<DWORD>{0, 0x40000000u, 0x40000000u, 0xC0000000u}));
    EXPECT_EQ(KeyboardMessages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP}));
    // After the release has been handled, the high bit is clear, so the value is not negative.
    EXPECT_GE(GetKeyState(VK_RIGHT), 0);
}

TEST_F(Win32Messages, TypedTextArrivesAsUtf16Units) {
    HWND w = Create();
    SetFocus(w);
    PushText(w, "a\xc3\xa9");         // a, e with acute
    PushText(w, "\xf0\x9f\x98\x80");  // U+1F600, beyond the first plane
    PushText(w, "\xe2\x82\xac");      // euro sign
    Pump();
    std::u16string typed;
    for (const Received& r : Of(w, {WM_CHAR})) typed.push_back(static_cast<char16_t>(r.wParam));
    // a and the accented e give two units, the character beyond the first plane gives a surrogate
    // pair of two, and the euro sign gives one. That makes five WM_CHAR messages, one per UTF-16
    // unit.
    EXPECT_EQ(typed, u"a\u00e9\U0001F600\u20ac");
    EXPECT_EQ(typed.size(), 5u);
}

// Windows makes characters of these keys itself; SDL's text input does not report them.
TEST_F(Win32Messages, TranslateAddsTheControlCharacters) {
    HWND w = Create();
    SetFocus(w);
    struct Case {
        SDL_Keycode key;
        SDL_Scancode position;
        Uint16 mod;
        UINT message;  // 0: no character
        WPARAM character;
    };
    // Ctrl with a letter gives the letter's place in the alphabet, with or without Shift: A gives
    // 1, C 3 and Z 26. Alt+Enter gives WM_SYSCHAR 13. A plain letter, Ctrl+Alt+C and F1 get no
    // character from translation.
    const Case cases[] = {
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, WM_CHAR, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, WM_CHAR, 9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, WM_CHAR, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, WM_CHAR, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, WM_CHAR, 27},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, WM_CHAR, 1},
        {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, WM_CHAR, 3},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, WM_CHAR, 26},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, WM_SYSCHAR, 13},
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 0, 0},
        {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LALT, 0, 0},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        received.clear();
        PushKey(w, c.key, c.position, true, c.mod);
        PushKey(w, c.key, c.position, false, c.mod);
        Pump();
        const std::vector<UINT> order = KeyboardMessages();
        const auto chars = Of(w, {WM_CHAR, WM_SYSCHAR});
        if (!c.message) {
            EXPECT_TRUE(chars.empty());
            continue;
        }
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_EQ(chars[0].message, c.message);
        EXPECT_EQ(chars[0].wParam, c.character);
        ASSERT_EQ(order.size(), 3u);
        EXPECT_EQ(order[1], c.message);  // between the key's down and up
    }
}

TEST_F(Win32Messages, KeyboardMessagesGoToTheFocusWindow) {
    HWND a = Create();
    HWND b = Create();
    SetFocus(b);
    // The key and the text are pushed for a, but keyboard messages follow the focus, so both the
    // WM_KEYDOWN and the WM_CHAR reach b.
    PushKey(a, SDLK_x, SDL_SCANCODE_X, true);
    PushText(a, "x");
    Pump();
    EXPECT_TRUE(Of(a, {WM_KEYDOWN, WM_CHAR}).empty());
    EXPECT_EQ(Of(b, {WM_KEYDOWN, WM_CHAR}).size(), 2u);
}

// Alt+F4 from the keyboard closes through the default procedure; Alt alone and Alt+Space do not.
TEST_F(Win32Messages, AltF4FromTheKeyboardCloses) {
    HWND w = Create();
    SetFocus(w);
    answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CLOSE) return 0;
        return std::nullopt;
    };
    PushKey(w, SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(w, SDLK_SPACE, SDL_SCANCODE_SPACE, true, KMOD_LALT);
    PushKey(w, SDLK_SPACE, SDL_SCANCODE_SPACE, false, KMOD_LALT);
    PushKey(w, SDLK_LALT, SDL_SCANCODE_LALT, false);
    Pump();
    EXPECT_TRUE(Of(w, {WM_CLOSE}).empty());

    // Alt is still held when F4 goes down, which makes F4 a system key here.
    PushKey(w, SDLK_LALT, SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(w, SDLK_F4, SDL_SCANCODE_F4, true, KMOD_LALT);
    Pump();
    const auto commands = Of(w, {WM_SYSCOMMAND});
    ASSERT_EQ(commands.size(), 1u);
    // The default procedure gives one WM_SYSCOMMAND with SC_CLOSE and then the WM_CLOSE, which the
    // answer returns 0 for so the window stays.
    EXPECT_EQ(commands[0].wParam, SC_CLOSE);
    EXPECT_EQ(Of(w, {WM_CLOSE}).size(), 1u);
}

// Another stand-in reading the same input sees every event, in order, before it is translated.
TEST_F(Win32Messages, ObserversSeeEveryEventBeforeTranslation) {
    HWND w = Create();
    SetFocus(w);
    struct Seen {
        std::vector<Uint32> types;
        // Records how many messages the fixture had received when the first event was observed.
        // Zero shows that the observer ran before any translation.
        std::size_t messagesAtFirst = 0;
    } seen;
    auto observer = [](const SDL_Event& e, void* context) {
        auto* s = static_cast<Seen*>(context);
        if (s->types.empty()) s->messagesAtFirst = Win32Windows::received.size();
        s->types.push_back(e.type);
    };
    Platform::AddSdlEventObserver(observer, &seen);
    // The same observer and context added twice are called once per event, so three events give
    // three entries, not six.
    Platform::AddSdlEventObserver(observer, &seen);
    received.clear();
    PushKey(w, SDLK_q, SDL_SCANCODE_Q, true);
    PushText(w, "q");
    PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_EQ(seen.types, (std::vector<Uint32>{SDL_KEYDOWN, SDL_TEXTINPUT, SDL_WINDOWEVENT}));
    EXPECT_EQ(seen.messagesAtFirst, 0u);

    // After removal, the key release pushed next adds no entry.
    Platform::RemoveSdlEventObserver(observer, &seen);
    PushKey(w, SDLK_q, SDL_SCANCODE_Q, false);
    Pump();
    EXPECT_EQ(seen.types.size(), 3u);
}

// The pointer's moves and buttons reach the window under it as posted mouse messages.
TEST_F(Win32Messages, PointerMovesAndButtonsArePostedToTheWindowUnderIt) {
    HWND w = Create();
    PushMotion(w, 30, 40);
    PushButton(w, SDL_BUTTON_LEFT, true);
    PushButton(w, SDL_BUTTON_LEFT, false);
    PushButton(w, SDL_BUTTON_RIGHT, true);
    PushButton(w, SDL_BUTTON_MIDDLE, true);
    PushButton(w, SDL_BUTTON_X1, true);  // no message of its own here
    received.clear();
    Pump();
    const std::vector<Received> mouse =
        Of(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MBUTTONDOWN});
    std::vector<UINT> order;
    for (const Received& r : mouse) order.push_back(r.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MBUTTONDOWN}));
    ASSERT_FALSE(mouse.empty());
    // The move's lParam carries the pushed client coordinates, 30 and 40.
    EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 40);
}

// Window timers against a clock the test moves.
class Win32Timers : public Win32Windows {
protected:
    // The layer's clock is replaced with one that reads nowMs, starting each test at 1000 ms. The
    // previous source is kept so TearDown can restore it for other tests.
    void SetUp() override {
        Win32Windows::SetUp();
        nowMs = 1000;
        Platform::TimeSource source;
        // The source gives nanoseconds, so 1000 ms reads as 1,000,000,000.
        source.nanoseconds = [] { return nowMs * 1'000'000; };
        m_previous = Platform::SetTimeSource(source);
    }
    void TearDown() override {
        Platform::SetTimeSource(m_previous);
        Win32Windows::TearDown();
    }

    // Picks the WM_TIMER messages out of the fixture's record in order. received is not cleared
    // here, so counts add up across pumps until a test clears it.
    static std::vector<Received> TimerMessages() {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.message == WM_TIMER) out.push_back(r);
        return out;
    }

    // The test's clock in milliseconds. It is static so the captureless lambda in SetUp can read
    // it.
    static inline std::int64_t nowMs = 0;

private:
    Platform::TimeSource m_previous;
};

TEST_F(Win32Timers, ADueTimerGivesOneMessageAndMissedTicksComeAsOne) {
    HWND w = Create();
    // For a window timer, SetTimer returns the id passed in.
    ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    MSG msg{};
    // At 9 ms into a 10 ms period nothing is due, so the queue is empty.
    nowMs += 9;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    nowMs += 1;
    // Posted messages come first; the timer waits until the queue holds nothing else.
    ASSERT_TRUE(PostMessageW(w, WM_USER, 0, 0));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(msg.wParam, 7u);
    // Taking the WM_TIMER consumes the tick, which leaves nothing waiting.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));

    // A program busy for 100 ms gets one tick, and the next one a whole period later.
    nowMs += 100;
    received.clear();
    Pump();
    // At 1110 ms, ten periods late, one WM_TIMER comes. The next one is due at 1120, so 1119 adds
    // none and 1120 adds the second.
    EXPECT_EQ(TimerMessages().size(), 1u);
    nowMs += 9;
    Pump();
    EXPECT_EQ(TimerMessages().size(), 1u);
    nowMs += 1;
    Pump();
    EXPECT_EQ(TimerMessages().size(), 2u);
    // A filter for other messages or another window leaves the timer waiting.
    nowMs += 10;
    HWND other = Create();
    EXPECT_FALSE(PeekMessageW(&msg, other, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_APP, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, w, 0, 0, PM_REMOVE));
}

TEST_F(Win32Timers, TimersRestartStopAndEndWithTheirWindow) {
    HWND w = Create();
    ASSERT_EQ(SetTimer(w, 1, 1, nullptr), 1u);  // below the shortest period: 10 ms
    nowMs += 5;
    ASSERT_EQ(SetTimer(w, 1, 30, nullptr), 1u);  // the same timer, restarted
    received.clear();
    // The restart at 1005 with a period of 30 moves the due time to 1035, so nothing comes at 1034
    // and one tick comes at 1035.
    nowMs += 29;
    Pump();
    EXPECT_TRUE(TimerMessages().empty());
    nowMs += 1;
    Pump();
    EXPECT_EQ(TimerMessages().size(), 1u);

    EXPECT_TRUE(KillTimer(w, 1));
    // The second kill of the same id finds no timer and fails.
    EXPECT_FALSE(KillTimer(w, 1));
    nowMs += 1000;
    Pump();
    // The count stays at the one earlier tick, since received was not cleared and the killed timer
    // adds none.
    EXPECT_EQ(TimerMessages().size(), 1u);

    HWND doomed = Create();
    ASSERT_NE(SetTimer(doomed, 3, 10, nullptr), 0u);
    // Destroying the window ends its timers, so afterwards nothing is queued, there is no timer to
    // kill, and the dead handle gets no new one.
    DestroyWindow(doomed);
    nowMs += 1000;
    received.clear();
    Pump();
    EXPECT_TRUE(TimerMessages().empty());
    EXPECT_FALSE(KillTimer(doomed, 3));
    EXPECT_EQ(SetTimer(doomed, 3, 10, nullptr), 0u);
}

TEST_F(Win32Timers, ThreadTimersHaveTheirOwnIdsAndCallbacks) {
    // It is static so the captureless callback, which must convert to TIMERPROC, can record the
    // ids.
    static std::vector<UINT_PTR> called;
    called.clear();
    const TIMERPROC callback = [](HWND window, UINT message, UINT_PTR id, DWORD) {
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(message, WM_TIMER);
        called.push_back(id);
    };
    // Both timers ask with id 0 and get fresh ids back, nonzero and different from each other.
    const UINT_PTR first = SetTimer(nullptr, 0, 10, callback);
    const UINT_PTR second = SetTimer(nullptr, 0, 20, callback);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // At 20 ms both are due: the first was due at 10, the second at 20. Each runs once, in the
    // order they fell due.
    nowMs += 20;
    Pump();
    // Both were due; the one due first came first.
    EXPECT_EQ(called, (std::vector<UINT_PTR>{first, second}));
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_TRUE(KillTimer(nullptr, second));
}

TEST_F(Win32Timers, WaitingEndsForADueTimerAndQuitIsPosted) {
    HWND w = Create();
    // With neither input nor a timer, the wait times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), WAIT_TIMEOUT);
    ASSERT_NE(SetTimer(w, 2, 10, nullptr), 0u);
    // The timer was set for 10 ms and has not yet come due, so the wait still times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), WAIT_TIMEOUT);
    nowMs += 10;
    // Once the timer is due it ends the wait as input would, with WAIT_OBJECT_0 plus the count of
    // zero handles given.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), WAIT_OBJECT_0);
    HANDLE object = reinterpret_cast<HANDLE>(1);
    // A wait that includes a handle fails with WAIT_FAILED.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &object, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);

    // The timer is killed first so its tick cannot be the message peeked next.
    KillTimer(w, 2);
    // PostQuitMessage queues WM_QUIT with no window and the exit code in wParam.
    PostQuitMessage(3);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
