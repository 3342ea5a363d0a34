// The demo screensaver as the build makes it, on an X server of the test's own: over the whole
// display ("/s"), inside a window the test made ("-window-id") and in the window of the project's
// host program (what "run.sh screensaver" opens). The scene's colours must reach the screen, and the
// saver must end at once and cleanly on each way a saver is ended. Skipped where Xvfb is missing or
// cannot start.
//
// The limits are the player's, measured on what the display shows and knows: the scene from the
// saver's first frame (a sanitized start on a busy machine may take long before it, and the saver
// promises nothing about its start), its end to the moment it lets go of the display, which takes
// its picture with it. The exit code comes after LeakSanitizer's scan of the whole process at exit,
// a cost of the test build alone, and has a limit of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/x11/VirtualDisplay.h"
#include "tests/support/x11/XClient.h"

namespace ScreenSaverTest {
namespace {

// The scene's colours as demo/sources/screensaver/assets.xml draws them, and where its layers lie
// over the 1366 x 768 GUI (y growing upward) as its scene.xml places them.
constexpr std::uint32_t kSky = 0x141E50;   // 20 30 80
constexpr std::uint32_t kMoon = 0xFFFF00;  // 255 255 0
constexpr std::uint32_t kVeil = 0xEE6622;  // 238 102 34, fading in over the sky again and again
constexpr int kGuiWidth = 1366;
constexpr int kGuiHeight = 768;
constexpr int kVeilWidth = 400;
constexpr int kVeilHeight = 300;

// The limits the saver is held to: from its start to its first frame, from there to the whole
// scene, and from the request to end to the saver's leaving the display; its exit then follows
// LeakSanitizer's scan of the process, half a second or more on a busy machine.
constexpr long long kFirstFrameLimitMs = 30'000;
constexpr long long kSceneLimitMs = 3000;
constexpr int kEndLimitMs = 1000;
constexpr int kExitLimitMs = 10'000;

constexpr int kWidth = 683;
constexpr int kHeight = 384;

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

// Whether the pixel is the veil over the sky, at a fifth of its opacity or more: the fade runs from
// nothing to whole in two seconds, over and over, so most frames show it.
bool ShowsVeil(std::uint32_t pixel) {
    const double alpha =
        static_cast<double>(Channel(pixel, 16) - Channel(kSky, 16)) / (Channel(kVeil, 16) - Channel(kSky, 16));
    if (alpha < 0.2 || alpha > 1.02) return false;
    for (int shift : {8, 0}) {
        const double expected = Channel(kSky, shift) + alpha * (Channel(kVeil, shift) - Channel(kSky, shift));
        if (std::abs(Channel(pixel, shift) - expected) > 8.0) return false;
    }
    return true;
}

struct SceneSeen {
    bool sky = false;
    bool moon = false;
    bool veil = false;
    bool All() const { return sky && moon && veil; }
};

// What one frame read back shows of the scene, which fills the frame.
void Look(const TestX11::Frame& frame, SceneSeen& seen) {
    const int veilRight = frame.width * kVeilWidth / kGuiWidth;
    const int veilTop = frame.height - frame.height * kVeilHeight / kGuiHeight;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t pixel = frame.At(x, y);
            seen.sky = seen.sky || Near(pixel, kSky, 2);
            seen.moon = seen.moon || Near(pixel, kMoon, 3);
            // Well inside the veil, clear of its edges' filtering.
            if (x > 4 && x < veilRight - 4 && y > veilTop + 4 && y < frame.height - 4)
                seen.veil = seen.veil || ShowsVeil(pixel);
        }
    }
}

// Whatever the saver wrote: the test build's sanitizers report there.
void ExpectNoSanitizerReport(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Sanitizer"), std::string::npos) << line;
        EXPECT_EQ(line.find("runtime error"), std::string::npos) << line;
    }
}

// Whether the program of this process id holds a connection to the display: its windows and contexts
// go with the connection.
bool OnTheDisplay(const TestX11::XClient& x, long pid) {
    const std::vector<long> connected = x.ClientProcesses();
    return std::find(connected.begin(), connected.end(), pid) != connected.end();
}

