#include "platform/win32/window/Win32Cursor.h"

#include <SDL.h>

#include <map>
#include <memory>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32WindowState.h"

struct HICON__ {
    bool isCursor;
    SDL_SystemCursor shape;
    SDL_Cursor* cursor;  // made when first set; SDL frees it when it shuts down
};

namespace {

struct SystemCursor {
    WORD id;
    SDL_SystemCursor shape;
};

constexpr SystemCursor kSystemCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},    {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32642, SDL_SYSTEM_CURSOR_SIZENWSE}, {32643, SDL_SYSTEM_CURSOR_SIZENESW},
    {32644, SDL_SYSTEM_CURSOR_SIZEWE},    {32645, SDL_SYSTEM_CURSOR_SIZENS},   {32646, SDL_SYSTEM_CURSOR_SIZEALL},
    {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},     {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

std::map<WORD, std::unique_ptr<HICON__>> g_cursors;
HICON__ g_applicationIcon{false, SDL_SYSTEM_CURSOR_ARROW, nullptr};
HCURSOR g_current = nullptr;
int g_displayCount = 0;
POINT g_pointer{};

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Whether the system pointer can be read and moved: not without a display server.
bool SystemPointer() { return VideoStarted() && Platform::DisplayAvailable(); }

void ApplyPointer() {
    if (!VideoStarted()) return;
    const bool show = g_displayCount >= 0 && g_current;
    if (show && g_current->isCursor) {
        if (!g_current->cursor) g_current->cursor = SDL_CreateSystemCursor(g_current->shape);
        if (g_current->cursor) SDL_SetCursor(g_current->cursor);
    }
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

namespace Platform {

void RecordPointer(HWND window, int clientX, int clientY) {
    const RECT client = ClientRectOnScreen(window);
    g_pointer = POINT{client.left + clientX, client.top + clientY};
}

}  // namespace Platform

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
    if (module || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    for (const SystemCursor& c : kSystemCursors) {
        if (c.id != id) continue;
        auto& slot = g_cursors[id];
        if (!slot) slot = std::make_unique<HICON__>(HICON__{true, c.shape, nullptr});
        return slot.get();
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
    if (!module && name == IDI_APPLICATION) return &g_applicationIcon;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_current;
    g_current = cursor;
    ApplyPointer();
    return previous;
}

int ShowCursor(BOOL show) {
    g_displayCount += show ? 1 : -1;
    ApplyPointer();
    return g_displayCount;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (SystemPointer()) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        g_pointer = POINT{x, y};
    }
    *point = g_pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_pointer = POINT{x, y};
    if (SystemPointer()) SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!Platform::IsOwnWindow(window) || !point) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT client = Platform::ClientRectOnScreen(window);
    point->x -= client.left;
    point->y -= client.top;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!Platform::IsOwnWindow(window) || !point) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const RECT client = Platform::ClientRectOnScreen(window);
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

int GetSystemMetrics(int) { return 0; }
