/*
 * Stock objects are pointers into a fixed six-entry table picked by index, and a window's device
 * context is the one held in its own state.
 */
#include "platform/win32/window/Win32Gdi.h"

#include "platform/win32/window/internal/Win32WindowState.h"

struct HGDIOBJ__ {
    int index;
};

namespace {
HGDIOBJ__ g_stockBrushes[] = {{0}, {1}, {2}, {3}, {4}, {5}};
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(g_stockBrushes))) return nullptr;
    return &g_stockBrushes[index];
}

HDC GetDC(HWND window) {
    if (!Platform::IsOwnWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return &window->data->dc;
}

int ReleaseDC(HWND window, HDC context) {
    // Succeeds only for that window's own context.
    return Platform::IsOwnWindow(window) && context == &window->data->dc ? 1 : 0;
}
