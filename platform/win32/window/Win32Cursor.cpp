/*
 * Emulates the Windows cursor calls over SDL's mouse. A cursor handle is an HICON__ record holding
 * an SDL system shape, and the SDL cursor behind it is created only when it is first shown.
 * SetCursor and ShowCursor change the shared Win32 state, then ApplyPointer makes SDL match it, so
 * the pointer follows whichever of the two was called last. The pointer position is kept in that
 * state too: mouse events record it through RecordPointer, and GetCursorPos asks the system only
 * where the system's answer is current.
 */
#include "platform/win32/window/Win32Cursor.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"

namespace {

struct SystemCursor {
    WORD id;
    SDL_SystemCursor shape;
};

// Each entry pairs an IDC_ identifier from the header with the SDL shape drawn for it; an
// identifier not listed here is no system cursor.
constexpr SystemCursor kSystemCursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},    {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32642, SDL_SYSTEM_CURSOR_SIZENWSE}, {32643, SDL_SYSTEM_CURSOR_SIZENESW},
    {32644, SDL_SYSTEM_CURSOR_SIZEWE},    {32645, SDL_SYSTEM_CURSOR_SIZENS},   {32646, SDL_SYSTEM_CURSOR_SIZEALL},
    {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},     {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

// Returned for IDI_APPLICATION; its first field is false, so setting it as the cursor shows the
// pointer without changing its shape.
HICON__ g_applicationIcon{false, SDL_SYSTEM_CURSOR_ARROW, nullptr};

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Whether the system pointer can be read and moved: not without a display server.
bool SystemPointer() { return VideoStarted() && Platform::DisplayAvailable(); }

bool PointerOverOwnWindow() {
    SDL_Window* focus = SDL_GetMouseFocus();
    return focus && Platform::WindowFromSdlId(SDL_GetWindowID(focus));
}

// The pointer shows only while the counter is at least 0 and a cursor is set. From 0, two
// ShowCursor(FALSE) calls leave -2, and two ShowCursor(TRUE) calls are then needed before it shows
// again. The SDL cursor is created once and kept in the handle.
void ApplyPointer() {
    if (!VideoStarted()) return;
    const Platform::Win32State& state = Platform::Win32();
    HCURSOR current = state.cursor;
    const bool show = state.cursorDisplayCount >= 0 && current;
    if (show && current->isCursor) {
        if (!current->cursor) current->cursor = SDL_CreateSystemCursor(current->shape);
        if (current->cursor) SDL_SetCursor(current->cursor);
    }
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Only numeric names can match; a text name gives null.
const SystemCursor* FindSystemCursor(LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    for (const SystemCursor& c : kSystemCursors)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

namespace Platform {

// Adds the client area's screen corner: with a client area at 100, 50, a pointer at 10, 20 in it
// is stored as 110, 70.
void RecordPointer(HWND window, int clientX, int clientY) {
    const RECT client = ClientRectOnScreen(window);
    Win32().pointer = POINT{client.left + clientX, client.top + clientY};
}

void AddProgramCursor(WORD id, LPCWSTR look) {
    const SystemCursor* system = FindSystemCursor(look);
    if (!system) return;
    auto& slot = Win32().programCursors[id];
    // An id that already has a slot keeps its first look.
    if (!slot) slot = std::make_unique<HICON__>(HICON__{true, system->shape, nullptr});
}

}  // namespace Platform

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
    // With the program's own module, only declared cursors are found. An undeclared id, or a text
    // name, falls through to the error below.
    if (IS_INTRESOURCE(name) && module && module == GetModuleHandleW(nullptr)) {
        const auto& own = Platform::Win32().programCursors;
        const auto found = own.find(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
        if (found != own.end()) return found->second.get();
    } else if (const SystemCursor* system = module ? nullptr : FindSystemCursor(name)) {
        auto& slot = Platform::Win32().systemCursors[system->id];
        // One handle per identifier, so loading the same cursor twice gives the same pointer.
        if (!slot) slot = std::make_unique<HICON__>(HICON__{true, system->shape, nullptr});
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
    HCURSOR previous = std::exchange(Platform::Win32().cursor, cursor);
    ApplyPointer();
    return previous;
}

int ShowCursor(BOOL show) {
    int& count = Platform::Win32().cursorDisplayCount;
    count += show ? 1 : -1;
    ApplyPointer();
    return count;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Over a window of ours the pointer is where its last motion event put it. SDL's x11 driver
    // refreshes its global position only on some events (not on a plain move), so asking the
    // system then would give where the pointer was before it moved.
    if (SystemPointer() && !PointerOverOwnWindow()) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        // Stored so that when a later call takes the other branch, it answers with the last
        // position read here unless a motion event has replaced it.
        Platform::Win32().pointer = POINT{x, y};
    }
    *point = Platform::Win32().pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Recorded before the display check, so without a display server GetCursorPos returns exactly
    // this point.
    Platform::Win32().pointer = POINT{x, y};
    if (!SystemPointer()) return TRUE;
    // Over a window shown at another size, the point goes where that window shows it.
    int shownX = 0, shownY = 0;
    if (SDL_Window* scaled = Platform::ScaledWindowAt(POINT{x, y}, shownX, shownY))
        SDL_WarpMouseInWindow(scaled, shownX, shownY);
    else
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!Platform::IsOwnWindow(window) || !point) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Subtracts the client area's screen corner: 110, 70 over a client area at 100, 50 gives 10,
    // 20.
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
    // The inverse of ScreenToClient: 10, 20 in a client area at 100, 50 gives 110, 70.
    const RECT client = Platform::ClientRectOnScreen(window);
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

int GetSystemMetrics(int) { return 0; }
