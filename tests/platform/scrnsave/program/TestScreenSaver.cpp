// A screen saver over the library for the tests: it reports on standard output, one line each, what
// its callbacks see, and acts as the environment asks:
//   SAVER_TEST_CLOCK=ticking  the time calls read a clock that moves 0.1 ms on every read, so that
//                             timer ticks come as fast as the loop runs and without real waiting
//   SAVER_TEST_INPUT          once 500 ms have passed since WM_CREATE, injects "key", "button" or
//                             "move:N" (the pointer moves N pixels to the right) into the window;
//                             after a move it reports "survived" 20 ticks later
//   SAVER_TEST_DRAW=1         clears the window to orange through Direct3D on every tick
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/base/Win32Time.h"
#include "platform/win32/window/Win32Message.h"

namespace {

// Holds what the callbacks share from one message to the next. ScreenSaverProc gets only the
// window and the message, so the timer id, the start time, the input progress and the Direct3D
// objects live in this one global.
struct SaverState {
    // The id SetTimer returned. WM_TIMER carries it in wParam, and only ticks with this id reach
    // OnTimer.
    UINT_PTR timer = 0;
    // The clock reading taken at WM_CREATE. The "timer N" lines and the 500 ms wait before input
    // both count from it.
    std::int64_t createdMs = 0;
    bool injected = false;
    int ticksAfterInput = 0;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    // Makes sure "drawn" is printed once, at the first present. The Xvfb test waits for that line
    // before it reads pixels.
    bool drawnReported = false;
};

SaverState g_state;

// Flushes after every line. Standard output to a pipe is fully buffered, and without the flush the
// reading test could wait its whole limit for a line that was already printed.
void Report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// An unset variable reads as "", so a check such as == "1" is simply false for it.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The event is addressed to the SDL window behind the HWND, so the library delivers it to this
// window.
void PushMotion(HWND window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window->gl.window);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void Inject(HWND window, const std::string& what) {
    SDL_Event e{};
    if (what == "key") {
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window->gl.window);
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_a;
        e.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&e);
    } else if (what == "button") {
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window->gl.window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    } else if (what.rfind("move:", 0) == 0) {
        // Two motions, so the pointer travels exactly N pixels between them. For example, "move:5"
        // gives 100,100 and then 105,100.
        PushMotion(window, 100, 100);
        PushMotion(window, 100 + std::atoi(what.c_str() + 5), 100);
    }
}

void Draw(HWND window) {
    // The device is made on the first draw and kept in g_state for every later tick.
    if (!g_state.device) {
        g_state.d3d = Direct3DCreate8(120);
        if (!g_state.d3d) return;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = window;
        p.Windowed = TRUE;
        if (g_state.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &p, &g_state.device) != D3D_OK) {
            Report("no device");
            return;
        }
    }
    // The colour is in the A,R,G,B byte order: alpha FF, red FF, green 80, blue 00. That is
    // orange, which the Xvfb test reads back as 0xFF8000.
    g_state.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF8000u, 1.0f, 0);
    g_state.device->Present(nullptr, nullptr, nullptr, nullptr);
    if (!g_state.drawnReported) Report("drawn");
    g_state.drawnReported = true;
}

void OnTimer(HWND window) {
    // With the ticking clock every read moves time 0.1 ms, so this count grows with the number of
    // ticks and not with real time.
    const std::int64_t ms = Platform::ClockMilliseconds() - g_state.createdMs;
    Report("timer " + std::to_string(ms));
    MSG waiting{};
    // PM_NOREMOVE only looks. It reports a second WM_TIMER already queued during this one and
    // leaves that message in place.
    if (PeekMessageW(&waiting, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) Report("pending");
    if (Setting("SAVER_TEST_DRAW") == "1") Draw(window);
    const std::string input = Setting("SAVER_TEST_INPUT");
    if (input.empty()) return;
    // Input is injected once, on the first tick at 500 ms or later. Each tick after that counts,
    // and the 20th one reports "survived".
    if (!g_state.injected && ms >= 500) {
        g_state.injected = true;
        Report("input");
        Inject(window, input);
    } else if (g_state.injected && ++g_state.ticksAfterInput == 20) {
        Report("survived");
    }
}

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // The clock is swapped before createdMs is read, so the start time and every later
            // reading come from the same source.
            if (Setting("SAVER_TEST_CLOCK") == "ticking") {
                Platform::TimeSource ticking;
                ticking.nanoseconds = [] {
                    static std::int64_t now = 0;
                    // The counter starts at 0, so the first read gives 100000 ns (0.1 ms) and each
                    // further read adds the same amount.
                    return now += 100'000;
                };
                Platform::SetTimeSource(ticking);
            }
            g_state.createdMs = Platform::ClockMilliseconds();
            // The timer has id 1 and a 10 ms period. With the ticking clock its ticks come as fast
            // as the loop runs.
            g_state.timer = SetTimer(window, 1, 10, nullptr);
            const Platform::ScreenSaverCommand& command = Platform::CurrentScreenSaverCommand();
            // Prints the mode as a number and whether the saver fills a given window. Run with a
            // window id, the Xvfb test expects "create 5 1".
            Report("create " + std::to_string(static_cast<int>(command.mode)) + " " +
                   std::to_string(command.FillsGivenWindow() ? 1 : 0));
            return 0;
        }
        case WM_TIMER:
            if (wParam == g_state.timer) OnTimer(window);
            return 0;
        // The device is released before the Direct3D object that made it. The case ends in break,
        // not return, so DefScreenSaverProc still sees WM_DESTROY.
        case WM_DESTROY:
            if (g_state.device) g_state.device->Release();
            if (g_state.d3d) g_state.d3d->Release();
            g_state.device = nullptr;
            g_state.d3d = nullptr;
            KillTimer(window, g_state.timer);
            Report("destroy");
            break;
        default:
            break;
    }
    // Every message that is not returned early reaches the default procedure, including
    // WM_DESTROY. WM_CREATE and WM_TIMER return 0 above and do not get here.
    return DefScreenSaverProc(window, message, wParam, lParam);
}

BOOL WINAPI ScreenSaverConfigureDialog(HWND, UINT message, WPARAM, LPARAM) {
    // Prints "configure" for WM_INITDIALOG and "configure ?" for any other message, so the test
    // can tell which one came.
    Report(message == WM_INITDIALOG ? "configure" : "configure ?");
    return FALSE;
}

BOOL WINAPI RegisterDialogClasses(HANDLE) {
    Report("classes");
    return TRUE;
}
