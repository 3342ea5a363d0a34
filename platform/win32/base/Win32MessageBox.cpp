/*
 * Shows a message box through SDL. The caption and text are printed to standard error first, so
 * they are seen even without a display; every path answers IDOK.
 */
#include "platform/win32/base/Win32MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/sdl/SdlSession.h"
#include "platform/unicode/Unicode.h"

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string title, body;
    if (caption) Platform::WideToUtf8(title, caption);
    if (text) Platform::WideToUtf8(body, text);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    if (!Platform::DisplayAvailable()) return IDOK;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon sits in bits 4 to 7 of the type. Any value other than error or warning shows as
    // information.
    if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), nullptr);
    return IDOK;
}
