// A window of the Windows layer on an X server, for the pointer test. The server moves the pointer
// over the window (as a hand or another program moves it); the program reads the pointer every
// pass of its message loop, as the engine does every frame, and once the move has arrived reports
// on standard output where GetCursorPos puts the pointer in the window: "pointer X Y". It reports
// "no window" or "no move" and exits 1 when it gets no further.
#include <unistd.h>

#include <cstdio>

#include "platform/win32/window/Win32Cursor.h"
#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/platform/win32/program/TestWindow.h"

// Last: the X11 headers' macros would break the names above.
#include <X11/Xlib.h>

namespace {

using TestProgram::Fail;
using TestProgram::ShowWindowOfClass;

constexpr int kTargetX = 50;
constexpr int kTargetY = 40;

// One pass of the loop; true when the pointer's move to the target arrived in it.
bool Pass(HWND window) {
    bool arrived = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == window && msg.message == WM_MOUSEMOVE && LOWORD(msg.lParam) == kTargetX &&
            HIWORD(msg.lParam) == kTargetY)
            arrived = true;
        DispatchMessageW(&msg);
    }
    POINT point{};
    GetCursorPos(&point);
    return arrived;
}

}  // namespace

int main() {
    // The server's pointer starts in the middle of the screen, inside the window, as it does over a
    // game that fills the screen.
    HWND window = ShowWindowOfClass(L"Pointer test window", 300, 200);
    if (!window) return Fail("no window");
    for (int i = 0; i < 50; ++i) {
        Pass(window);
        usleep(10'000);
    }

    Display* server = XOpenDisplay(nullptr);
    if (!server) return Fail("no window");
    POINT target{kTargetX, kTargetY};
    ClientToScreen(window, &target);
    XWarpPointer(server, 0, DefaultRootWindow(server), 0, 0, 0, 0, target.x, target.y);
    XFlush(server);

    for (int i = 0; i < 500; ++i) {
        if (Pass(window)) {
            POINT point{};
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            std::printf("pointer %ld %ld\n", static_cast<long>(point.x), static_cast<long>(point.y));
            XCloseDisplay(server);
            DestroyWindow(window);
            return 0;
        }
        usleep(10'000);
    }
    XCloseDisplay(server);
    return Fail("no move");
}
