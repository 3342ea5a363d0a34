#include "platform/win32/window/Win32Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "platform/sdl/SdlSession.h"
#include "platform/unicode/Unicode.h"
#include "platform/win32/window/Win32Keyboard.h"
#include "platform/win32/window/Win32WindowProcedure.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"
#include "platform/win32/window/internal/Win32XErrors.h"
#include "platform/win32/window/internal/Win32XWindowManager.h"

namespace {

// Stands for a window of another program: the display server moved the focus there.
HWND__ g_otherProgram;

// How long after a window manager's switch the focus may still be on its way back.
constexpr Uint32 kSwitchFocusSettleMs = 1'000;
// How long the focus must stay away from a window before the loss counts.
constexpr Uint32 kFocusSettleMs = 250;

bool IsVisible(HWND window) { return window->data->style & WS_VISIBLE; }

// The SDL window that this handle alone controls: null for another program's window and for the
// windows drawing into one, whose look and place are that program's.
SDL_Window* OwnSdl(HWND window) {
    const Platform::WindowData& d = *window->data;
    return d.foreignId || d.drawsInto ? nullptr : window->gl.window;
}

// The other program's window that a child of `parent` would draw into, or null.
HWND ForeignRootOf(HWND parent) {
    if (!parent) return nullptr;
    return parent->data->foreignId ? parent : parent->data->drawsInto;
}
bool IsChild(HWND window) { return window->data->style & WS_CHILD; }

HWND TopLevel(HWND window) {
    while (IsChild(window) && Platform::IsOwnWindow(window->data->parent)) window = window->data->parent;
    return window;
}

bool IsWithin(HWND window, HWND ancestor) {
    for (HWND w = window; Platform::IsOwnWindow(w); w = IsChild(w) ? w->data->parent : nullptr)
        if (w == ancestor) return true;
    return false;
}

// Whether the keyboard focus is on the window or one of its children.
bool FocusWithin(HWND window) {
    HWND focus = Platform::Win32().focus;
    return Platform::IsOwnWindow(focus) && IsWithin(focus, window);
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// The frame a style draws around the client area: left, top, right, bottom insets.
RECT FrameInsets(DWORD style, DWORD exStyle) {
    LONG edge = 0;
    if (style & WS_THICKFRAME)
        edge = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = 3;
    else if (style & WS_BORDER)
        edge = 1;
    if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? ((exStyle & WS_EX_TOOLWINDOW) ? 17 : 23) : 0;
    return RECT{edge, edge + caption, edge, edge};
}

bool HasTitleBar(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

RECT ClientRectInParent(HWND window) {
    const Platform::WindowData& d = *window->data;
    const RECT in = FrameInsets(d.frameStyle, d.frameExStyle);
    RECT r{d.rect.left + in.left, d.rect.top + in.top, d.rect.right - in.right, d.rect.bottom - in.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

LPARAM ClientSizeParam(HWND window) {
    const RECT c = ClientRectInParent(window);
    return MAKELPARAM(static_cast<WORD>(Width(c)), static_cast<WORD>(Height(c)));
}

// Children of our own windows are windows of their own on the display server, so they are stacked
// over their top-level window by hand: whatever raises or shows it raises them after it.
void RaiseChildren(HWND top) {
    for (HWND w : Platform::Win32().windows)
        if (w != top && IsVisible(w) && OwnSdl(w) && TopLevel(w) == top) SDL_RaiseWindow(OwnSdl(w));
}

// Whether a top-level window covers the whole screen of an emulated display mode.
bool CoversEmulatedMode(HWND window) {
    const RECT c = Platform::ClientRectOnScreen(window);
    const Platform::Win32State& state = Platform::Win32();
    return !IsChild(window) && state.displayModeWidth > 0 && c.left == 0 && c.top == 0 &&
           Width(c) == state.displayModeWidth && Height(c) == state.displayModeHeight;
}

// Where the display shows the window's client area: where it lies, at the size a window manager
// imposed if any, or, for a top-level window that covers the whole screen of an emulated display
// mode, the whole display, as a display switched to that mode would show it.
SDL_Rect ShownRect(HWND window) {
    const RECT c = Platform::ClientRectOnScreen(window);
    if (CoversEmulatedMode(window)) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(0, &display) == 0) return display;
    }
    const Platform::WindowData& d = *window->data;
    if (d.imposedWidth > 0) return SDL_Rect{c.left, c.top, d.imposedWidth, d.imposedHeight};
    return SDL_Rect{c.left, c.top, std::max<LONG>(1, Width(c)), std::max<LONG>(1, Height(c))};
}

void ForgetImposedSize(HWND window) { window->data->imposedWidth = window->data->imposedHeight = 0; }

// The pointer stays where it is on the display while a window changes under it, and the display
// server reports no motion for that: the point the program reads is taken again from the server.
void RefreshPointer(SDL_Window* any) {
    int x = 0, y = 0;
    if (!Platform::DisplayAvailable() || !Platform::QueryServerPointer(any, x, y)) return;
    const std::vector<HWND>& windows = Platform::Win32().windows;
    // The newest window first: it lies over the older ones.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        HWND w = *it;
        if (!OwnSdl(w) || IsChild(w) || !IsVisible(w) || w->data->minimized) continue;
        const SDL_Rect shown = ShownRect(w);
        if (x < shown.x || y < shown.y || x >= shown.x + shown.w || y >= shown.y + shown.h) continue;
        const RECT c = Platform::ClientRectOnScreen(w);
        const Platform::LetterboxMapping mapping(Width(c), Height(c), shown.w, shown.h);
        const auto [clientX, clientY] = mapping.ToMode(x - shown.x, y - shown.y);
        Platform::RecordPointer(w, clientX, clientY);
        return;
    }
}

// A window manager's switch of the window's full screen is under way: until it has answered,
// Present shows black, and neither the window's size nor its place is asked for or taken over.
void BeginManagerSwitch(HWND window) {
    window->data->switchSince = std::max<Uint32>(1, SDL_GetTicks());
    window->data->placingSince = 0;
    window->gl.switching = true;
}

// Makes the SDL window what the stand-in says the window is. SDL reports its own changes back as
// events; they match the stand-in's state and change nothing.
void ApplyToSdl(HWND window) {
    Platform::WindowData& d = *window->data;
    if (d.drawsInto) {
        const RECT c = Platform::ClientRectOnScreen(window);
        const RECT root = Platform::ClientRectOnScreen(d.drawsInto);
        window->gl.areaX = c.left - root.left;
        window->gl.areaY = c.top - root.top;
        window->gl.areaWidth = std::max<LONG>(1, Width(c));
        window->gl.areaHeight = std::max<LONG>(1, Height(c));
        return;
    }
    SDL_Window* sdl = OwnSdl(window);
    if (!sdl) return;
    // A child stays on its top-level window's layer, or a topmost parent would cover it.
    const bool topmost = TopLevel(window)->data->exStyle & WS_EX_TOPMOST;
    SDL_SetWindowAlwaysOnTop(sdl, topmost ? SDL_TRUE : SDL_FALSE);
    // SDL forgets the stacking it asked for once the manager's state of the window changes, and
    // then takes a request to leave it for one already met (the window that left full screen
    // stayed above every other under icewm): the manager is asked itself.
    if (topmost != d.askedAbove && Platform::DisplayAvailable()) {
        d.askedAbove = topmost;
        if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) Platform::AskWindowManagerAbove(sdl, topmost);
    }
    const RECT c = Platform::ClientRectOnScreen(window);
    window->gl.clientWidth = std::max<LONG>(1, Width(c));
    window->gl.clientHeight = std::max<LONG>(1, Height(c));
    const SDL_Rect shown = ShownRect(window);
    // The window manager's full screen comes first, so that the manager keeps the windowed place
    // to go back to and leaves it before the window takes its windowed place again. The frame
    // changes while the window is in the manager's full screen, where it shows none.
    const bool fullScreen = CoversEmulatedMode(window);
    const bool bordered = HasTitleBar(d.frameStyle);
    if (fullScreen != d.askedFullScreen && Platform::DisplayAvailable()) {
        const bool mapped = SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN;
        if (!fullScreen) SDL_SetWindowBordered(sdl, bordered ? SDL_TRUE : SDL_FALSE);
        d.askedFullScreen = fullScreen;
        Platform::AskWindowManagerFullScreen(sdl, fullScreen, mapped);
        // A manager answers in steps (its state, a frame put on or taken off, a place, a size),
        // each a configure of its own: the window's place is left to it until it has answered.
        // The windowed size is asked for at once: a manager with no size to give back (after a
        // full-screen start) would take a window still as large as the display for one that
        // shows itself full screen (metacity does) and put it back there.
        if (mapped && Platform::WindowManagerRuns(sdl)) {
            if (!fullScreen) SDL_SetWindowSize(sdl, shown.w, shown.h);
            BeginManagerSwitch(window);
        }
    }
    SDL_SetWindowBordered(sdl, bordered ? SDL_TRUE : SDL_FALSE);
    if (d.switchSince) return;
    // The server's place and size, where it is asked: SDL's own are those it last asked for, which
    // a manager may not have given (metacity leaves a window that left its full screen where the
    // full screen lay).
    int curW = 0, curH = 0, curX = 0, curY = 0;
    bool moved = false;
    if (!Platform::DisplayAvailable() || !Platform::ServerWindowRect(sdl, curX, curY, curW, curH)) {
        SDL_GetWindowSize(sdl, &curW, &curH);
        SDL_GetWindowPosition(sdl, &curX, &curY);
    }
    if (curW != shown.w || curH != shown.h) {
        SDL_SetWindowSize(sdl, shown.w, shown.h);
        moved = true;
    }
    if (curX != shown.x || curY != shown.y) {
        SDL_SetWindowPosition(sdl, shown.x, shown.y);
        moved = true;
    }
    if (moved && !IsChild(window) && IsVisible(window)) {
        RefreshPointer(sdl);
        // The server moves the window only when the request reaches it, the manager perhaps later.
        Platform::Win32().windowsChanged = true;
    }
}

// The activation leaves this program's windows: for another program's window (`next`) or none.
void Deactivate(HWND window, HWND next) {
    Platform::Win32().foreground = next;
    Platform::Deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, window->data->minimized ? 1 : 0), 0);
    if (FocusWithin(window)) SetFocus(nullptr);
}

