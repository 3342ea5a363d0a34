// The little of the graphics device interface that a window needs: its device context and the stock
// brush of its class. Nothing is drawn through them; drawing goes through the Direct3D stand-in.
#pragma once

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Handles.h"

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ__*;

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;

// The stock object of the given index, or null for an index Windows does not know.
HGDIOBJ GetStockObject(int index);

// The window's device context (one per window, valid until the window is destroyed); null for a
// handle that is not a window.
HDC GetDC(HWND window);
// 1 when the context was the window's, else 0.
int ReleaseDC(HWND window, HDC context);
