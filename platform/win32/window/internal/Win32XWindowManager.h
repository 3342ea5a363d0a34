// What the window stand-in asks of and reads from an X window manager, and the pointer as the X
// server has it. Without X11 (another video driver, no display) each call does nothing and answers
// false. Not for callers outside platform/win32.
#pragma once

#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace Platform {

// Lets the X events that carry a window manager's changes of a window's state through SDL's queue.
void WatchWindowManagerState();
// The X window whose window-manager state changed, for an event that says so; 0 otherwise.
std::uint64_t WindowManagerStateChanged(const SDL_Event& event);
// The X window behind an SDL window; 0 without X11.
std::uint64_t XWindowId(SDL_Window* window);
// Whether a window manager runs on the window's display (one that names itself, as the desktop
// conventions ask).
bool WindowManagerRuns(SDL_Window* window);
// Whether the window manager shows the window over the whole display as its full screen.
bool WindowManagerFullScreen(SDL_Window* window);
// Asks the window manager for its full screen or to leave it, as a pager asks: a mapped window
// through the root window (leaving it, the window leaves a maximise too), an unmapped one in the
// state it is mapped with.
void AskWindowManagerFullScreen(SDL_Window* window, bool fullScreen, bool mapped);
// Asks the window manager of a mapped window to keep it above other windows, or to stop.
void AskWindowManagerAbove(SDL_Window* window, bool above);
// Where the window lies on the screen and its size, as the X server has them now: SDL reports a
// place and size it asked for at once, before the server (and a window manager) gave them.
bool ServerWindowRect(SDL_Window* window, int& x, int& y, int& width, int& height);
// The size alone, in one question to the server.
bool ServerWindowSize(SDL_Window* window, int& width, int& height);
// A window that the server gives another size shows black until the next frame is drawn for that
// size, not the old picture in a corner and whatever lay beside it before.
void ClearToBlackWhenResized(SDL_Window* window);
// Whether the X server's input focus is on the window.
bool HoldsInputFocus(SDL_Window* window);
// The pointer on the display of `window`, asked of the server (SDL's own global position can lag
// behind).
bool QueryServerPointer(SDL_Window* window, int& x, int& y);

}  // namespace Platform
