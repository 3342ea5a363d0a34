/*
 * Runs the screen saver. It parses the command, then either opens the configuration, refuses the
 * password change, or registers a window class whose procedure is the saver's ScreenSaverProc. In
 * that last case it creates the saver window, covering all displays or as a child of a given
 * window, and pumps its messages. SIGTERM and SIGINT only set a flag; the message loop sees the
 * flag and destroys the window. The loop ends on WM_QUIT or once the window is gone.
 * DefScreenSaverProc closes the full-screen saver on input, hides its pointer, and turns
 * WM_DESTROY into the quit message.
 */
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scrnsave/ScrnSave.h"
#include "platform/scrnsave/internal/ScrnSaveState.h"
#include "platform/win32/base/Win32Module.h"
#include "platform/win32/window/Win32Cursor.h"
#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32Message.h"

namespace {

constexpr const wchar_t* kClassName = L"WindowsScreenSaverClass";
// A pointer that moves no further than this on either axis is a shaking desk, not a user.
constexpr LONG kMoveTolerance = 4;
// How long the loop may wait before it looks at the stop request again: a signal does not always
// end SDL's wait.
constexpr DWORD kStopCheckMs = 100;

// Written only by the signal handler and read by the message loop; sig_atomic_t keeps the
// handler's write whole.
volatile std::sig_atomic_t g_stopRequested = 0;

// The handler only sets the flag; the window is destroyed by the loop, outside the signal context.
void RequestStop(int) { g_stopRequested = 1; }

struct PointerStart {
    bool known = false;
    POINT at{};
};

PointerStart& Pointer() {
    // The first pointer position the saver sees, kept for the whole run.
    static PointerStart start;
    return start;
}

// Reads the command stored before the window was created.
bool ClosesOnInput() { return Platform::CurrentScreenSaverCommand().mode == Platform::ScreenSaverMode::FullScreen; }

// Whether the pointer, at `position` in the window's client area, has left the place where the
// saver first saw it. The message's own position counts: by the time it is read the system pointer
// may have moved on.
bool PointerMoved(HWND window, LPARAM position) {
    POINT now{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // Converted to screen coordinates, so the comparison does not depend on where the window sits.
    ClientToScreen(window, &now);
    PointerStart& start = Pointer();
    if (!start.known) {
        // The first move only records the starting point and never closes the saver.
        start = PointerStart{true, now};
        return false;
    }
    // With a tolerance of 4, a move of 4 pixels on both axes keeps the saver, while 5 on either
    // axis closes it.
    return std::abs(now.x - start.at.x) > kMoveTolerance || std::abs(now.y - start.at.y) > kMoveTolerance;
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, RECT* monitor, LPARAM data) {
    RECT& all = *reinterpret_cast<RECT*>(data);
    // An empty rectangle, as the caller starts with, takes the first monitor whole; later monitors
    // widen the union, so (0,0,1920,1080) and (1920,0,3840,1080) give (0,0,3840,1080).
    if (all.right <= all.left) {
        all = *monitor;
    } else {
        all.left = std::min(all.left, monitor->left);
        all.top = std::min(all.top, monitor->top);
        all.right = std::max(all.right, monitor->right);
        all.bottom = std::max(all.bottom, monitor->bottom);
    }
    // TRUE keeps the enumeration going over every monitor.
    return TRUE;
}

HWND CreateSaverWindow(const Platform::ScreenSaverCommand& command, HINSTANCE module) {
    if (command.mode == Platform::ScreenSaverMode::FullScreen) {
        RECT all{};
        if (!EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&all)) ||
            all.right <= all.left) {
            std::fprintf(stderr, "No display to run the screen saver on\n");
            return nullptr;
        }
        return CreateWindowExW(WS_EX_TOPMOST, kClassName, L"Screen saver", WS_POPUP | WS_VISIBLE, all.left, all.top,
                               all.right - all.left, all.bottom - all.top, nullptr, nullptr, module, nullptr);
    }
    const std::uint64_t id =
        command.mode == Platform::ScreenSaverMode::Root ? Platform::RootWindowId() : command.window;
    HWND parent = Platform::ForeignWindow(id);
    if (!parent) {
        std::fprintf(stderr, "Cannot draw into the window given (0x%llx)\n", static_cast<unsigned long long>(id));
        return nullptr;
    }
    RECT area{};
    GetClientRect(parent, &area);
    // The child fills the parent's client area from its corner; GetClientRect's left and top are
    // 0, so right and bottom are the size.
    return CreateWindowExW(0, kClassName, L"Screen saver", WS_CHILD | WS_VISIBLE, 0, 0, area.right, area.bottom, parent,
                           nullptr, module, nullptr);
}

