#include <SDL.h>

#include <cstdio>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Window.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"
#include "platform/win32/window/internal/Win32XErrors.h"

// Last: it brings the X11 headers, whose macros (None, Status, ...) must not meet the ones above.
#include <SDL_syswm.h>

namespace Platform {

HWND ForeignWindow(std::uint64_t nativeId) {
    if (nativeId == 0 || !StartVideo()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (HWND w : Win32().windows)
        if (w->data->foreignId == nativeId) return w;
    // Its children draw into it through contexts of their own.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(nativeId)));
    if (!sdl) {
        std::fprintf(stderr, "Cannot draw into window 0x%llx: %s\n", static_cast<unsigned long long>(nativeId),
                     SDL_GetError());
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    auto* data = new WindowData;
    data->style = data->frameStyle = WS_VISIBLE;
    data->rect = RECT{0, 0, width, height};
    data->foreignId = nativeId;
    auto* window = new HWND__;
    window->data = data;
    window->gl.window = sdl;
    data->dc.window = window;
    Win32().windows.push_back(window);
    return window;
}

bool DrawsIntoForeignWindow(HWND window) {
    return IsOwnWindow(window) && (window->data->foreignId || window->data->drawsInto);
}

ForeignDrawHold::ForeignDrawHold(HWND window) {
    if (!DrawsIntoForeignWindow(window)) return;
    const HWND foreign = window->data->foreignId ? window : window->data->drawsInto;
    if (!foreign || !foreign->gl.window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(foreign->gl.window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    XGrabServer(display);
    m_display = display;
    // The window's attributes, not its geometry: a failed request leaves the answer unset, and this
    // one says so. A window that is gone was also reported to the error handler, which has the
    // stand-in destroy its windows at the next pump.
    XWindowAttributes attributes;
    m_found = XGetWindowAttributes(display, static_cast<Window>(foreign->data->foreignId), &attributes) != 0;
}

ForeignDrawHold::~ForeignDrawHold() {
    if (!m_display) return;
    auto* display = static_cast<Display*>(m_display);
    XUngrabServer(display);
    XFlush(display);
}

std::uint64_t RootWindowId() {
    if (!StartVideo()) return 0;
    // SDL names the display connection only through one of its windows.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!probe) return 0;
    std::uint64_t root = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11)
        root = static_cast<std::uint64_t>(DefaultRootWindow(info.info.x11.display));
    SDL_DestroyWindow(probe);
    return root;
}

}  // namespace Platform
