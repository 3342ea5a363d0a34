#include "platform/win32/window/Win32MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SdlSession.h"
#include "platform/unicode/Unicode.h"
#include "platform/win32/window/Win32Window.h"
#include "platform/win32/window/internal/Win32WindowState.h"
#include "platform/win32/window/internal/Win32XMessageBox.h"
#include "platform/win32/window/internal/Win32XWindowManager.h"

namespace {

struct Buttons {
    std::vector<Platform::XMessageBox::Button> buttons;
    // What Escape and the window's close give; 0 where a box takes neither (Yes and No).
    int escapeResult = 0;
};

Buttons ButtonsOf(UINT type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {{{"OK", IDOK}, {"Cancel", IDCANCEL}}, IDCANCEL};
        case MB_YESNO:
            return {{{"Yes", IDYES}, {"No", IDNO}}, 0};
        default:
            return {{{"OK", IDOK}}, IDOK};
    }
}

// A box takes the foreground: a full-screen window of the program, which would cover it under any
// window manager or none, is taken off the screen as a full-screen program that loses the
// foreground is minimised. The program's window that the box is kept above: the owner, else the
// first of its windows that stays on the screen; 0 for none.
std::uint64_t StepAsideForBox(HWND owner) {
    std::uint64_t kept = 0;
    for (HWND w : Platform::Windows()) {
        if (!Platform::IsOwnWindow(w) || w->data->foreignId || w->data->drawsInto || (w->data->style & WS_CHILD))
            continue;
        SDL_Window* sdl = w->gl.window;
        if (!sdl || !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN)) continue;
        // What the server shows, whoever made it full screen (the manager's state may be stale
        // where no manager runs).
        SDL_Rect display{};
        int width = 0, height = 0;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &display) == 0 &&
            Platform::ServerWindowSize(sdl, width, height) && width >= display.w && height >= display.h) {
            SDL_HideWindow(sdl);
            continue;
        }
        if (!kept || w == owner) kept = Platform::XWindowId(sdl);
    }
    return kept;
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string title, body;
    if (caption) Platform::WideToUtf8(title, caption);
    if (text) Platform::WideToUtf8(body, text);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    const Buttons choice = ButtonsOf(type);
    const int unanswered = choice.escapeResult ? choice.escapeResult : choice.buttons.front().result;
    if (!Platform::DisplayAvailable()) return unanswered;
    if (std::getenv("DISPLAY")) {
        const std::uint64_t kept = StepAsideForBox(Platform::IsOwnWindow(owner) ? owner : nullptr);
        Platform::XMessageBox box(title, body, choice.buttons, choice.escapeResult, kept);
        if (const std::optional<int> answer = box.Run()) return *answer;
    }
    // A display without X (Wayland alone): SDL's own box, with the one button it offers.
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), nullptr);
    return unanswered;
}