int RunSaverWindow(const Platform::ScreenSaverCommand& command) {
    // The library answers SIGTERM and SIGINT itself, through the window, instead of SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction stop {};
    stop.sa_handler = &RequestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);

    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &ScreenSaverProc;
    windowClass.hInstance = module;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) {
        std::fprintf(stderr, "Cannot register the screen saver's window class\n");
        return 1;
    }
    HWND saver = CreateSaverWindow(command, module);
    if (!saver) return 1;
    // The pointer is hidden only over the displays, not in a window that belongs to another
    // program.
    if (command.mode == Platform::ScreenSaverMode::FullScreen) ShowCursor(FALSE);

    for (;;) {
        // A stop request is acted on here, on the loop's thread; destroying the window sends
        // WM_DESTROY to the procedure.
        if (g_stopRequested && IsWindow(saver)) DestroyWindow(saver);
        MSG msg{};
        bool took = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            took = true;
            // WM_QUIT's wParam becomes the exit code; DefScreenSaverProc posts 0.
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Leaves the drain early, so the next turn destroys the window without waiting for the
            // queue to empty.
            if (g_stopRequested) break;
        }
        // A procedure that handled WM_DESTROY itself may never post the quit message.
        if (!IsWindow(saver) && !took) return 0;
        // Waits for new input for at most kStopCheckMs, so a stop flag set during the wait is seen
        // within about 100 ms.
        if (!took) MsgWaitForMultipleObjects(0, nullptr, FALSE, kStopCheckMs, QS_ALLINPUT);
    }
}

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Outside full-screen mode, input goes to DefWindowProcW like any other message.
            if (!ClosesOnInput()) break;
            // Posting WM_CLOSE lets the default handling destroy the window, which leads to
            // WM_DESTROY and the quit message.
            PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_MOUSEMOVE:
            if (!ClosesOnInput()) break;
            if (PointerMoved(window, lParam)) PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETCURSOR:
            if (!ClosesOnInput()) break;
            // A null cursor hides the pointer over the saver window; returning TRUE stops further
            // cursor handling.
            SetCursor(nullptr);
            return TRUE;
        case WM_DESTROY:
            // Posts exit code 0 for the loop in RunSaverWindow.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

namespace Platform {

int RunScreenSaver(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    // Falls back to a fixed name when argc is 0.
    const std::string program = argc > 0 ? argv[0] : "screensaver";
    std::string error;
    const std::optional<ScreenSaverCommand> command =
        ParseScreenSaverCommand(arguments, std::getenv("XSCREENSAVER_WINDOW"), error);
    if (!command) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), ScreenSaverUsage(program).c_str());
        return 1;
    }
    // Stored before any window exists, so DefScreenSaverProc reads the right mode from its first
    // message.
    SetCurrentScreenSaverCommand(*command);
    switch (command->mode) {
        case ScreenSaverMode::Configure:
            if (!RegisterDialogClasses(GetModuleHandleW(nullptr))) {
                std::fprintf(stderr, "%s: the configuration dialog's classes could not be registered\n",
                             program.c_str());
                return 1;
            }
            // The dialog procedure is called directly with WM_INITDIALOG and no dialog window; the
            // exit code is 0 whatever it does.
            ScreenSaverConfigureDialog(nullptr, WM_INITDIALOG, 0, 0);
            return 0;
        case ScreenSaverMode::ChangePassword:
            std::fprintf(stderr, "%s: screen saver passwords are the screen locker's on this system\n",
                         program.c_str());
            return 1;
        default:
            // Full screen, preview, root and given window all go to the window loop.
            return RunSaverWindow(*command);
    }
}

}  // namespace Platform
