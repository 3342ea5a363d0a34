#include "platform/win32/window/internal/Win32State.h"

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/internal/Win32WindowState.h"

namespace Platform {

Win32State& Win32() {
    // Never destroyed: objects destroyed at exit (the engine's window singleton) still close their
    // windows through it.
    static Win32State* const state = new Win32State;
    return *state;
}

void ResetWin32State() {
    Win32State& state = Win32();
    // Freed without a message: their procedures belong to whoever left them behind. The newest
    // first, so that windows drawing into another program's window go before the window they share.
    std::vector<HWND> windows = std::exchange(state.windows, {});
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        HWND window = *it;
        FreeWindowGl(window);
        delete window->data;
        delete window;
    }
    state.classes.clear();
    state.foreground = nullptr;
    state.focus = nullptr;
    state.queue.clear();
    state.timers.clear();
    state.lastThreadTimer = 0;
    state.observers.clear();
    state.modifiers = 0;
    state.closedThisPump.clear();
    state.keys.fill(0);
    state.cursor = nullptr;
    state.cursorDisplayCount = 0;
    state.pointer = POINT{};
    state.displayModeWidth = state.displayModeHeight = 0;
    // Events still waiting in SDL's queue were meant for the windows just freed.
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace Platform
