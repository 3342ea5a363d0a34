// What the window, message and input parts of the stand-in share about windows. Not for callers
// outside platform/win32.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

#include "platform/sdl/LetterboxMapping.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"

struct HDC__ {
    HWND window;
};

namespace Platform {

struct WindowData {
    ATOM classAtom = 0;
    WNDPROC proc = nullptr;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    RECT rect{};  // outer rectangle in the parent's client coordinates (the screen's when top-level)
    // The styles the frame was last laid out for: a style change shows with SWP_FRAMECHANGED.
    DWORD frameStyle = 0;
    DWORD frameExStyle = 0;
    bool minimized = false;
    bool maximized = false;
    bool destroying = false;
    HDC__ dc{};
    // Another program's window that this handle wraps (Platform::ForeignWindow): its display
    // server id, else 0.
    std::uint64_t foreignId = 0;
    // The other program's window this one draws into, sharing its SDL window; null for a window
    // with an SDL window of its own.
    HWND drawsInto = nullptr;
    // The window manager's full screen: what the stand-in last asked of it, and what the manager
    // last showed. A change the stand-in did not ask for is the manager's own request.
    bool askedFullScreen = false;
    bool managerFullScreen = false;
    // Whether the stand-in last asked the manager to keep the window above others (topmost).
    bool askedAbove = false;
    // A size the window manager gave the SDL window and the program refused: the client area is
    // shown scaled in it until the program places or restyles the window. 0 for none.
    int imposedWidth = 0;
    int imposedHeight = 0;
    // When (SDL's ticks) a window manager's switch of the window's full screen began; 0 for none.
    std::uint32_t switchSince = 0;
    // When the last such switch ended; 0 for none yet.
    std::uint32_t switchEnded = 0;
    // When the window, its switch over, was sent to its place; 0 once the server shows it there.
    std::uint32_t placingSince = 0;
    // When the window lost the focus, the loss not yet taken for the other program's activation
    // (the focus may still come back); 0 for none.
    std::uint32_t focusLostSince = 0;
};

// The windows that exist, in creation order.
const std::vector<HWND>& Windows();
bool IsOwnWindow(HWND window);
// The window whose SDL window has this id, or null.
HWND WindowFromSdlId(std::uint32_t id);
// The client area in screen coordinates.
RECT ClientRectOnScreen(HWND window);

// A window's SDL window can be of another size than the client area the program sees: the window
// that covers the whole screen of an emulated display mode covers the whole display, and a window
// manager may impose a size. The picture is then shown scaled with its aspect kept, and the
// pointer maps between the SDL window's pixels (the "window" side) and the client area's.
LetterboxMapping ClientMapping(HWND window);
// The window shown at another size than its client area whose client area holds the screen point,
// with the point in its SDL window's pixels; null when the point is on no such window.
SDL_Window* ScaledWindowAt(POINT screen, int& x, int& y);
// The display mode changed: every window shows again where the display now puts it.
void DisplayModeChanged();

// Frees the window's OpenGL context, and its SDL window when it is the window's own.
void FreeWindowGl(HWND window);

// The window procedure, or the default one for a window without. Another program's window
// receives nothing.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The display server's view arriving: the stand-in's own state changes only where it differs, so
// that its own requests coming back as events send nothing twice.
void SystemFocusGained(HWND window);
void SystemFocusLost(HWND window);
void SystemMinimized(HWND window);
void SystemRestored(HWND window);
void SystemMaximized(HWND window);
void SystemMoved(HWND window, int clientX, int clientY);
void SystemResized(HWND window, int clientWidth, int clientHeight);
// The window manager's state of the window changed (its full screen, as X11 managers show it).
void SystemStateChanged(HWND window);
// The window whose SDL window is the X window with this id, or null.
HWND WindowFromXId(std::uint64_t id);
// Ends the window managers' switches that have been answered (or waited for too long): each window
// takes the shape the stand-in holds, where the manager did not give it.
void FinishManagerSwitches();
// Takes a loss of the focus, held back while it may still come back, for the other program's
// activation once the focus has stayed away; one that came back is forgotten.
void SettleFocusLosses();
// After a pump that changed windows, reads the pointer from the server again and maps it into the
// window now under it.
void RefreshPointerAfterChanges();
// The server refused a request: the window manager's state of each window is read again.
void RereadWindowStates();

// Queue internals shared by the pump and the window code.
// A key or character message from the keyboard, with SDL's modifier bits at the time.
void PostKeyboardMessage(const MSG& msg, unsigned modifiers);
void DropMessagesFor(HWND window);
// Posts the registered messages that other processes broadcast to this one's top-level windows;
// names this process never registered are no message of its windows and go.
void DeliverReceivedBroadcasts();
// Records a retrieved keyboard message in the keyboard state.
void RecordKeyMessage(const MSG& msg, unsigned modifiers);
// The pointer moved over a window (client coordinates).
void RecordPointer(HWND window, int clientX, int clientY);

// The name table shared by window classes and registered messages.
ATOM FindAtom(LPCWSTR name);
ATOM AddAtom(LPCWSTR name);

}  // namespace Platform
