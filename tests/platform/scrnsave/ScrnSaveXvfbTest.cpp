// The screen saver drawing into another program's X window, as XScreenSaver runs it, under a
// virtual X server of its own. Skipped where Xvfb is missing or cannot start.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/scrnsave/SaverProcess.h"
#include "tests/support/x11/VirtualDisplay.h"

// Last: the X11 headers' macros (None, Bool, ...) would break GoogleTest's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using ScrnSaveTest::ChildProcess;
using ScrnSaveTest::SaverProgram;

constexpr int kSaverLimitMs = 30'000;

// One server for the whole process: the GL driver may keep its connection to a server after SDL lets go,
// and a server stopped under it ends the process at the next test that talks to X.
const TestX11::VirtualDisplay& Server() {
    static const TestX11::VirtualDisplay server(320, 240);
    return server;
}

// An X window of this process, made with SDL, that the saver is told to draw into.
class XScreenSaverWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (Server().Name().empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
        setenv("DISPLAY", Server().Name().c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        ASSERT_EQ(SDL_VideoInit("x11"), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("locker", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(m_window, &info)) << SDL_GetError();
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        m_x11 = info.info.x11.display;
        m_id = info.info.x11.window;
        SDL_PumpEvents();
        XSync(m_x11, False);
    }

    void TearDown() override {
        if (m_window) SDL_DestroyWindow(m_window);
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_VideoQuit();
    }

    // The window's pixel as 0xRRGGBB, read back from the X server.
    std::optional<unsigned long> Pixel(int x, int y) {
        XSync(m_x11, False);
        XImage* image = XGetImage(m_x11, m_id, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    std::string HexId() const {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(m_id));
        return text;
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    SDL_Window* m_window = nullptr;
    Display* m_x11 = nullptr;
    Window m_id = 0;
};

TEST_F(XScreenSaverWindow, SaverDrawsIntoTheGivenWindowAndEndsOnSigterm) {
    struct Way {
        const char* name;
        bool byVariable;
    };
    for (const Way& way : {Way{"-window-id", false}, Way{"XSCREENSAVER_WINDOW", true}}) {
        // Black before each run, so that the orange read back is this run's.
        XSetWindowBackground(m_x11, m_id, 0);
        XClearWindow(m_x11, m_id);
        ASSERT_EQ(Pixel(kWidth / 2, kHeight / 2), 0ul);
        std::vector<std::pair<std::string, std::string>> environment{
            {"DISPLAY", Server().Name()}, {"SDL_VIDEODRIVER", "x11"}, {"SAVER_TEST_DRAW", "1"}};
        std::vector<std::string> arguments;
        if (way.byVariable)
            environment.emplace_back("XSCREENSAVER_WINDOW", HexId());
        else
            arguments = {"-window-id", HexId()};
        ChildProcess saver(SaverProgram(), arguments, environment);
        ASSERT_TRUE(saver.Started());
        const auto created = saver.ReadUntil("create", kSaverLimitMs);
        ASSERT_TRUE(created.has_value()) << way.name;
        EXPECT_EQ(created->back(), "create 5 1") << way.name;
        ASSERT_TRUE(saver.ReadUntil("drawn", kSaverLimitMs).has_value()) << way.name;
        // A few more frames, so that the first presented one has reached the server.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(saver.ReadUntil("timer", kSaverLimitMs).has_value());
        for (const auto& [x, y] :
             {std::pair{kWidth / 2, kHeight / 2}, std::pair{1, 1}, std::pair{kWidth - 2, kHeight - 2}})
            EXPECT_EQ(Pixel(x, y), 0xFF8000ul) << way.name << " at " << x << "," << y;

        kill(saver.Pid(), SIGTERM);
        EXPECT_TRUE(saver.ReadUntil("destroy", kSaverLimitMs).has_value()) << way.name;
        EXPECT_EQ(saver.Wait(kSaverLimitMs), 0) << way.name;
        // The window is the locker's: the saver leaves it in place.
        XWindowAttributes attributes{};
        EXPECT_NE(XGetWindowAttributes(m_x11, m_id, &attributes), 0);
    }
}

}  // namespace
