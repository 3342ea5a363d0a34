// What the small programs of the window tests share: their one window, and how they say they got no
// further.
#pragma once

#include <cstdio>

#include "platform/win32/window/Win32Window.h"

namespace TestProgram {

// Says why on standard output, where the test reads it; the program's exit code.
inline int Fail(const char* why) {
    std::printf("%s\n", why);
    return 1;
}

// A plain shown popup window at the screen's top-left corner, of a class of its own; null when either
// cannot be made.
inline HWND ShowWindowOfClass(const wchar_t* className, int width, int height) {
    WNDCLASSW c{};
    c.lpfnWndProc = &DefWindowProcW;
    c.lpszClassName = className;
    if (!RegisterClassW(&c)) return nullptr;
    HWND window = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

}  // namespace TestProgram
