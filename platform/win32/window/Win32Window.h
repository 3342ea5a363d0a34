// Windows, their classes and window procedures, placement, styles, showing and hiding, focus and
// activation, and the default window procedure. Each window is an SDL window with its OpenGL
// context (HWND__::gl); the stand-in keeps the Windows view of it (styles, rectangles including
// the frame, minimised and active states) and tells the SDL window what it must look like.
// Messages and the queue are in Win32Message.h, the keyboard in Win32Keyboard.h.
#pragma once

#include <cstdint>

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/base/Win32Handles.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Cursor.h"
#include "platform/win32/window/Win32Gdi.h"
#include "platform/win32/window/Win32ShowCommands.h"

using ATOM = WORD;
struct HMENU__;
using HMENU = HMENU__*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | static_cast<WPARAM>(high) << 16; }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | static_cast<DWORD>(high) << 16);
}

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_POWERBROADCAST = 0x0218;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Mouse messages: wParam holds the buttons and modifier keys down, lParam the client position
// (x in the low word, y in the high word, each signed 16 bits).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int GET_X_LPARAM(LPARAM lParam) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))); }
constexpr int GET_Y_LPARAM(LPARAM lParam) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))); }

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_ACTIVATE: the low word; the high word is non-zero when the window is minimised.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// WM_SETCURSOR hit-test code.
constexpr WORD HTCLIENT = 1;

// WM_SYSCOMMAND commands.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_HOTKEY = 0xF150;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// WM_POWERBROADCAST events. Linux sends none, so no window ever receives them.
constexpr WPARAM PBT_APMSUSPEND = 0x0004;
constexpr WPARAM PBT_APMRESUMECRITICAL = 0x0006;
constexpr WPARAM PBT_APMRESUMESUSPEND = 0x0007;
constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 0x0012;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// SetWindowPos flags and z-order places.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<LONG_PTR>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<LONG_PTR>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2)))
// Every top-level window, as the target of PostMessageW or SendMessageW.
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(0xFFFF)))

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// lParam of WM_CREATE.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// lParam of WM_WINDOWPOSCHANGING: the procedure may change the proposed place.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// Class names and registered message names share one table of numbers from 0xC000 up; names
// compare without regard to case. The class name may be such a number (MAKEINTRESOURCEW).
// One module's classes are everyone's here: the module handle is not compared.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE module);

// Creates the window hidden unless WS_VISIBLE is given. The rectangle is the outer one, frame
// included (see AdjustWindowRectEx), in screen coordinates or, for WS_CHILD, in the parent's client
// coordinates. The procedure receives WM_CREATE (-1 refuses the window) and then WM_SIZE, both
// before the handle is returned.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE module, LPVOID param);
// Sends WM_DESTROY, destroys the children, and frees the window with its OpenGL context.
BOOL DestroyWindow(HWND window);
// TRUE for a window that exists (of this program or, for GetForegroundWindow's answer, another).
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);

// Widens the client rectangle by the frame that the styles draw: caption, borders and edges.
// Linux window managers draw their own decorations outside the window; the frame only keeps the
// Windows arithmetic of outer and client rectangles consistent.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL GetWindowRect(HWND window, RECT* rect);
// Client coordinates: left and top are 0.
BOOL GetClientRect(HWND window, RECT* rect);

// Sends WM_WINDOWPOSCHANGING, then applies the (possibly changed) place, z-order (HWND_TOPMOST keeps
// the window above others), frame change, showing or hiding. A visible top-level window is
// activated unless SWP_NOACTIVATE is given.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// GWL_STYLE and GWL_EXSTYLE; returns the previous value. The new frame takes effect with the next
// SetWindowPos with SWP_FRAMECHANGED. WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE follow the
// window's state and are not changed here.
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG GetWindowLongW(HWND window, int index);
// Returns whether the window was visible before. Showing a top-level window with SW_SHOW,
// SW_SHOWNORMAL, SW_RESTORE or SW_MAXIMIZE activates it; minimising deactivates it.
BOOL ShowWindow(HWND window, int command);
BOOL SetWindowTextW(HWND window, LPCWSTR text);

