// Injects SDL events addressed to a window the way a display server would deliver them. Fixtures
// derive from this so that their tests call the helpers directly.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/sdl/LetterboxMapping.h"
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
    // As SDL's x11 driver reports it: the change from the last place in the window and the buttons
    // held ride along with the place.
    static void PushMotion(HWND window, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = Id(window);
        e.motion.timestamp = SDL_GetTicks();
        e.motion.state = Buttons(window);
        const SDL_Point shown = Shown(window, x, y);
        e.motion.x = shown.x;
        e.motion.y = shown.y;
        SDL_Point& last = Pointer(window);
        const SDL_Point lastShown = Shown(window, last.x, last.y);
        e.motion.xrel = shown.x - lastShown.x;
        e.motion.yrel = shown.y - lastShown.y;
        last = SDL_Point{x, y};
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // A hand on a mouse: the pointer travels to a place in one-pixel steps, each its own event.
    static void PushStroke(HWND window, int x, int y) {
        const SDL_Point from = Pointer(window);
        const int steps = std::max({std::abs(x - from.x), std::abs(y - from.y), 1});
        for (int i = 1; i <= steps; ++i)
            PushMotion(window, from.x + (x - from.x) * i / steps, from.y + (y - from.y) * i / steps);
    }

    static void PushButton(HWND window, Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = Id(window);
        e.button.timestamp = SDL_GetTicks();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        const SDL_Point at = Shown(window, Pointer(window).x, Pointer(window).y);
        e.button.x = at.x;
        e.button.y = at.y;
        Uint32& held = Buttons(window);
        held = down ? held | SDL_BUTTON(button) : held & ~SDL_BUTTON(button);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    static void PushText(HWND window, const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = Id(window);
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

private:
    // Where the SDL window shows a client point: a window shown at another size than its client
    // area (an emulated display mode) shows the client area scaled, and the display server reports
    // the pointer in the SDL window's pixels.
    static SDL_Point Shown(HWND window, int x, int y) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window->gl.window, &width, &height);
        const auto [shownX, shownY] =
            Platform::LetterboxMapping(window->gl.clientWidth, window->gl.clientHeight, width, height).ToWindow(x, y);
        return SDL_Point{shownX, shownY};
    }

    struct PointerState {
        SDL_Point place{};
        Uint32 buttons = 0;
    };
    // Where the pointer last was in each window, and the buttons held: SDL keeps both per mouse.
    static PointerState& State(HWND window) {
        static std::map<Uint32, PointerState> states;
        return states[Id(window)];
    }
    static SDL_Point& Pointer(HWND window) { return State(window).place; }
    static Uint32& Buttons(HWND window) { return State(window).buttons; }
};

}  // namespace TestSupport
