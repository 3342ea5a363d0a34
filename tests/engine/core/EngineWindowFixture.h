// The engine's window and input as the engine object sets them up, for tests that drive them with
// SDL events the way a display server would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "Config.h"
#include "Controls.h"
#include "Win32Cursor.h"
#include "Win32Display.h"
#include "Win32Window.h"
#include "Window_WinOS.h"

namespace EngineTest {

// A window without a platform: held between tests so that the next test can create the one
// Win32 window of the process again.
class BareWindow : public Halvorn::Window {
public:
    BareWindow() : Window(L"", 640, 480, true, 0, 0, false) {}
    void SetCursor(std::uint32_t) override {}
};

class EngineWindow : public ::testing::Test {
protected:
    void SetUp() override {
        DropWindow();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Halvorn::Config::Instance(new Halvorn::Config(L"", L"", false, "", false, false));
        Halvorn::Controls::Instance(new Halvorn::Controls);
    }

    void TearDown() override {
        DropWindow();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void DropWindow() {
        if (dynamic_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance()))
            Halvorn::Window::Instance(new BareWindow);
    }

    struct Options {
        bool fullScreen = false;
        bool center = true;
        std::int32_t x = 0, y = 0;
        std::uint32_t width = 320, height = 240;
        HWND parent = nullptr;
        std::uint32_t restoreMessage = 0;
    };

    // The engine's window, held as the engine holds it.
    static Halvorn::Window_WinOS& Make(const Options& o) {
        *Halvorn::Config::Instance()->GetEngineVariables()->fullScreen = o.fullScreen;
        auto* window = new Halvorn::Window_WinOS(L"Test", o.center, o.width, o.height, o.fullScreen, o.x, o.y, o.parent,
                                                 0, o.restoreMessage);
        Halvorn::Window::Instance(window);
        return *window;
    }
    static Halvorn::Window_WinOS& Make() { return Make(Options{}); }

    static Halvorn::Config& Cfg() { return *Halvorn::Config::Instance(); }
    static Halvorn::Controls& Input() { return *Halvorn::Controls::Instance(); }
    static bool Executed(const char* command) { return !Cfg().IsCommandIdle(command); }
    static bool FullScreenVariable() { return *Cfg().GetEngineVariables()->fullScreen; }

    static RECT ClientOnScreen(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }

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

    static void PushKey(HWND window, SDL_Keycode key, SDL_Scancode position, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = Id(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = position;
        e.key.keysym.mod = mod;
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

}  // namespace EngineTest
