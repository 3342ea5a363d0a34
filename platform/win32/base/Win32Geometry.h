// Points and rectangles in pixels, as the window, cursor and display calls pass them.
#pragma once

#include "platform/win32/base/Win32Base.h"

struct POINT {
    LONG x;
    LONG y;
};

// Right and bottom lie one past the last pixel.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
