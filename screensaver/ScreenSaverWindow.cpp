/*
 * Fits the engine's child window into the saver's window and subclasses it. PlaceScreenSaverWindow
 * enumerates the displays into a shared list and gets the client rectangle from
 * PlaceInSaverWindow. It then records size and frame on the engine's window object, moves the
 * window and calls ForwardInputToParent. That procedure hands input to the parent, then passes
 * messages on to the one stored engine procedure.
 */
#include "screensaver/ScreenSaverWindow.h"

#include <algorithm>

#include "engine/core/window/Window_WinOS.h"
#include "platform/win32/window/Win32WindowProcedure.h"

namespace ScenePlayer {

namespace {

// A function-local static, refilled by each non-preview placement and read through MonitorList.
std::vector<RECT>& Monitors() {
    static std::vector<RECT> monitors;
    return monitors;
}

// The engine's own procedure, which the saver's runs after its own work.
WNDPROC g_engineProcedure = nullptr;

// Only key messages, mouse moves and button presses are forwarded; button releases and the wheel
// reach the engine alone.
bool IsForwardedInput(UINT message) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return true;
        default:
            return false;
    }
}

LRESULT SaverChildProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsForwardedInput(message)) {
        // SendMessageW returns only after the parent has handled the message, so the window may
        // already be gone when it returns.
        if (HWND parent = GetParent(window)) SendMessageW(parent, message, wParam, lParam);
        // Ending the saver may have taken this window with it.
        if (!IsWindow(window)) return 0;
    }
    // Losing the activation is no reason for the screensaver to act: the default procedure only.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) return DefWindowProcW(window, message, wParam, lParam);
    // Forwarded input that leaves the window alive also reaches the engine's procedure here.
    return CallWindowProcW(g_engineProcedure, window, message, wParam, lParam);
}

}  // namespace

BOOL EnumMonitorProc(HMONITOR, HDC, RECT* monitorRect, LPARAM) {
    Monitors().push_back(*monitorRect);
    return TRUE;
}

const std::vector<RECT>& MonitorList() { return Monitors(); }

WindowPlacement PlaceInSaverWindow(const RECT& saverRect, LONG desktopWidth, LONG desktopHeight, bool preview,
                                   const std::vector<RECT>& monitors) {
    WindowPlacement placement;
    placement.width = std::min(saverRect.right - saverRect.left, desktopWidth);
    placement.height = std::min(saverRect.bottom - saverRect.top, desktopHeight);
    if (preview) return placement;
    for (const RECT& monitor : monitors) {
        // Example: displays at (-1920, 0, 0, 1080) and (0, 0, 2560, 1440) give x 1920, y 0 and a
        // 2560 by 1440 size; with no display at 0, 0 the clamped saver size stays.
        if (monitor.left == 0 && monitor.top == 0) {
            placement.width = monitor.right;
            placement.height = monitor.bottom;
        }
        placement.x = std::max(placement.x, -monitor.left);
        placement.y = std::max(placement.y, -monitor.top);
    }
    return placement;
}

void PlaceScreenSaverWindow(Halvorn::Window_WinOS& window, bool preview) {
    if (!window.parentWindow || !window.handle) return;
    // A second window of the process starts its list afresh.
    Monitors().clear();
    // In a preview the list stays empty, so PlaceInSaverWindow keeps the saver's own size at 0, 0.
    if (!preview) EnumDisplayMonitors(nullptr, nullptr, &EnumMonitorProc, 0);
    RECT saver{};
    GetWindowRect(window.parentWindow, &saver);
    const WindowPlacement placement = PlaceInSaverWindow(saver, static_cast<LONG>(window.desktopWidth),
                                                         static_cast<LONG>(window.desktopHeight), preview, Monitors());

    // The engine's procedure holds its window to the frame it records, so the record changes first.
    window.width = static_cast<std::uint32_t>(std::max<LONG>(0, placement.width));
    window.height = static_cast<std::uint32_t>(std::max<LONG>(0, placement.height));
    RECT frame{placement.x, placement.y, placement.x + placement.width, placement.y + placement.height};
    // Turns the client rectangle into the outer frame for the window's current styles, without a
    // menu.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window.handle, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window.handle, GWL_EXSTYLE)));
    window.frameLeft = frame.left;
    window.frameTop = frame.top;
    window.frameWidth = frame.right - frame.left;
    window.frameHeight = frame.bottom - frame.top;
    SetWindowPos(window.handle, nullptr, frame.left, frame.top, window.frameWidth, window.frameHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    ForwardInputToParent(window.handle);
}

void ForwardInputToParent(HWND window) {
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // A second install would store SaverChildProcedure as the engine's procedure and make it call
    // itself.
    if (previous == &SaverChildProcedure) return;
    g_engineProcedure = previous;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SaverChildProcedure));
}

}  // namespace ScenePlayer
