// A window of the Windows layer on an X server, for the X error test. Once its window shows, the
// server refuses two requests as it refuses them to a window that a window manager has just
// unmapped: the input focus on a window that is not viewable. The program goes on pumping its
// messages and reports "running" on standard output while its window is still there, then pumps on
// until its display goes. It reports "no window" and exits 1 when it gets no further.
#include <unistd.h>

#include <cstdio>

#include "platform/win32/window/Win32Message.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/platform/win32/program/TestWindow.h"

// Last: the X11 headers' macros would break the names above.
#include <X11/Xlib.h>

namespace {

using TestProgram::Fail;
using TestProgram::ShowWindowOfClass;

void Pass() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    usleep(10'000);
}

}  // namespace

int main() {
    HWND window = ShowWindowOfClass(L"X error test window", 200, 100);
    if (!window) return Fail("no window");
    for (int i = 0; i < 20; ++i) Pass();

    // The process's error handler is every connection's.
    Display* server = XOpenDisplay(nullptr);
    if (!server) return Fail("no window");
    const Window unmapped = XCreateSimpleWindow(server, DefaultRootWindow(server), 0, 0, 10, 10, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        XSetInputFocus(server, unmapped, RevertToParent, CurrentTime);
        XSync(server, False);
        for (int j = 0; j < 5; ++j) Pass();
    }
    if (!IsWindow(window)) return Fail("no window");
    std::printf("running\n");
    std::fflush(stdout);
    for (;;) Pass();
}
