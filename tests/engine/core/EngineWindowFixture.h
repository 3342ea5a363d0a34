// The engine's window and input as the engine object sets them up, for tests that drive them with
// SDL events the way a display server would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/window/Window_WinOS.h"
#include "platform/win32/window/Win32Cursor.h"
#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/support/SdlEventInjection.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace EngineTest {

// A window without a platform: held between tests so that the next test can create the one
// Win32 window of the process again.
class BareWindow : public Halvorn::Window {
public:
    BareWindow() : Window(L"", 640, 480, true, 0, 0, false) {}
    void SetCursor(std::uint32_t) override {}
};

class EngineWindow : public ::testing::Test, protected TestSupport::SdlEventInjection {
protected:
    void SetUp() override {
        DropWindow();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Every change of "v_fullscreen" saves the ".ini" file: it goes to a folder of the test's own.
        m_iniFolder = std::make_unique<TestSupport::TempDir>();
        Halvorn::Config::Instance(
            new Halvorn::Config(TestSupport::W(m_iniFolder->Path()), L"Test", false, "", false, false));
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

    std::unique_ptr<TestSupport::TempDir> m_iniFolder;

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

    // The saved ".ini" file, or "" when none was written.
    std::string SavedIni() const {
        return std::filesystem::exists(*m_iniFolder / "Test.ini")
                   ? TestSupport::TempDir::Read(*m_iniFolder / "Test.ini")
                   : std::string();
    }

    void ForgetSavedIni() const { std::filesystem::remove(*m_iniFolder / "Test.ini"); }
    bool SavedFullScreen(bool value) const {
        return SavedIni().find(value ? "v_fullscreen 1\r\n" : "v_fullscreen 0\r\n") != std::string::npos;
    }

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
};

}  // namespace EngineTest