// As on Windows the window losing activation hears of it first, then the window gaining it, whose
// default procedure moves the focus over (WM_KILLFOCUS, then WM_SETFOCUS).
void Activate(HWND top) {
    HWND previous = Platform::Win32().foreground;
    if (previous == top) return;
    Platform::Win32().foreground = top;
    const bool previousIsOwn = Platform::IsOwnWindow(previous);
    if (previousIsOwn)
        Platform::Deliver(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, previous->data->minimized ? 1 : 0),
                          reinterpret_cast<LPARAM>(top));
    if (Platform::IsOwnWindow(top) && Platform::Win32().foreground == top) {
        if (IsVisible(top) && Platform::DisplayAvailable() && OwnSdl(top)) {
            SDL_RaiseWindow(OwnSdl(top));
            RaiseChildren(top);
        }
        Platform::Deliver(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, top->data->minimized ? 1 : 0),
                          reinterpret_cast<LPARAM>(previousIsOwn ? previous : nullptr));
    }
    // A procedure that kept the focus from moving still loses it with the activation.
    if (Platform::IsOwnWindow(previous) && FocusWithin(previous)) SetFocus(nullptr);
}

// A maximise or full screen that the window manager gives unasked is the user's, perhaps asked from a
// pager while another window has the focus. Windows brings a window the user maximises to the
// foreground, and most managers give it the focus; metacity leaves the focus where it was, and the
// full-screen engine, not in the foreground, minimised itself at once. The window is activated
// first, which asks the manager for the focus as well.
void DeliverUsersMaximize(HWND window) {
    if (Platform::Win32().foreground != window) Activate(window);
    if (Platform::IsOwnWindow(window)) Platform::Deliver(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void Show(HWND window) {
    if (IsVisible(window)) return;
    window->data->style |= WS_VISIBLE;
    ApplyToSdl(window);
    if (SDL_Window* sdl = OwnSdl(window)) {
        SDL_ShowWindow(sdl);
        if (!IsChild(window)) RaiseChildren(window);
    }
}

void Hide(HWND window) {
    if (!IsVisible(window)) return;
    window->data->style &= ~WS_VISIBLE;
    if (SDL_Window* sdl = OwnSdl(window)) SDL_HideWindow(sdl);
    if (Platform::Win32().foreground == window) Deactivate(window, nullptr);
    if (FocusWithin(window)) SetFocus(nullptr);
}

void Minimize(HWND window) {
    Platform::WindowData& d = *window->data;
    if (d.minimized) return;
    d.minimized = true;
    d.style |= WS_MINIMIZE;
    if (SDL_Window* sdl = OwnSdl(window)) SDL_MinimizeWindow(sdl);
    Platform::Deliver(window, WM_SIZE, SIZE_MINIMIZED, 0);
    // Windows hands the activation on; here it goes to whatever the display server chooses.
    if (Platform::IsOwnWindow(window) && Platform::Win32().foreground == window) Deactivate(window, &g_otherProgram);
}

void Maximize(HWND window) {
    Platform::WindowData& d = *window->data;
    if (d.maximized && !d.minimized) return;
    d.maximized = true;
    d.minimized = false;
    d.style = (d.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    if (SDL_Window* sdl = OwnSdl(window)) SDL_MaximizeWindow(sdl);
    Platform::Deliver(window, WM_SIZE, SIZE_MAXIMIZED, ClientSizeParam(window));
}

void Restore(HWND window) {
    Platform::WindowData& d = *window->data;
    if (!d.minimized && !d.maximized) return;
    // A window minimised from maximised comes back maximised.
    const bool toMaximized = d.minimized && d.maximized;
    d.minimized = false;
    d.style &= ~WS_MINIMIZE;
    if (!toMaximized) {
        d.maximized = false;
        d.style &= ~WS_MAXIMIZE;
    }
    if (SDL_Window* sdl = OwnSdl(window)) SDL_RestoreWindow(sdl);
    Platform::Deliver(window, WM_SIZE, toMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED, ClientSizeParam(window));
}

const WNDCLASSEXW* FindClass(LPCWSTR name) {
    if (!name) return nullptr;
    const ATOM atom = IS_INTRESOURCE(name) ? LOWORD(reinterpret_cast<ULONG_PTR>(name)) : Platform::FindAtom(name);
    const auto& classes = Platform::Win32().classes;
    auto it = classes.find(atom);
    return it == classes.end() ? nullptr : &it->second;
}

}  // namespace

namespace Platform {

const std::vector<HWND>& Windows() { return Win32().windows; }

bool IsOwnWindow(HWND window) {
    // Only the list is consulted: a destroyed handle points at freed memory.
    const std::vector<HWND>& windows = Win32().windows;
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

HWND WindowFromSdlId(std::uint32_t id) {
    if (id == 0) return nullptr;
    // Windows drawing into another program's window share its SDL window, which answers for them.
    for (HWND w : Platform::Win32().windows)
        if (w->gl.window && !w->data->drawsInto && SDL_GetWindowID(w->gl.window) == id) return w;
    return nullptr;
}

void FreeWindowGl(HWND window) {
    if (window->data && window->data->drawsInto) {
        // The SDL window is the other program's window's; only the context is this one's.
        if (window->gl.context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(window->gl.context));
        window->gl = GlWindow{};
        return;
    }
    // For another program's window SDL forgets the window and leaves it to its owner.
    DestroyGlWindow(window->gl);
}

RECT ClientRectOnScreen(HWND window) {
    RECT r = ClientRectInParent(window);
    if (IsChild(window) && IsOwnWindow(window->data->parent)) {
        const RECT p = ClientRectOnScreen(window->data->parent);
        r.left += p.left;
        r.right += p.left;
        r.top += p.top;
        r.bottom += p.top;
    }
    return r;
}

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsOwnWindow(window) || window->data->foreignId) return 0;
    WNDPROC proc = window->data->proc;
    return proc ? proc(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

void SystemFocusGained(HWND window) {
    HWND top = TopLevel(window);
    top->data->focusLostSince = 0;
    if (Platform::Win32().foreground != top) Activate(top);
}

// A manager moves the focus away and back in the course of its own switches (metacity gives it
// back some 200 ms after the window has its new shape; it may take it before it tells of the
// switch), and a program takes a loss of the focus for the player's leaving it: a full-screen game
// minimises itself, any game pauses and stops drawing. On a display server that can be asked, a loss
// therefore counts once the focus stayed away.
void SystemFocusLost(HWND window) {
    HWND top = TopLevel(window);
    if (Platform::Win32().foreground != top) return;
    WindowData& d = *top->data;
    if (OwnSdl(top) && DisplayAvailable()) {
        if (!d.focusLostSince) d.focusLostSince = std::max<Uint32>(1, SDL_GetTicks());
        return;
    }
    Deactivate(top, &g_otherProgram);
}

void SystemMinimized(HWND window) { Minimize(window); }
void SystemRestored(HWND window) {
    Win32().windowsChanged = true;
    Restore(window);
}
// The window manager maximised the window without asking. On Windows a maximise is the system
// command, which the procedure may refuse (the engine's window goes full screen instead); a
// refused one is undone, or the window would stay maximised and report every later size as such.
void SystemMaximized(HWND window) {
    Win32().windowsChanged = true;
    // A maximise the manager kept from on top of its full screen and shows once that is left
    // (icewm does) is no request of the user's: it goes, and the window stays as the switch leaves it.
    if (window->data->switchSince) {
        if (SDL_Window* sdl = OwnSdl(window)) SDL_RestoreWindow(sdl);
        return;
    }
    DeliverUsersMaximize(window);
    if (!IsOwnWindow(window) || window->data->maximized) return;
    if (SDL_Window* sdl = OwnSdl(window)) SDL_RestoreWindow(sdl);
    ApplyToSdl(window);
}

void SystemMoved(HWND window, int clientX, int clientY) {
    Win32().windowsChanged = true;
    // Places on the way through a manager's switch, and of a window in its full screen, are the
    // manager's, not the window's (xfwm4 moves the window out of its full screen before it says so).
    const WindowData& d = *window->data;
    if (d.switchSince || (d.managerFullScreen && d.askedFullScreen)) return;
    const SDL_Rect shown = ShownRect(window);
    const LONG dx = clientX - shown.x, dy = clientY - shown.y;
    if (!dx && !dy) return;
    RECT& r = window->data->rect;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// A size the user or the window manager gave the window goes through WM_WINDOWPOSCHANGING as
// Windows' own sizing does. A size the procedure refuses stays the SDL window's, the client area
// shown scaled in it: a manager that imposes a size (a tiling one, a maximised or full-screen
// window it does not let go) would otherwise be fought forever.
void SystemResized(HWND window, int clientWidth, int clientHeight) {
    Win32().windowsChanged = true;
    if (window->data->switchSince) return;
    const SDL_Rect shown = ShownRect(window);
    if (shown.w == clientWidth && shown.h == clientHeight) return;
    // A size the stand-in asked for since the event was made is the newer one.
    int sdlWidth = 0, sdlHeight = 0;
    if (SDL_Window* sdl = OwnSdl(window)) SDL_GetWindowSize(sdl, &sdlWidth, &sdlHeight);
    if (sdlWidth != clientWidth || sdlHeight != clientHeight) return;
    const RECT c = ClientRectOnScreen(window);
    const RECT& r = window->data->rect;
    SetWindowPos(window, nullptr, 0, 0, Width(r) - Width(c) + clientWidth, Height(r) - Height(c) + clientHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsOwnWindow(window)) return;
    const RECT now = ClientRectOnScreen(window);
    WindowData& d = *window->data;
    if (CoversEmulatedMode(window) || (Width(now) == clientWidth && Height(now) == clientHeight)) {
        ForgetImposedSize(window);
    } else {
        d.imposedWidth = clientWidth;
        d.imposedHeight = clientHeight;
    }
    ApplyToSdl(window);
}

// The manager's full screen is its own request only when the stand-in did not ask for it. On
// Windows the nearest is the maximise command, which the procedure may answer its own way; a
// refused one is undone, as a refused maximise is. Leaving a full screen the stand-in asked for is
// the restore command, as for a maximised window.
void SystemStateChanged(HWND window) {
    SDL_Window* sdl = OwnSdl(window);
    if (!sdl || IsChild(window)) return;
    WindowData& d = *window->data;
    Win32().windowsChanged = true;
    const bool fullScreen = WindowManagerFullScreen(sdl);
    if (fullScreen == d.managerFullScreen) return;
    d.managerFullScreen = fullScreen;
    if (fullScreen == d.askedFullScreen) return;
    d.askedFullScreen = fullScreen;
    // A maximise given on top of the full screen goes with it.
    if (!fullScreen) AskWindowManagerFullScreen(sdl, false, true);
    BeginManagerSwitch(window);
    if (fullScreen)
        DeliverUsersMaximize(window);
    else
        Deliver(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (!IsOwnWindow(window)) return;
    // Whatever the procedure made of it, the manager is asked for what the window now is.
    ApplyToSdl(window);
}

bool SizeKnownToSdl(HWND window) {
    SDL_Window* sdl = IsOwnWindow(window) ? OwnSdl(window) : nullptr;
    int width = 0, height = 0;
    if (!sdl || !DisplayAvailable() || !ServerWindowSize(sdl, width, height)) return true;
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(sdl, &sdlWidth, &sdlHeight);
    return sdlWidth == width && sdlHeight == height;
}

HWND WindowFromXId(std::uint64_t id) {
    if (!id) return nullptr;
    for (HWND w : Win32().windows)
        if (OwnSdl(w) && XWindowId(OwnSdl(w)) == id) return w;
    return nullptr;
}

LetterboxMapping ClientMapping(HWND window) {
    const RECT c = ClientRectInParent(window);
    int width = Width(c), height = Height(c);
    if (SDL_Window* sdl = OwnSdl(window)) SDL_GetWindowSize(sdl, &width, &height);
    return LetterboxMapping(Width(c), Height(c), width, height);
}

SDL_Window* ScaledWindowAt(POINT screen, int& x, int& y) {
    const std::vector<HWND>& windows = Win32().windows;
    // The newest window first: it lies over the older ones.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        HWND window = *it;
        SDL_Window* sdl = OwnSdl(window);
        if (!sdl || !IsVisible(window) || window->data->minimized) continue;
        const RECT c = ClientRectOnScreen(window);
        if (screen.x < c.left || screen.y < c.top || screen.x >= c.right || screen.y >= c.bottom) continue;
        const LetterboxMapping mapping = ClientMapping(window);
        if (mapping.Identity()) return nullptr;
        std::tie(x, y) = mapping.ToWindow(screen.x - c.left, screen.y - c.top);
        return sdl;
    }
    return nullptr;
}

// Each change of a window reached the stand-in as its own event, in whatever order the server and
// the manager sent them: the pointer is read once all of them are in, against the places and sizes
// they left.
void FinishManagerSwitches() {
    // How long a manager may take over its answer before the window takes its own shape anyway.
    constexpr Uint32 kAnswerLimitMs = 1'000;
    // A manager that answered without giving the size (no place kept from before a full-screen
    // start) has this long to give it.
    constexpr Uint32 kShapeLimitMs = 300;
    // How long the window may take to show at its place once it was sent there.
    constexpr Uint32 kPlaceLimitMs = 500;
    const std::vector<HWND> all = Win32().windows;
    for (HWND w : all) {
        if (!IsOwnWindow(w)) continue;
        WindowData& d = *w->data;
        SDL_Window* sdl = OwnSdl(w);
        // The manager carries out the place and size the window asked for after its switch in
        // steps of its own (metacity first sizes the window where it lay, then frames it, then
        // moves it): the picture shows once the window is where it will stay, and SDL has heard
        // of its size (the frame is drawn for the size SDL reports, into buffers of the server's).
        if (d.placingSince) {
            const SDL_Rect shown = ShownRect(w);
            int x = 0, y = 0, width = 0, height = 0, sdlWidth = 0, sdlHeight = 0;
            if (sdl) SDL_GetWindowSize(sdl, &sdlWidth, &sdlHeight);
            if (!sdl || !ServerWindowRect(sdl, x, y, width, height) ||
                (x == shown.x && y == shown.y && width == shown.w && height == shown.h && sdlWidth == width &&
                 sdlHeight == height) ||
                SDL_GetTicks() - d.placingSince >= kPlaceLimitMs) {
                d.placingSince = 0;
                w->gl.switching = false;
                Win32().windowsChanged = true;
            }
            continue;
        }
        if (!d.switchSince) continue;
        const Uint32 took = SDL_GetTicks() - d.switchSince;
        bool done = !sdl || took >= kAnswerLimitMs;
        // A window the manager takes out of its full screen is placed once the program has given it
        // its windowed shape, which the engine does a frame or more later and in steps of its own.
        if (!done && !d.askedFullScreen && CoversEmulatedMode(w)) continue;
        if (!done && d.managerFullScreen == d.askedFullScreen) {
            const SDL_Rect shown = ShownRect(w);
            int width = 0, height = 0;
            if (!ServerWindowSize(sdl, width, height)) SDL_GetWindowSize(sdl, &width, &height);
            done = (width == shown.w && height == shown.h) || took >= kShapeLimitMs;
            // SDL places a framed window by the frame the manager reports (none in its full
            // screen): a place asked for before the manager reported the frame back would be off
            // by the frame's height.
            int top = 0;
            if (done && !CoversEmulatedMode(w) && HasTitleBar(d.frameStyle) && took < kAnswerLimitMs)
                done = SDL_GetWindowBordersSize(sdl, &top, nullptr, nullptr, nullptr) == 0 && top > 0;
        }
        if (!done) continue;
        d.switchSince = 0;
        d.switchEnded = std::max<Uint32>(1, SDL_GetTicks());
        d.placingSince = d.switchEnded;
        ApplyToSdl(w);
        // A manager may give a window that leaves its full screen the stacking it had before (icewm
        // keeps a full-screen start's place above the others): the window's own is asked again.
        if (IsOwnWindow(w) && sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN))
            AskWindowManagerAbove(sdl, TopLevel(w)->data->exStyle & WS_EX_TOPMOST);
        // The focus goes out and comes back in the course of a switch, and SDL drops a pair that
        // comes close together: the window that holds the focus once it is over is the active one.
        if (IsOwnWindow(w) && sdl && IsVisible(w) && !d.minimized && Win32().foreground != w && HoldsInputFocus(sdl))
            SystemFocusGained(w);
        Win32().windowsChanged = true;
    }
}

void SettleFocusLosses() {
    const std::vector<HWND> all = Win32().windows;
    for (HWND w : all) {
        if (!IsOwnWindow(w) || !w->data->focusLostSince) continue;
        WindowData& d = *w->data;
        SDL_Window* sdl = OwnSdl(w);
        // SDL may have dropped the focus's return, as it drops a pair that comes close together.
        if (Win32().foreground != w || (sdl && HoldsInputFocus(sdl))) {
            d.focusLostSince = 0;
            continue;
        }
        const Uint32 now = SDL_GetTicks();
        if (d.switchSince || now - d.focusLostSince < kFocusSettleMs ||
            (d.switchEnded && now - d.switchEnded < kSwitchFocusSettleMs))
            continue;
        d.focusLostSince = 0;
        Deactivate(w, &g_otherProgram);
    }
}

void RefreshPointerAfterChanges() {
    if (!Win32().windowsChanged) return;
    Win32().windowsChanged = false;
    for (HWND w : Win32().windows)
        if (OwnSdl(w) && !IsChild(w) && IsVisible(w)) {
            RefreshPointer(OwnSdl(w));
            return;
        }
}

void RereadWindowStates() {
    const std::vector<HWND> all = Win32().windows;
    for (HWND w : all)
        if (IsOwnWindow(w) && OwnSdl(w) && !IsChild(w)) SystemStateChanged(w);
    Win32().windowsChanged = true;
}

void DisplayModeChanged() {
    for (HWND window : Win32().windows)
        if (!IsChild(window)) {
            ForgetImposedSize(window);
            ApplyToSdl(window);
        }
}

}  // namespace Platform

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
        !*windowClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const ATOM atom = Platform::AddAtom(windowClass->lpszClassName);
    if (!atom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (Platform::Win32().classes.count(atom)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WNDCLASSEXW c = *windowClass;
    c.lpszClassName = nullptr;  // the caller's text need not outlive the call
    c.lpszMenuName = nullptr;
    Platform::Win32().classes.emplace(atom, c);
    return atom;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WNDCLASSEXW ex{sizeof(WNDCLASSEXW),       windowClass->style,         windowClass->lpfnWndProc,
                         windowClass->cbClsExtra,   windowClass->cbWndExtra,    windowClass->hInstance,
                         windowClass->hIcon,        windowClass->hCursor,       windowClass->hbrBackground,
                         windowClass->lpszMenuName, windowClass->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    const WNDCLASSEXW* c = FindClass(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    const ATOM atom =
        IS_INTRESOURCE(className) ? LOWORD(reinterpret_cast<ULONG_PTR>(className)) : Platform::FindAtom(className);
    for (HWND w : Platform::Win32().windows)
        if (w->data->classAtom == atom) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    Platform::Win32().classes.erase(atom);
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE module, LPVOID param) {
    const WNDCLASSEXW* c = FindClass(className);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if ((style & WS_CHILD) && !Platform::IsOwnWindow(parent)) {
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (parent && !Platform::IsOwnWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }

    auto* data = new Platform::WindowData;
    data->classAtom =
        IS_INTRESOURCE(className) ? LOWORD(reinterpret_cast<ULONG_PTR>(className)) : Platform::FindAtom(className);
    data->proc = c->lpfnWndProc;
    data->classCursor = c->hCursor;
    const bool wantVisible = style & WS_VISIBLE;
    data->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    data->exStyle = exStyle;
    data->frameStyle = data->style;
    data->frameExStyle = exStyle;
    data->parent = parent;
    data->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    auto* window = new HWND__;
    window->data = data;
    data->dc.window = window;

    std::string utf8Title;
    if (title) Platform::WideToUtf8(utf8Title, title);
    const RECT client = ClientRectInParent(window);
    Uint32 flags = HasTitleBar(data->frameStyle) ? 0 : SDL_WINDOW_BORDERLESS;
    // A window of fixed size is one a window manager neither maximises nor lets be resized; a
    // top-level window lets the manager ask, and its procedure answers (WM_WINDOWPOSCHANGING,
    // the maximise command).
    if (!(style & WS_CHILD)) flags |= SDL_WINDOW_RESIZABLE;
    if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const char* error = nullptr;
    // A child of another program's window draws into that window; the display server gets no
    // window of ours to place over it.
    Platform::WatchXErrors();
    HWND foreignRoot = (style & WS_CHILD) ? ForeignRootOf(parent) : nullptr;
    data->drawsInto = foreignRoot;
    const bool made = foreignRoot
                          ? Platform::CreateGlContext(window->gl, foreignRoot->gl.window, &error)
                          : Platform::CreateGlWindow(window->gl, utf8Title.c_str(), std::max<LONG>(1, Width(client)),
                                                     std::max<LONG>(1, Height(client)), flags, &error);
    if (!made) {
        std::fprintf(stderr, "CreateWindowExW: %s\n", error ? error : "no window");
        delete data;
        delete window;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Platform::Win32().windows.push_back(window);
    if (Platform::DisplayAvailable()) {
        Platform::WatchWindowManagerState();
        if (!foreignRoot) Platform::ClearToBlackWhenResized(window->gl.window);
    }
    ApplyToSdl(window);

    CREATESTRUCTW create{param, module,    menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         title, className, exStyle};
    if (Platform::Deliver(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!Platform::IsOwnWindow(window)) return nullptr;
    Platform::Deliver(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(window));
    if (!Platform::IsOwnWindow(window)) return nullptr;
    if (wantVisible) ShowWindow(window, SW_SHOW);
    return Platform::IsOwnWindow(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Platform::WindowData& d = *window->data;
    if (d.destroying) return TRUE;
    d.destroying = true;
    if (Platform::Win32().foreground == window) Deactivate(window, nullptr);
    if (FocusWithin(window)) SetFocus(nullptr);
    if (IsVisible(window) && OwnSdl(window)) SDL_HideWindow(OwnSdl(window));
    Platform::Deliver(window, WM_DESTROY, 0, 0);
    // Children and owned windows go with their parent.
    const std::vector<HWND> all = Platform::Win32().windows;
    for (HWND w : all)
        if (Platform::IsOwnWindow(w) && w->data->parent == window) DestroyWindow(w);
    std::erase(Platform::Win32().windows, window);
    Platform::DropMessagesFor(window);
    if (Platform::Win32().focus == window) Platform::Win32().focus = nullptr;
    if (Platform::Win32().foreground == window) Platform::Win32().foreground = nullptr;
    Platform::FreeWindowGl(window);
    delete window->data;
    delete window;
    return TRUE;
}

BOOL IsWindow(HWND window) { return (window == &g_otherProgram || Platform::IsOwnWindow(window)) ? TRUE : FALSE; }

HWND GetParent(HWND window) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const Platform::WindowData& d = *window->data;
    // A popup's "parent" is its owner; an overlapped window has none.
    if ((d.style & WS_CHILD) || (d.style & WS_POPUP)) return Platform::IsOwnWindow(d.parent) ? d.parent : nullptr;
    return nullptr;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT in = FrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!Platform::IsOwnWindow(window) || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT r = window->data->rect;
    if (IsChild(window) && Platform::IsOwnWindow(window->data->parent)) {
        const RECT p = Platform::ClientRectOnScreen(window->data->parent);
        r = RECT{r.left + p.left, r.top + p.top, r.right + p.left, r.bottom + p.top};
    }
    *rect = r;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!Platform::IsOwnWindow(window) || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT c = ClientRectInParent(window);
    *rect = RECT{0, 0, Width(c), Height(c)};
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Platform::WindowData& d = *window->data;
    WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
    if (flags & SWP_NOMOVE) {
        pos.x = d.rect.left;
        pos.y = d.rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = Width(d.rect);
        pos.cy = Height(d.rect);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        Platform::Deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!Platform::IsOwnWindow(window)) return FALSE;
    }
    flags = pos.flags;
    if (!(flags & SWP_NOZORDER)) {
        if (pos.hwndInsertAfter == HWND_TOPMOST)
            d.exStyle |= WS_EX_TOPMOST;
        else if (pos.hwndInsertAfter == HWND_NOTOPMOST)
            d.exStyle &= ~WS_EX_TOPMOST;
    }
    const RECT oldClient = ClientRectInParent(window);
    if (!(flags & SWP_NOMOVE)) {
        const LONG w = Width(d.rect), h = Height(d.rect);
        d.rect = RECT{pos.x, pos.y, pos.x + w, pos.y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        d.rect.right = d.rect.left + std::max(0, pos.cx);
        d.rect.bottom = d.rect.top + std::max(0, pos.cy);
    }
    if (flags & SWP_FRAMECHANGED) {
        d.frameStyle = d.style;
        d.frameExStyle = d.exStyle;
    }
    RECT newClient = ClientRectInParent(window);
    if ((flags & SWP_FRAMECHANGED) || Width(oldClient) != Width(newClient) || Height(oldClient) != Height(newClient))
        ForgetImposedSize(window);
    ApplyToSdl(window);
    newClient = ClientRectInParent(window);
    if (flags & SWP_HIDEWINDOW) Hide(window);
    if (!Platform::IsOwnWindow(window)) return TRUE;
    if (flags & SWP_SHOWWINDOW) Show(window);
    if ((Width(oldClient) != Width(newClient) || Height(oldClient) != Height(newClient)) && !d.minimized) {
        Platform::Deliver(window, WM_SIZE, d.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, ClientSizeParam(window));
        if (!Platform::IsOwnWindow(window)) return TRUE;
    }
    if (!(flags & SWP_NOACTIVATE) && IsVisible(window) && !IsChild(window)) Activate(window);
    return TRUE;
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    Platform::WindowData& d = *window->data;
    const DWORD v = static_cast<DWORD>(value);
    DWORD previous = 0;
    if (index == GWL_STYLE) {
        constexpr DWORD state = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;
        previous = d.style;
        d.style = (v & ~state) | (d.style & state);
    } else if (index == GWL_EXSTYLE) {
        // Topmost is a place in the z-order: only SetWindowPos changes it.
        previous = d.exStyle;
        d.exStyle = (v & ~WS_EX_TOPMOST) | (d.exStyle & WS_EX_TOPMOST);
    } else {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(previous);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    if (index != GWLP_WNDPROC) return SetWindowLongW(window, index, static_cast<LONG>(value));
    if (!Platform::IsOwnWindow(window) || window->data->foreignId) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const WNDPROC previous = window->data->proc;
    window->data->proc = reinterpret_cast<WNDPROC>(value);
    return reinterpret_cast<LONG_PTR>(previous);
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    if (index != GWLP_WNDPROC) return GetWindowLongW(window, index);
    if (!Platform::IsOwnWindow(window) || window->data->foreignId) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return reinterpret_cast<LONG_PTR>(window->data->proc);
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LONG GetWindowLongW(HWND window, int index) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (index == GWL_STYLE) return static_cast<LONG>(window->data->style);
    if (index == GWL_EXSTYLE) return static_cast<LONG>(window->data->exStyle);
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

BOOL ShowWindow(HWND window, int command) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const BOOL wasVisible = IsVisible(window) ? TRUE : FALSE;
    const bool activates = !IsChild(window);
    switch (command) {
        case SW_HIDE:
            Hide(window);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            Show(window);
            Minimize(window);
            break;
        case SW_MAXIMIZE:
            Show(window);
            Maximize(window);
            if (activates && Platform::IsOwnWindow(window)) Activate(window);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            Show(window);
            if (window->data->minimized || window->data->maximized) {
                window->data->maximized = window->data->maximized && command == SW_RESTORE;
                Restore(window);
            }
            if (activates && Platform::IsOwnWindow(window)) {
                Activate(window);
                // An active window that was minimised had no focus; coming back, it takes it.
                if (Platform::Win32().foreground == window && !FocusWithin(window)) SetFocus(window);
            }
            break;
        case SW_SHOW:
            Show(window);
            if (activates) Activate(window);
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            Show(window);
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            break;
    }
    return wasVisible;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::string utf8;
    if (text) Platform::WideToUtf8(utf8, text);
    if (SDL_Window* sdl = OwnSdl(window)) SDL_SetWindowTitle(sdl, utf8.c_str());
    return TRUE;
}

BOOL SetForegroundWindow(HWND window) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Activate(TopLevel(window));
    return TRUE;
}

HWND GetForegroundWindow() { return Platform::Win32().foreground; }

HWND SetFocus(HWND window) {
    HWND previous = Platform::Win32().focus;
    if (!window) {
        Platform::Win32().focus = nullptr;
        if (Platform::IsOwnWindow(previous)) Platform::Deliver(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window == previous) return previous;
    HWND top = TopLevel(window);
    if (Platform::Win32().foreground != top) {
        Activate(top);
        if (!Platform::IsOwnWindow(window) || Platform::Win32().focus == window) return previous;
    }
    HWND from = Platform::Win32().focus;
    Platform::Win32().focus = window;
    if (Platform::IsOwnWindow(from)) Platform::Deliver(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (Platform::Win32().focus == window)
        Platform::Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(Platform::IsOwnWindow(from) ? from : nullptr),
                          0);
    return previous;
}

HWND GetFocus() { return Platform::Win32().focus; }

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        const std::vector<HWND> all = Platform::Win32().windows;
        for (HWND w : all)
            if (Platform::IsOwnWindow(w) && !IsChild(w)) Platform::Deliver(w, message, wParam, lParam);
        return 0;
    }
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return Platform::Deliver(window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Platform::IsOwnWindow(window)) return 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    Platform::Deliver(window, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    ShowWindow(window, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(window, SW_MAXIMIZE);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(window, SW_RESTORE);
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            // Alt+F4: bit 29 says Alt is down.
            if (wParam == VK_F4 && (static_cast<DWORD>(lParam) & (1u << 29)))
                Platform::Deliver(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(window);
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT && window->data->classCursor) {
                SetCursor(window->data->classCursor);
                return TRUE;
            }
            return FALSE;
        default:
            return 0;
    }
}