std::vector<std::pair<std::string, std::string>> SaverEnvironment(const std::string& display,
                                                                  const std::string& configHome) {
    return {{"DISPLAY", display},
            {"SDL_VIDEODRIVER", "x11"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"XDG_CONFIG_HOME", configHome}};
}

enum class Mode { FullScreen, InWindow, InHostWindow };
enum class Ending { PointerMove, WindowDestroyed, Sigterm };

struct Case {
    const char* name;
    Mode mode;
    Ending ending;
};

class DemoSaverOnDisplay : public ::testing::TestWithParam<Case> {
protected:
    // One server for all cases: a saver that ended leaves nothing of its own on it.
    static const TestX11::VirtualDisplay& Server() {
        static const TestX11::VirtualDisplay server(kWidth, kHeight);
        return server;
    }

    TestSupport::TempDir m_dir;
};

TEST_P(DemoSaverOnDisplay, ShowsTheSceneAndEndsAtOnceWithZero) {
    const Case& c = GetParam();
    if (Server().Name().empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
    TestX11::XClient x(Server().Name());
    ASSERT_TRUE(x.Connected());

    std::string program = DEMO_SCREENSAVER;
    std::vector<std::string> arguments{"/s"};
    unsigned long window = 0;
    if (c.mode == Mode::InWindow) {
        // A white window, as a screen locker's or a settings dialog's may be.
        window = x.CreateWindow(0, 0, kWidth, kHeight, 0xFFFFFF);
        ASSERT_NE(window, 0ul);
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        arguments = {"-window-id", id};
    } else if (c.mode == Mode::InHostWindow) {
        program = SCREENSAVER_HOST;
        arguments = {DEMO_SCREENSAVER, std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    }
    // The pointer rests where the saver starts; moving it is what ends a full-screen saver.
    x.MovePointer(kWidth / 2, kHeight / 2);

    const long long start = NowMs();
    TestSupport::ChildProcess saver(program, arguments, SaverEnvironment(Server().Name(), m_dir / "config"),
                                    TestSupport::ChildProcess::Output::StdoutAndStderr);
    ASSERT_TRUE(saver.Started());

    SceneSeen seen;
    std::optional<TestX11::Frame> frame;
    unsigned long hostWindow = 0;
    const auto look = [&] {
        if (c.mode == Mode::InHostWindow && !hostWindow) hostWindow = x.FindWindow("Halvorn screensaver");
        frame.reset();
        if (c.mode == Mode::FullScreen)
            frame = x.GrabScreen();
        else if (window || hostWindow)
            frame = x.GrabWindow(window ? window : hostWindow);
        if (frame) Look(*frame, seen);
    };
    // Its first frame: the sky, where the scene is drawn.
    for (look(); !seen.sky && NowMs() - start < kFirstFrameLimitMs; look()) TestX11::SleepMs(50);
    ASSERT_TRUE(seen.sky) << "no frame of the scene within " << kFirstFrameLimitMs << " ms of the start";
    for (const long long first = NowMs(); !seen.All() && NowMs() - first < kSceneLimitMs; look()) TestX11::SleepMs(50);
    EXPECT_TRUE(seen.moon) << "the moon, within " << kSceneLimitMs << " ms of the first frame";
    EXPECT_TRUE(seen.veil) << "the veil, within " << kSceneLimitMs << " ms of the first frame";
    if (seen.All() && c.mode != Mode::FullScreen) {
        // Nothing of the window's owner over the scene: its top-left corner shows the sky.
        for (int y = 0; y < 50; ++y)
            for (int x0 = 0; x0 < 50; ++x0) ASSERT_TRUE(Near(frame->At(x0, y), kSky, 2)) << x0 << "," << y;
    }

    // The saver's own connection to the display; in its window the host holds one too.
    long saverPid = saver.Pid();
    if (c.mode == Mode::InHostWindow)
        for (long pid : x.ClientProcesses())
            if (pid != saver.Pid() && pid != static_cast<long>(getpid())) saverPid = pid;
    ASSERT_TRUE(saverPid != saver.Pid() || c.mode != Mode::InHostWindow) << "the host's saver is not on the display";
    ASSERT_TRUE(OnTheDisplay(x, saverPid)) << "the X server does not know the saver's process";

    switch (c.ending) {
        case Ending::PointerMove:
            // A nudge within the saver's tolerance first, in case the saver has seen the pointer
            // nowhere yet: the place where it first sees the pointer is where it starts from.
            x.MovePointer(kWidth / 2 + 1, kHeight / 2);
            TestX11::SleepMs(20);
            x.MovePointer(kWidth / 2 + 60, kHeight / 2 + 40);
            break;
        case Ending::WindowDestroyed:
            // As the window's owner or a window manager's "kill" does.
            x.DestroyWindow(window ? window : hostWindow);
            window = 0;
            break;
        case Ending::Sigterm:
            kill(saver.Pid(), SIGTERM);
            break;
    }
    const long long asked = NowMs();
    while (OnTheDisplay(x, saverPid) && NowMs() - asked < kEndLimitMs) TestX11::SleepMs(10);
    const bool left = !OnTheDisplay(x, saverPid);
    EXPECT_TRUE(left) << "still on the display " << kEndLimitMs << " ms after the request to end";
    if (left && c.mode == Mode::FullScreen) {
        SceneSeen after;
        if (const std::optional<TestX11::Frame> screen = x.GrabScreen()) Look(*screen, after);
        EXPECT_FALSE(after.sky) << "the scene stayed on the screen after the saver left it";
    }
    EXPECT_EQ(saver.Wait(kExitLimitMs), 0) << "not ended with 0 within " << kExitLimitMs << " ms";
    if (window) x.DestroyWindow(window);
    // The host's window goes with the saver.
    if (c.mode == Mode::InHostWindow) {
        EXPECT_EQ(x.FindWindow("Halvorn screensaver"), 0ul);
    }

    ExpectNoSanitizerReport(saver.ReadRest(kEndLimitMs));
}

INSTANTIATE_TEST_SUITE_P(
    All, DemoSaverOnDisplay,
    ::testing::Values(Case{"FullScreenEndsOnAPointerMove", Mode::FullScreen, Ending::PointerMove},
                      Case{"FullScreenEndsOnSigterm", Mode::FullScreen, Ending::Sigterm},
                      Case{"InAWindowEndsWhenTheWindowGoes", Mode::InWindow, Ending::WindowDestroyed},
                      Case{"InAWindowEndsOnSigterm", Mode::InWindow, Ending::Sigterm},
                      Case{"InTheHostsWindowEndsOnSigterm", Mode::InHostWindow, Ending::Sigterm},
                      Case{"InTheHostsWindowEndsWhenTheWindowGoes", Mode::InHostWindow, Ending::WindowDestroyed}),
    [](const auto& info) { return std::string(info.param.name); });

// The X server going away under a running saver (the session ends): Xlib's own handler would run the
// exit handlers from inside a frame, freeing the engine under it.
TEST(DemoSaverLosingItsDisplay, EndsAtOnceWithoutASanitizerReport) {
    auto server = std::make_unique<TestX11::VirtualDisplay>(kWidth, kHeight);
    if (server->Name().empty()) GTEST_SKIP() << "no X server could be started (is Xvfb installed?)";
    TestSupport::TempDir dir;
    TestSupport::ChildProcess saver(DEMO_SCREENSAVER, {"/s"}, SaverEnvironment(server->Name(), dir / "config"),
                                    TestSupport::ChildProcess::Output::StdoutAndStderr);
    ASSERT_TRUE(saver.Started());
    {
        // Playing: its scene is on the screen. The test's own connection closes before the server goes.
        TestX11::XClient x(server->Name());
        ASSERT_TRUE(x.Connected());
        SceneSeen seen;
        for (const long long start = NowMs(); !seen.sky && NowMs() - start < kFirstFrameLimitMs; TestX11::SleepMs(50))
            if (const std::optional<TestX11::Frame> frame = x.GrabScreen()) Look(*frame, seen);
        ASSERT_TRUE(seen.sky) << "no frame of the scene within " << kFirstFrameLimitMs << " ms of the start";
    }
    server.reset();
    // It cannot go on without its display: it says so and ends with 1.
    EXPECT_EQ(saver.Wait(kEndLimitMs), 1);
    const std::vector<std::string> lines = saver.ReadRest(kEndLimitMs);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lost the connection to the X display"), lines.end());
    ExpectNoSanitizerReport(lines);
}

}  // namespace
}  // namespace ScreenSaverTest
