// The display: its modes, the desktop's work area and the desktop wallpaper. The display keeps
// the desktop's mode; a mode the program switches to is emulated: the program sees a screen of
// that size, and a window covering all of it shows scaled over the whole display.
#pragma once

#include <vector>

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/window/Win32Gdi.h"

// Only the display fields of the Windows record; dmSize is kept for callers that fill it in.
struct DEVMODEW {
    WCHAR dmDeviceName[32];
    WORD dmSize;
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};

constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD ENUM_REGISTRY_SETTINGS = static_cast<DWORD>(-2);
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;

// Mode `index` of the primary display (null or empty device name); ENUM_REGISTRY_SETTINGS gives the
// desktop's mode and ENUM_CURRENT_SETTINGS the mode in use (the one switched to, else the
// desktop's). FALSE past the last mode or for another device.
BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD index, DEVMODEW* mode);

constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
constexpr DWORD CDS_FULLSCREEN = 0x4;

// CDS_FULLSCREEN with a mode that gives its width and height switches to that mode for as long as
// the program runs or until a null mode goes back to the desktop's. The switch is emulated: the
// display keeps the desktop's mode, and a top-level window whose client area covers the whole
// screen of the mode (0, 0 to the mode's size) covers the whole display, its picture scaled into it
// with the aspect kept between black bars and the pointer mapped back. Any other change is refused
// with DISP_CHANGE_BADMODE.
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);

constexpr UINT SPI_SETDESKWALLPAPER = 0x0014;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPIF_UPDATEINIFILE = 0x1;
constexpr UINT SPIF_SENDCHANGE = 0x2;
constexpr UINT SPIF_SENDWININICHANGE = 0x2;

// SPI_GETWORKAREA: the primary display's usable area (without panels) into the RECT at `param`.
// SPI_SETDESKWALLPAPER has no counterpart here: the request goes to standard error and the call
// fails with ERROR_NOT_SUPPORTED. Other actions fail with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID param, UINT winIni);

struct HMONITOR__;
using HMONITOR = HMONITOR__*;
using MONITORENUMPROC = BOOL (*)(HMONITOR monitor, HDC context, RECT* monitorRect, LPARAM data);

// Calls `callback` for every display, the primary first, with its rectangle in desktop coordinates:
// the primary display's top-left corner is 0, 0 and the others lie around it as the display server
// places them. With `clip`, only the displays meeting it are given, cut to it. The enumeration
// stops when the callback returns FALSE. Device contexts are not drawn into here, so `context` is
// passed through and does not clip.
BOOL EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC callback, LPARAM data);

namespace Platform {

// For tests: the displays' bounds as the display server would report them (the first is the
// primary), in place of SDL's; an empty list gives SDL's again.
void SetDisplayBoundsForTest(std::vector<RECT> bounds);

}  // namespace Platform
