#include "platform/sdl/SdlSession.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// What SDL start-up keeps for the whole process. SDL stays started until the process ends (see
// PinGraphicsDrivers), so nothing here is reset for tests.
struct SdlState {
    std::uint32_t started = 0;  // SDL_INIT_* bits
    bool quitAtExit = false;
};

SdlState& State() {
    static SdlState state;
    return state;
}

void QuitAll() {
    if (State().started) SDL_Quit();
    State().started = 0;
}

// The OpenGL driver that SDL loads stays resident until the process ends: drivers are not meant to
// be unloaded and reloaded in one process, and an unloaded driver's allocations can no longer be
// told apart from ours in leak reports.
void PinGraphicsDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "libEGL_mesa") || std::strstr(name, "libGLX_mesa")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

bool SdlInit(std::uint32_t subsystems) {
    SdlState& state = State();
    std::uint32_t missing = subsystems & ~state.started;
    if (!missing) return true;
    if (SDL_InitSubSystem(missing) != 0) {
        std::fprintf(stderr, "SDL: cannot start subsystems 0x%x: %s\n", missing, SDL_GetError());
        return false;
    }
    state.started |= missing;
    if (!state.quitAtExit) {
        state.quitAtExit = true;
        std::atexit(QuitAll);
    }
    return true;
}

void SdlQuit(std::uint32_t subsystems) {
    SdlState& state = State();
    const std::uint32_t started = subsystems & state.started;
    if (!started) return;
    SDL_QuitSubSystem(started);
    state.started &= ~started;
}

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

namespace {

void SetGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The engine's back buffer has no alpha channel: blending reads destination alpha as one.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

}  // namespace

bool CreateGlWindow(GlWindow& out, const char* title, int width, int height, std::uint32_t extraWindowFlags,
                    const char** error) {
    out = GlWindow{};
    if (!SdlInit(SDL_INIT_VIDEO)) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SetGlAttributes();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | extraWindowFlags);
    if (!window) {
        if (error) *error = SDL_GetError();
        return false;
    }
    if (!CreateGlContext(out, window, error)) {
        SDL_DestroyWindow(window);
        return false;
    }
    return true;
}

bool CreateGlContext(GlWindow& out, SDL_Window* window, const char** error) {
    out = GlWindow{};
    SetGlAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    PinGraphicsDrivers();
    out.window = window;
    out.context = context;
    return true;
}

void GlDrawArea(const GlWindow& window, int& x, int& y, int& width, int& height) {
    int drawableWidth = 0, drawableHeight = 0;
    if (window.window) SDL_GL_GetDrawableSize(window.window, &drawableWidth, &drawableHeight);
    if (window.areaWidth <= 0) {
        x = y = 0;
        width = drawableWidth;
        height = drawableHeight;
        return;
    }
    // The area is in window pixels; a high-density drawable has more of them.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window.window, &windowWidth, &windowHeight);
    const double sx = windowWidth > 0 ? static_cast<double>(drawableWidth) / windowWidth : 1.0;
    const double sy = windowHeight > 0 ? static_cast<double>(drawableHeight) / windowHeight : 1.0;
    x = static_cast<int>(window.areaX * sx);
    y = static_cast<int>(window.areaY * sy);
    width = static_cast<int>(window.areaWidth * sx);
    height = static_cast<int>(window.areaHeight * sy);
}

void DestroyGlWindow(GlWindow& window) {
    if (window.context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(window.context));
    if (window.window) SDL_DestroyWindow(window.window);
    window = GlWindow{};
}

}  // namespace Platform
