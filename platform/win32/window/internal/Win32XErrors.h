// The window stand-in's answer to errors from the X server. Not for callers outside platform/win32.
#pragma once

struct SDL_Window;

namespace Platform {

// Installs the process's X error handlers, once. A request that names a window that no longer
// exists is noted, not fatal; any other error and a lost connection end the process at once without
// the exit handlers: Xlib's own handlers call exit(), whose exit handlers would free the engine in
// the middle of a frame.
void WatchXErrors();
// Starts SDL's video with the handlers in place first, so that SDL keeps them as the ones it hands
// errors on to and puts back when it closes the display.
bool StartVideo();

// Has the server report another program's window, which SDL wraps, when it is destroyed, so that its
// loss does not wait for an error about it: an error that comes back inside one of SDL's own calls
// is SDL's to take, and a drawing that fails may raise none again.
void WatchForeignWindow(SDL_Window* window);

// Destroys, as Windows does when a window goes, every window of the stand-in whose X window the
// server has reported gone since the last call: another program's window that ours draw into takes
// their windows with it.
void DestroyLostWindows();

}  // namespace Platform
