// The window stand-in's answer to errors from the X server. Not for callers outside platform/win32.
#pragma once

namespace Platform {

// Installs the process's X error handlers, once. No refused request is fatal: one that names a
// window that no longer exists is noted, any other is said once a kind on standard error and noted.
// A lost connection ends the process at once with its message, without the exit handlers: Xlib's
// own handlers call exit(), whose exit handlers would free the engine in the middle of a frame.
void WatchXErrors();
// Starts SDL's video with the handlers in place first, so that SDL keeps them as the ones it hands
// errors on to and puts back when it closes the display.
bool StartVideo();

// Destroys, as Windows does when a window goes, every window of the stand-in whose X window the
// server has reported gone since the last call: another program's window that ours draw into takes
// their windows with it.
void DestroyLostWindows();
// Whether the server refused a request since the last call (other than for a window gone): what
// the stand-in holds of its windows may then be other than the server's.
bool TakeRefusedRequests();

}  // namespace Platform
