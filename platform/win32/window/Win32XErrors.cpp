#include "platform/win32/window/internal/Win32XErrors.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

int OnXError(Display* display, XErrorEvent* error) {
    // Any window may be destroyed by its owner at any time: a request that named one is no fault
    // of ours, and the loss is answered at the next pump.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        const std::uint64_t id = error->resourceid;
        if (std::find(LostIds().begin(), LostIds().end(), id) == LostIds().end()) LostIds().push_back(id);
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code, error->minor_code,
                 static_cast<unsigned long>(error->resourceid));
    std::fflush(stderr);
    // Xlib's own handler ends the program here through exit(), whose exit handlers would free the
    // engine in the middle of a frame: this one ends it without them.
    std::_Exit(1);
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

}  // namespace Platform
