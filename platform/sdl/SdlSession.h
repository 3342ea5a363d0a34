// Shared SDL start-up for the platform stand-ins: the window, input, audio and Direct3D layers all
// start SDL through here so that each subsystem is initialised once and shut down at process exit.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace Platform {

// Starts the given SDL subsystems (SDL_INIT_* bits). Returns false and logs SDL's error on failure.
bool SdlInit(std::uint32_t subsystems);

// Shuts the given SDL subsystems down again before the process's end.
void SdlQuit(std::uint32_t subsystems);

// True when a real display can show a window or a message box (not the offscreen or dummy
// drivers, and a display server is reachable).
bool DisplayAvailable();

// An OpenGL 2.1 compatibility context in its own window. The window starts hidden; the Direct3D
// stand-in draws into it and the window stand-in shows and sizes it.
struct GlWindow {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    // The part of the window drawn into, in pixels from its top-left corner; a width of 0 is the
    // whole window. Handles that share one window (children of another program's window) each
    // draw into their own part.
    int areaX = 0;
    int areaY = 0;
    int areaWidth = 0;
    int areaHeight = 0;
    // The client area's size as the program sees it, set by the window stand-in; 0 when it is the
    // window's own. A window shown at another size (an emulated display mode, a size the window
    // manager imposed) shows the picture of this size scaled into it with its aspect kept.
    int clientWidth = 0;
    int clientHeight = 0;
    // A window manager is between two shapes of the window (its full screen on or off): whatever
    // is drawn now shows at a size or place that the window is leaving or not yet at.
    bool switching = false;
};

// The part of the window's drawable that `window` draws into: x and y from the top-left corner.
void GlDrawArea(const GlWindow& window, int& x, int& y, int& width, int& height);

// Creates the window and its context (made current). Returns false with SDL's error text in
// `error` when either cannot be created.
bool CreateGlWindow(GlWindow& out, const char* title, int width, int height, std::uint32_t extraWindowFlags,
                    const char** error = nullptr);
void DestroyGlWindow(GlWindow& window);
// A context of its own on a window made elsewhere (another program's window that SDL wraps), made
// current. `out.window` is set to `window`, which the caller keeps and frees.
bool CreateGlContext(GlWindow& out, SDL_Window* window, const char** error = nullptr);

}  // namespace Platform
