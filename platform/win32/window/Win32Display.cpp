/*
 * Answers the display calls from SDL's view of the displays, taking display 0 as the primary one.
 * A mode switch changes no real mode: ChangeDisplaySettingsW stores the requested size in the
 * shared Win32 state and calls Platform::DisplayModeChanged. A stored width of 0 means the
 * desktop's mode. EnumDisplaySettingsW then reports the stored size as the current mode. Monitor
 * enumeration reads SDL's display bounds, or the list a test set, and shifts them so that the
 * primary display's corner is the origin.
 */
#include "platform/win32/window/Win32Display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/SdlSession.h"
#include "platform/unicode/Unicode.h"
#include "platform/win32/window/internal/Win32State.h"
#include "platform/win32/window/internal/Win32WindowState.h"
#include "platform/win32/window/internal/Win32XErrors.h"

namespace {

// Larger than any display's mode, and small enough that a size scaled from it stays in range.
constexpr DWORD kLargestMode = 16384;

}  // namespace

BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD index, DEVMODEW* mode) {
    // A device name that is neither null nor empty names another display, which is refused.
    if (!mode || (device && *device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Platform::StartVideo()) return FALSE;
    SDL_DisplayMode m{};
    int result = -1;
    // Both indexes are large unsigned values, so they are handled before the cast below, which
    // would turn them negative.
    if (index == ENUM_CURRENT_SETTINGS || index == ENUM_REGISTRY_SETTINGS) {
        result = SDL_GetDesktopDisplayMode(0, &m);
        const Platform::Win32State& state = Platform::Win32();
        // A stored width of 0 means no switch is active, so the desktop's size stands. Format and
        // refresh rate stay the desktop's in either case.
        if (index == ENUM_CURRENT_SETTINGS && state.displayModeWidth > 0) {
            m.w = state.displayModeWidth;
            m.h = state.displayModeHeight;
        }
    } else if (static_cast<int>(index) >= 0 && static_cast<int>(index) < SDL_GetNumDisplayModes(0))
        result = SDL_GetDisplayMode(0, static_cast<int>(index), &m);
    if (result != 0) return FALSE;
    const std::wstring name = L"DISPLAY1";
    // Eight characters and a terminator fit the 32-character field.
    name.copy(mode->dmDeviceName, name.size());
    mode->dmDeviceName[name.size()] = 0;
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // A four-byte pixel is 32 bits to Windows even when eight of them are unused.
    mode->dmBitsPerPel = SDL_BYTESPERPIXEL(m.format) == 4 ? 32 : SDL_BITSPERPIXEL(m.format);
    mode->dmPelsWidth = static_cast<DWORD>(m.w);
    mode->dmPelsHeight = static_cast<DWORD>(m.h);
    mode->dmDisplayFlags = 0;
    mode->dmDisplayFrequency = static_cast<DWORD>(m.refresh_rate);
    return TRUE;
}

LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags) {
    // The display itself keeps the desktop's mode: the mode is emulated, the windows showing the
    // program's screen scaled (Platform::DisplayModeChanged).
    int width = 0, height = 0;
    // A null mode leaves width and height at 0, which goes back to the desktop's mode.
    if (mode) {
        constexpr DWORD kSize = DM_PELSWIDTH | DM_PELSHEIGHT;
        // The flags must be exactly CDS_FULLSCREEN, so any extra bit refuses the change. A 640 by
        // 480 request with both size bits set passes, while 20000 by 480 exceeds kLargestMode and
        // gives DISP_CHANGE_BADMODE.
        if (flags != CDS_FULLSCREEN || (mode->dmFields & kSize) != kSize || mode->dmPelsWidth == 0 ||
            mode->dmPelsHeight == 0 || mode->dmPelsWidth > kLargestMode || mode->dmPelsHeight > kLargestMode)
            return DISP_CHANGE_BADMODE;
        width = static_cast<int>(mode->dmPelsWidth);
        height = static_cast<int>(mode->dmPelsHeight);
    }
    Platform::Win32State& state = Platform::Win32();
    // Asking for the mode already in use notifies nothing.
    if (state.displayModeWidth == width && state.displayModeHeight == height) return DISP_CHANGE_SUCCESSFUL;
    state.displayModeWidth = width;
    state.displayModeHeight = height;
    Platform::DisplayModeChanged();
    return DISP_CHANGE_SUCCESSFUL;
}

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID param, UINT) {
    if (action == SPI_GETWORKAREA) {
        if (!param || !Platform::StartVideo()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        *static_cast<RECT*>(param) = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
        return TRUE;
    }
    if (action == SPI_SETDESKWALLPAPER) {
        std::string path;
        if (param) Platform::WideToUtf8(path, static_cast<LPCWSTR>(param));
        std::fprintf(stderr, "SystemParametersInfoW: cannot set the desktop wallpaper to \"%s\" on this system\n",
                     path.c_str());
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

namespace {

std::vector<RECT>& FakeBounds() {
    static std::vector<RECT> bounds;
    return bounds;
}

std::vector<RECT> DisplayBounds() {
    // A test's list replaces SDL's entirely, and SDL is not started for it.
    if (!FakeBounds().empty()) return FakeBounds();
    std::vector<RECT> bounds;
    if (!Platform::StartVideo()) return bounds;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        // A display whose bounds cannot be read is left out, so positions in the list can differ
        // from SDL's display indexes.
        if (SDL_GetDisplayBounds(i, &r) == 0) bounds.push_back(RECT{r.x, r.y, r.x + r.w, r.y + r.h});
    }
    return bounds;
}

}  // namespace

namespace Platform {

void SetDisplayBoundsForTest(std::vector<RECT> bounds) { FakeBounds() = std::move(bounds); }

}  // namespace Platform

BOOL EnumDisplayMonitors(HDC context, const RECT* clip, MONITORENUMPROC callback, LPARAM data) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::vector<RECT> bounds = DisplayBounds();
    if (bounds.empty()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // SDL's first display is the primary one; Windows puts its corner at the desktop's origin.
    const LONG dx = bounds[0].left, dy = bounds[0].top;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        RECT r{bounds[i].left - dx, bounds[i].top - dy, bounds[i].right - dx, bounds[i].bottom - dy};
        if (clip) {
            r = RECT{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
                     std::min(r.bottom, clip->bottom)};
            // A display outside the clip is skipped but keeps its index, so each display's handle
            // is the same with or without a clip.
            if (r.left >= r.right || r.top >= r.bottom) continue;
        }
        // A handle only names the display: one past its index, so that none is null.
        auto* monitor = reinterpret_cast<HMONITOR>(static_cast<ULONG_PTR>(i + 1));
        // The callback gets a local copy, so any change it makes to the rectangle is discarded.
        if (!callback(monitor, context, &r, data)) break;
    }
    return TRUE;
}
