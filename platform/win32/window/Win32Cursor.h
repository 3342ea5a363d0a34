// The mouse pointer: system cursors and icons, the pointer's shape and display counter, and its
// position in screen and client coordinates.
#pragma once

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/base/Win32Handles.h"
#include "platform/win32/base/Win32Module.h"

struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON__*;

// A resource named by number instead of by text.
inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id)); }
inline bool IS_INTRESOURCE(LPCWSTR name) { return reinterpret_cast<ULONG_PTR>(name) >> 16 == 0; }

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// With a null module: the system cursor of that identifier (the same handle on every call). With
// the program's module: the program's cursor resource of that identifier, as the program declared
// it (Platform::AddProgramCursor). Any other cursor is null with ERROR_RESOURCE_NAME_NOT_FOUND,
// which hides the pointer once set.
HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name);
namespace Platform {

// The program's resource file has no counterpart here: the program declares each cursor resource
// of its own at start, before it loads one. The cursor `id` of the program's module
// (GetModuleHandleW(nullptr)) then has the look of the system cursor `look` (an IDC_ value); an id
// declared twice keeps its first look, and a look that is no system cursor declares nothing.
void AddProgramCursor(WORD id, LPCWSTR look);

}  // namespace Platform

// With a null module: the system's application icon. A module's icon is null, as for cursors.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);

// Makes the cursor the pointer's shape (null hides the pointer) and returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
// Raises or lowers the display counter and returns its new value; the pointer shows while the
// counter is at least 0. It starts at 0, as with a mouse installed.
int ShowCursor(BOOL show);

// Screen coordinates. Under a display server the pointer is the system's; without one (offscreen)
// it is the last position set here or reported by a mouse event. Over a window shown at another
// size than its client area (Win32Display.h: an emulated display mode) positions are the client
// area's, mapped from and to where the window shows them.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);

constexpr int SM_SWAPBUTTON = 23;
// SM_SWAPBUTTON is 0: the primary button is the left one. Every other index answers 0.
int GetSystemMetrics(int index);