// Activation and keyboard focus. The stand-in keeps both itself, so that a window can have the
// focus without a window manager (the offscreen driver); the display server's focus changes are
// followed as they arrive. Activating sends WM_ACTIVATE to the window losing and to the window
// gaining activation, WM_KILLFOCUS and WM_SETFOCUS follow; the default procedure gives the
// focus to a window that becomes active.
BOOL SetForegroundWindow(HWND window);
// The active window, a handle standing for another program's window once the display server has
// moved the focus elsewhere, or null.
HWND GetForegroundWindow();
// Returns the window that had the focus; a window of an inactive top-level window activates it.
HWND SetFocus(HWND window);
HWND GetFocus();

// Calls the window procedure at once and returns its result. HWND_BROADCAST reaches every
// top-level window and returns 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Windows' default behaviour: WM_CLOSE destroys the window; WM_SYSCOMMAND closes, minimises,
// maximises and restores; Alt+F4 (WM_SYSKEYDOWN) becomes SC_CLOSE; an activated window takes the
// focus; WM_SETCURSOR in the client area sets the class cursor. Everything else gives 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace Platform {

// Another program's window, by its display server's identifier (an X11 window id), as a handle that
// windows of this program can be made children of. Such a child (CreateWindowExW with WS_CHILD)
// draws into the other program's window, each child in its own rectangle of it; no window of the
// display server is made for it, and the input to that window stays its owner's. The handle's
// rectangle is the other window's size at 0, 0; it receives no messages, and DestroyWindow frees
// the handle with its children and leaves the other program's window alone. The same identifier
// gives the same handle. Null, with ERROR_INVALID_WINDOW_HANDLE, when SDL cannot draw into that
// window (no such window, or a video driver without other programs' windows).
HWND ForeignWindow(std::uint64_t nativeId);
// The display server's root window (the whole screen) for ForeignWindow; 0 when it has none.
std::uint64_t RootWindowId();

// Whether the display server has the window at the size SDL reports for it. SDL hears of a new size
// at its next event pump, the GL driver takes the server's at once: a frame drawn for SDL's size in
// between would show cut off or in a corner. True for a window of another program's (its size is
// its owner's) and where there is no display server to ask.
bool SizeKnownToSdl(HWND window);

// Whether the window is another program's (ForeignWindow) or draws into one: the frames drawn into
// it take a ForeignDrawHold.
bool DrawsIntoForeignWindow(HWND window);

// Holds another program's window that a window of this program draws into over the first drawing
// into it after a swap. Its owner may destroy it at any moment, and the GL driver takes the size of
// a window from the server at that drawing without checking the answer: a window gone just before
// gives it a size from nowhere, and the frame clears gigabytes before the program can notice. While
// a hold lives the server serves this program alone, so the window it found stays until the hold
// ends; the rest of the frame and the swap need no size and run without it, since every other
// program on the display waits while it lives. For a window of this program's own it holds nothing
// and always finds it.
class ForeignDrawHold {
public:
    explicit ForeignDrawHold(HWND window);
    ~ForeignDrawHold();
    ForeignDrawHold(const ForeignDrawHold&) = delete;
    ForeignDrawHold& operator=(const ForeignDrawHold&) = delete;
    // False when the other program's window is gone: nothing may be drawn into it.
    bool Found() const { return m_found; }

private:
    void* m_display = nullptr;  // the X display held, or null
    bool m_found = true;
};

// For tests that share a process: frees every window without a message and forgets the classes,
// the message queue, activation and focus, the event observers, the keyboard's and the pointer's
// state, and the events waiting in SDL's queue. Registered names keep their numbers and system
// cursors their handles, as they do for a whole session on Windows.
void ResetWin32State();

}  // namespace Platform
