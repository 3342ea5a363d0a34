// The engine's window on Win32: class registration, the window procedure that turns system events
// into configuration commands, the per-frame message pump, and the full-screen switch, which
// restyles one window as a borderless popup and switches the display to the design's mode, so that
// the game keeps the size it was laid out for on any display.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/window/Window.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Geometry.h"
#include "platform/win32/base/Win32Handles.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Cursor.h"
#include "platform/win32/window/Win32Gdi.h"

namespace Halvorn {

class Window_WinOS : public Window {
public:
    // The window starts hidden unless embedded in `parent`; the first SetVideoMode shows it.
    // `iconId` 0 takes the system's application icon. Throws FatalError when the window cannot be made.
    Window_WinOS(const std::wstring& title, bool centerWindow, std::uint32_t width, std::uint32_t height,
                 bool fullScreen, std::int32_t x, std::int32_t y, HWND parent, std::uint32_t iconId,
                 std::uint32_t restoreMessage);
    ~Window_WinOS() override;

    void ProcessMessages() override;
    void SetDesktopWallpaper(const std::wstring& imagePath) override;
    void SetTitle(const std::wstring& text) override;
    void SetCursor(std::uint32_t resourceId) override;
    void Minimise() override;
    void Restore() override;
    void SetVideoMode(std::uint32_t width, std::uint32_t height, bool fullScreen, bool activate) override;
    // The desktop's mode read at creation; in full screen, the design's, which the display is in.
    std::pair<std::uint32_t, std::uint32_t> GetDesktopResolution() const override;
    bool HasFocus() override;

    std::uint32_t restoreMessage;
    std::vector<HWND> ancestors;  // when embedded: the parent, its parent, ... up to the top
    HWND parentWindow;
    HWND handle = nullptr;
    HINSTANCE instance = nullptr;
    HDC deviceContext = nullptr;
    HCURSOR cursor = nullptr;
    std::map<std::uint32_t, HCURSOR> cursors;
    std::uint32_t desktopWidth = 0;
    std::uint32_t desktopHeight = 0;
    std::int32_t frameLeft = 0;
    std::int32_t frameTop = 0;
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    // Keyboard messages since the input last cleared keyMessageSeen (end of frame).
    bool keyMessageSeen = false;
    std::uint16_t lastChar = 0;
    std::uint16_t lastKey = 0;
    bool windowsKeyDown = false;
    // Full screen was left with Windows key + Tab; the second focus gain goes back.
    bool returnToFullScreenPending = false;
    std::int32_t focusGainCount = 0;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleSystemCommand(HWND window, WPARAM command, LPARAM lParam);
    // Styles of the current mode (full screen or windowed); extended style through `exStyle`.
    DWORD ChooseStyle(DWORD& exStyle) const;
    // The client rectangle of the current mode widened by the frame, stored as the frame rectangle.
    RECT PlaceFrame(DWORD style, DWORD exStyle);
    void GoFullScreen();
};

}  // namespace Halvorn
