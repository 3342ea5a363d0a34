// The engine's window inside the saver's window: placed over the primary display (or filling the
// preview), and passing keyboard and mouse input to the saver's window before the engine handles
// it, so that the screen-saver library's default procedure can end the saver. The program chooses
// this at run time: it places the window the engine made and puts its own procedure in front of the
// engine's.
#pragma once

#include <vector>

#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32Window.h"

namespace Halvorn {
class Window_WinOS;
}

namespace ScenePlayer {

// Where the engine's window lies in the saver's window, and its size.
struct WindowPlacement {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
};

// Appends the display's rectangle to the monitor list; the enumeration goes on.
BOOL EnumMonitorProc(HMONITOR monitor, HDC context, RECT* monitorRect, LPARAM data);
// The displays the last placement enumerated (none after a preview).
const std::vector<RECT>& MonitorList();

// The saver window's rectangle cut to the desktop's size, at 0, 0. Outside a preview, over the
// monitor list: the display at 0, 0 gives the size, and the window moves right and down by the
// displays that lie left of and above it, which puts it over the primary display when the saver's
// window covers them all.
WindowPlacement PlaceInSaverWindow(const RECT& saverRect, LONG desktopWidth, LONG desktopHeight, bool preview,
                                   const std::vector<RECT>& monitors);

// Puts a procedure in front of the window's own that first sends its keyboard and mouse input to
// the window's parent and answers its deactivation with the default procedure alone.
void ForwardInputToParent(HWND window);

// Places the engine's window (made as a child of the saver's window) as PlaceInSaverWindow says,
// enumerating the displays unless `preview`, and installs the procedure that hands its input to the
// saver's window first and keeps its deactivation from executing "focus_lost".
void PlaceScreenSaverWindow(Halvorn::Window_WinOS& window, bool preview);

}  // namespace ScenePlayer
