// The screen-saver library: a screen saver program defines the three callbacks below and links the
// library's entry point (platform_scrnsave_entry), which reads the command line, creates the
// screen-saver window with ScreenSaverProc as its procedure and runs its message loop.
//
// Command lines, the Windows ones first, letters in either case and "-" for "/":
//   (nothing)      configure, unless XSCREENSAVER_WINDOW names a window to draw into
//   /c, /c:id      configure: RegisterDialogClasses, then ScreenSaverConfigureDialog; exit 0
//   /s             run over every display
//   /p id, /p:id   preview: draw into the given window
//   /a id, /a:id   change the password: no counterpart here; exit 1
//   -root          XScreenSaver: draw into the root window
//   -window-id id  XScreenSaver: draw into the given window
// Ids are X11 window ids, decimal or "0x" hexadecimal. A bad command line prints the usage and
// exits 1.
//
// Over every display the saver window is a topmost borderless window without a pointer, and
// DefScreenSaverProc closes it on a key, a mouse button or a move of the pointer. Drawing into a
// given window, the input there belongs to the program that made it (the screen locker or the
// settings' preview) and the saver ends when it is sent SIGTERM. SIGTERM and SIGINT end every mode
// the same way: the saver window is destroyed, so that its procedure sees WM_DESTROY, and the program
// exits 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/window/Win32Window.h"

// Defined by the screen saver.
LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI RegisterDialogClasses(HANDLE module);

// The library's procedure for every message ScreenSaverProc does not handle itself.
LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace Platform {

enum class ScreenSaverMode {
    Configure,
    FullScreen,      // /s
    Preview,         // /p: the settings' preview window
    ChangePassword,  // /a
    Root,            // -root
    GivenWindow,     // -window-id or XSCREENSAVER_WINDOW
};

struct ScreenSaverCommand {
    ScreenSaverMode mode = ScreenSaverMode::Configure;
    // The window the command names: the preview's, XScreenSaver's, the parent of the configuration
    // or of the password dialog; 0 for none.
    std::uint64_t window = 0;

    // Whether the saver fills a window it was given (/p, -window-id, XSCREENSAVER_WINDOW) rather
    // than covering the displays.
    bool FillsGivenWindow() const { return mode == ScreenSaverMode::Preview || mode == ScreenSaverMode::GivenWindow; }
};

// `arguments` as main receives them, the program's name first; `xscreensaverWindow` is the value
// of XSCREENSAVER_WINDOW or null. Nothing, with the reason in `error`, for a bad command line.
std::optional<ScreenSaverCommand> ParseScreenSaverCommand(const std::vector<std::string>& arguments,
                                                          const char* xscreensaverWindow, std::string& error);
// The usage text for the program of that name.
std::string ScreenSaverUsage(const std::string& programName);

// The command the running screen saver was started with (configure before it started).
const ScreenSaverCommand& CurrentScreenSaverCommand();

// The library's entry: everything main does. Returns the exit code.
int RunScreenSaver(int argc, char** argv);

}  // namespace Platform
