// The window stand-in's answer to errors from the X server. Not for callers outside platform/win32.
#pragma once

namespace Platform {

// Installs the process's X error handlers, once. A request that names a window that no longer
// exists is noted, not fatal; any other error and a lost connection end the process at once without
// the exit handlers: Xlib's own handlers call exit(), whose exit handlers would free the engine in
// the middle of a frame.
void WatchXErrors();
// Starts SDL's video with the handlers in place first, so that SDL keeps them as the ones it hands
// errors on to and puts back when it closes the display.
bool StartVideo();

// Destroys, as Windows does when a window goes, every window of the stand-in whose X window the
// server has reported gone since the last call: another program's window that ours draw into takes
// their windows with it.
void DestroyLostWindows();

}  // namespace Platform
