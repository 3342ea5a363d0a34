#include "platform/win32/window/internal/Win32XErrors.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Window.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"

// Last: it brings the X11 headers, whose macros (None, Status, ...) must not meet the ones above.
#include <SDL_syswm.h>

namespace Platform {

namespace {

// X windows the server named in a "no such window" error, waiting for the next pump. The
// handler runs inside Xlib, where nothing may talk to the server, so it only notes them.
std::vector<std::uint64_t>& LostIds() {
    static std::vector<std::uint64_t> ids;
    return ids;
}

// The kinds of refused request already said in the log (error and request code).
std::vector<std::pair<int, int>>& SaidRefusals() {
    static std::vector<std::pair<int, int>> said;
    return said;
}

bool& RefusedSincePump() {
    static bool refused = false;
    return refused;
}

int OnXError(Display* display, XErrorEvent* error) {
    // Any window may be destroyed by its owner at any time: a request that named one is no fault
    // of ours, and the loss is answered at the next pump.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        const std::uint64_t id = error->resourceid;
        if (std::find(LostIds().begin(), LostIds().end(), id) == LostIds().end()) LostIds().push_back(id);
        return 0;
    }
    // Any other refusal is a request that met the window in another state than it was made for: a
    // window manager maps, unmaps, reparents and restacks a window at any time (the focus that SDL
    // gives a window on the manager's word is refused once the manager unmapped it again). The
    // state is read again at the next pump; a kind of refusal is said once.
    RefusedSincePump() = true;
    const std::pair<int, int> kind{error->error_code, error->request_code};
    if (std::find(SaidRefusals().begin(), SaidRefusals().end(), kind) != SaidRefusals().end()) return 0;
    SaidRefusals().push_back(kind);
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx), taken as a race with the window manager\n", text,
                 error->request_code, error->minor_code, static_cast<unsigned long>(error->resourceid));
    std::fflush(stderr);
    return 0;
}

// Xlib ends the process through exit() when this returns, so it never does.
int OnXConnectionLost(Display*) {
    std::fprintf(stderr, "Lost the connection to the X display\n");
    std::fflush(stderr);
    std::_Exit(1);
}

// The X window behind one of the stand-in's windows; 0 for none.
std::uint64_t XWindowOf(HWND window) {
    if (window->data->foreignId) return window->data->foreignId;
    if (window->data->drawsInto || !window->gl.window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->gl.window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<std::uint64_t>(info.info.x11.window);
}

}  // namespace

void WatchXErrors() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Set before SDL opens the display: SDL keeps the handler it finds, hands errors on to it and
    // puts it back when it closes the display.
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnXConnectionLost);
}

bool StartVideo() {
    WatchXErrors();
    return SdlInit(SDL_INIT_VIDEO);
}

void DestroyLostWindows() {
    if (LostIds().empty()) return;
    std::vector<std::uint64_t> lost;
    lost.swap(LostIds());
    std::vector<HWND> gone;
    for (HWND w : Win32().windows) {
        const std::uint64_t id = XWindowOf(w);
        if (id && std::find(lost.begin(), lost.end(), id) != lost.end()) gone.push_back(w);
    }
    // Destroying one may have taken another with it.
    for (HWND w : gone)
        if (IsOwnWindow(w)) DestroyWindow(w);
}

bool TakeRefusedRequests() {
    const bool refused = RefusedSincePump();
    RefusedSincePump() = false;
    return refused;
}

}  // namespace Platform
