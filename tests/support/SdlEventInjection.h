// Injects SDL events addressed to a window the way a display server would deliver them. Fixtures
// derive from this so that their tests call the helpers directly.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/win32/base/Win32Handles.h"

namespace TestSupport {

struct SdlEventInjection {
    static Uint32 Id(HWND window) { return SDL_GetWindowID(window->gl.window); }

    static void PushWindowEvent(HWND window, SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = Id(window);
        e.window.event = static_cast<Uint8>(what);
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void PushKey(HWND window, SDL_Keycode key, SDL_Scancode position, bool down, Uint16 mod = KMOD_NONE,
                        bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = Id(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = position;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // The pointer moves to a place in the window's client coordinates (outside it when negative).
    static void PushMotion(HWND window, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = Id(window);
        e.motion.x = x;
        e.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void PushButton(HWND window, Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = Id(window);
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void PushText(HWND window, const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = Id(window);
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
};

}  // namespace TestSupport
