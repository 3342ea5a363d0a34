// Replacing a window's procedure: a program handles some messages of a window it did not make
// (another library's) and passes the rest on to that window's own procedure.
#pragma once

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/window/Win32Window.h"

constexpr int GWLP_WNDPROC = -4;

// GWLP_WNDPROC: sets the window's procedure and returns the previous one (null with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not this program's). Other indexes as
// SetWindowLongW and GetWindowLongW.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Calls `procedure` with the message (the default procedure when null).
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
