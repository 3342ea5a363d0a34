/*
 * Tests how the render system sizes its back buffer and window for a design on a desktop, whether
 * in a window, in full screen or inside a host window, and how it resets a device that needs it.
 * Full screen uses one windowed device sized to the desktop; writing the engine's fullScreen
 * setting and calling ApplyVideoMode only marks a reset, which ResetDevice(1) carries out. Update
 * starts resets from the device's cooperative level: failed tries are spaced on a clock the test
 * drives and stop after sixteen in a row, and none happen while the computer is suspended. Time
 * sources are swapped for test clocks and put back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/render/device/AdapterInfo.h"
#include "engine/render/device/DeviceInfo.h"
#include "engine/render/device/ModeInfo.h"
#include "platform/d3d8/FramePacer.h"
#include "platform/win32/base/Win32Time.h"
#include "platform/win32/window/Win32Display.h"
#include "platform/win32/window/Win32Window.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

using Halvorn::Config;

// A reference into the config singleton, so assigning to it changes the setting that
// ApplyVideoMode then acts on.
bool& FullScreenSetting() { return *Config::Instance()->GetEngineVariables()->fullScreen; }

// The millisecond clock the reset spacing reads, driven by the test.
class TestClock {
public:
    // The lambda captures this, so the clock must stay in place while installed; the previous
    // source is kept so the destructor can put it back.
    TestClock() {
        Platform::TimeSource source;
        source.nanoseconds = [this] { return m_ms * 1'000'000; };
        m_previous = Platform::SetTimeSource(source);
    }
    ~TestClock() { Platform::SetTimeSource(m_previous); }
    void Set(std::int64_t ms) { m_ms = ms; }

private:
    std::int64_t m_ms = 100'000;
    Platform::TimeSource m_previous;
};

const Halvorn::ModeInfo& Mode(Halvorn::RenderSystem& rs) { return *rs.currentAdapter->currentDevice->currentMode; }

TEST_F(RenderSystemTest, BackBufferSizeFollowsTheDesignAndTheDesktop) {
    // Designs that fit in a window keep their size; larger ones shrink with their aspect kept,
    // e.g. 1920x1080 to 1742x980 and 1366x768 on 1280x1024 to 1160x652, each about 0.91 of the
    // desktop's limiting side. Full screen takes the desktop's size.
    const struct {
        Screen screen;
        UINT width, height;
    } cases[] = {
        {{800, 600, 1920, 1080, false}, 800, 600},   {{1920, 1080, 1920, 1080, false}, 1742, 980},
        {{1366, 768, 1280, 1024, false}, 1160, 652}, {{1024, 768, 1366, 768, false}, 930, 698},
        {{800, 600, 1024, 576, true}, 1024, 576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.designWidth << "x" << c.screen.designHeight << " on "
                                        << c.screen.desktopWidth << "x" << c.screen.desktopHeight
                                        << (c.screen.fullScreen ? " full screen" : ""));
        // Each case opens on a fresh fixture, so nothing of the previous device carries over.
        TearDown();
        SetUp();
        Open(c.screen);
        EXPECT_EQ(Mode(Rs()).width, c.width);
        EXPECT_EQ(Mode(Rs()).height, c.height);
        EXPECT_EQ(Mode(Rs()).bitsPerPixel, 32u);
        EXPECT_EQ(Rs().currentAdapter->currentDevice->fullScreen, c.screen.fullScreen);
        EXPECT_EQ(Rs().presentParameters.Windowed, TRUE);  // one windowed device in both modes
        EXPECT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{c.width, c.height}));
        EXPECT_EQ(Win().width, c.width);
        EXPECT_EQ(Win().fullScreen, c.screen.fullScreen);
    }
}

TEST_F(RenderSystemTest, AnEmbeddedWindowGetsAWindowedDeviceOfItsOwnSize) {
    WNDCLASSW hostClass{};
    hostClass.lpfnWndProc = &DefWindowProcW;
    hostClass.lpszClassName = L"Render test host";
    // The class is registered here and unregistered at the end, so a later run can register it
    // again.
    ASSERT_NE(RegisterClassW(&hostClass), 0);
    HWND host = CreateWindowExW(0, L"Render test host", L"", WS_CAPTION | WS_SYSMENU, 10, 10, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);

    // Full screen is asked for, but with a host window the device stays windowed at the host's
    // size.
    Open(Screen{320, 240, 1920, 1080, true, host});
    EXPECT_FALSE(Rs().currentAdapter->currentDevice->fullScreen);
    EXPECT_EQ(Rs().presentParameters.Windowed, TRUE);
    EXPECT_EQ(Rs().presentParameters.BackBufferWidth, Win().width);
    EXPECT_EQ(Rs().presentParameters.BackBufferHeight, Win().height);
    EXPECT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{Win().width, Win().height}));
    DrawQuad(Quad{50, 50, 150, 150, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}});
    EXPECT_EQ(Pixel(100, 100), 0xFF00FF00u);

    // Torn down before the host is destroyed, so the device is released while its window still
    // exists.
    TearDown();
    DestroyWindow(host);
    EXPECT_TRUE(UnregisterClassW(L"Render test host", nullptr));
}

TEST_F(RenderSystemTest, TogglingFullScreenResetsTheDeviceToTheDesktopSizeAndDrawingResumes) {
    Open(Screen{320, 240, 640, 480, false});
    ASSERT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{320, 240}));

    // With nothing changed, ApplyVideoMode marks no reset.
    Rs().ApplyVideoMode();
    EXPECT_FALSE(Rs().resetRequired);

    FullScreenSetting() = true;
    // The new setting only marks a reset; the back buffer keeps 320 x 240 until one runs.
    Rs().ApplyVideoMode();
    EXPECT_TRUE(Rs().resetRequired);
    // Neither 0 nor 2 carries out the pending reset; only 1 does, below.
    Rs().ResetDevice(0);
    Rs().ResetDevice(2);
    EXPECT_TRUE(Rs().resetRequired);
    EXPECT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{320, 240}));

    // A cull mode of 1 before the reset; 0 after it, with more state calls, shows the defaults
    // were pushed to the reset device.
    Rs().SetCullMode(1);
    const std::uint32_t before = StateCalls();
    Rs().ResetDevice(1);
    EXPECT_FALSE(Rs().resetRequired);
    EXPECT_TRUE(Rs().deviceReady);
    EXPECT_EQ(Rs().cullMode, 0u);  // every default state pushed again
    EXPECT_GT(StateCalls(), before);
    EXPECT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{640, 480}));
    EXPECT_TRUE(Win().fullScreen);
    EXPECT_EQ(Win().width, 640u);
    Rs().ApplyVideoMode();
    EXPECT_FALSE(Rs().resetRequired);

    // The quad lies past 320 x 240, so its pixels show the full 640 x 480 is in use; (380, 380) is
    // outside it and stays black.
    DrawQuad(Quad{400, 300, 600, 460, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}});
    EXPECT_EQ(Pixel(500, 380), 0xFF00FF00u) << ColorText(Pixel(500, 380));
    EXPECT_EQ(Pixel(380, 380), 0xFF000000u);
    Rs().SwapBuffers();

    FullScreenSetting() = false;
    Rs().ApplyVideoMode();
    // Back in a window, the reset returns to the design size, and nothing in the whole sequence
    // logs an error.
    Rs().ResetDevice(1);
    EXPECT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{320, 240}));
    EXPECT_FALSE(Win().fullScreen);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(RenderSystemTest, FailedResetsAreSpacedAndGiveUpAfterSixteenInARow) {
    Open();
    TestClock clock;
    RecordingDevice& device = Record();
    // The device asks for a reset, and every Reset call fails.
    device.cooperativeLevel = D3DERR_DEVICENOTRESET;
    device.resetResult = D3DERR_INVALIDCALL;

    // Frames every 100 ms; the time of each attempt and the window's minimise count after it.
    std::vector<std::int64_t> attempts;
    std::vector<int> minimised;
    // Steps the clock by 100 ms and calls Update, noting the time whenever Update made a Reset
    // call.
    const auto runFrames = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t t = from; t < to; t += 100) {
            clock.Set(t);
            const std::size_t before = device.resets.size();
            Rs().Update();
            if (device.resets.size() > before) {
                attempts.push_back(t);
                minimised.push_back(Win().minimiseCalls);
                // resetPending stays true through the first fifteen failures and is false from the
                // sixteenth on.
                EXPECT_EQ(Rs().resetPending, attempts.size() < 16) << "after attempt " << attempts.size();
            }
        }
    };
    // Attempts come at 100 000 + 3 100·k; k = 0 to 16 gives 17 of them, the last at 149 600,
    // before the run ends at 150 600.
    runFrames(100'000, 100'000 + 16 * 3'100 + 1'000);
    ASSERT_EQ(attempts.size(), 17u);
    EXPECT_EQ(attempts[0], 100'000);
    for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_EQ(attempts[i] - attempts[i - 1], 3'100) << i;
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(minimised[i], 0) << i;
    EXPECT_EQ(minimised[15], 1);  // the sixteenth failure gives up
    EXPECT_EQ(minimised[16], 2);  // the device still asks: the next try waits as well, and gives up again
    EXPECT_FALSE(Rs().deviceReady);
    EXPECT_TRUE(Rs().resetRequired);
    // One logged error per failed attempt.
    EXPECT_EQ(LogErrors().size(), attempts.size());

    device.resetResult = D3D_OK;
    const std::int64_t last = attempts.back();
    // After the last failure the next try still waits the full 3 100 ms; it now succeeds and
    // clears the failure count.
    runFrames(last + 100, last + 3'200);
    EXPECT_EQ(attempts.size(), 18u);
    EXPECT_EQ(attempts.back() - last, 3'100);
    EXPECT_TRUE(Rs().deviceReady);
    EXPECT_FALSE(Rs().resetPending);
    EXPECT_FALSE(Rs().resetRequired);
    EXPECT_EQ(Rs().resetFailures, 0u);
    // Set back so the device no longer reports that it needs a reset.
    device.cooperativeLevel = D3D_OK;
}

TEST_F(RenderSystemTest, NoResetWhileTheComputerIsSuspended) {
    Open();
    TestClock clock;
    RecordingDevice& device = Record();
    device.cooperativeLevel = D3DERR_DEVICENOTRESET;
    // While suspended, neither Update nor an explicit ResetDevice calls Reset or restores the
    // window.
    Win().suspended = true;
    for (int frame = 0; frame < 5; ++frame) Rs().Update();
    Rs().ResetDevice(1);
    EXPECT_TRUE(device.resets.empty());
    EXPECT_EQ(Win().restoreCalls, 0);
    EXPECT_FALSE(Rs().deviceReady);

    Win().suspended = false;
    // The clock stays at 100 000 ms, and the first Update after resuming resets at once.
    Rs().Update();
    EXPECT_EQ(device.resets.size(), 1u);
    EXPECT_TRUE(Rs().deviceReady);
    EXPECT_EQ(Win().restoreCalls, 2);  // before the attempt and once more after its success
}

TEST_F(RenderSystemTest, ALostDeviceThatCannotBeResetYetWaits) {
    Open();
    RecordingDevice& device = Record();
    // A lost device, unlike one asking for a reset, gets no Reset call and leaves no reset
    // pending.
    device.cooperativeLevel = D3DERR_DEVICELOST;
    Rs().Update();
    EXPECT_FALSE(Rs().deviceReady);
    EXPECT_FALSE(Rs().resetPending);
    EXPECT_TRUE(device.resets.empty());
    device.cooperativeLevel = D3D_OK;
}

TEST_F(RenderSystemTest, VsyncHoldsFramesToTheDisplayRateWhereTheSwapDoesNotWait) {
    // The offscreen driver's swap never waits for a retrace, as under Xvfb.
    DEVMODEW display{};
    display.dmSize = sizeof(display);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &display));
    // One display period at the current refresh rate, the least gap expected between vsync frames.
    const std::int64_t period = Platform::FramePacer::PeriodNanoseconds(static_cast<int>(display.dmDisplayFrequency));
    for (const bool vsync : {true, false}) {
        SCOPED_TRACE(vsync ? "v_vsync 1" : "v_vsync 0");
        TearDown();
        SetUp();
        *Config::Instance()->GetEngineVariables()->vsync = vsync;
        std::int64_t now = 100'000'000'000;
        std::int64_t slept = 0;
        Platform::TimeSource source;
        source.nanoseconds = [&] { return now; };
        // Sleeping moves the test's time forward at once and adds to the total slept, so pacing
        // shows up as elapsed time with no real wait.
        source.sleep = [&](std::int64_t ns) {
            now += ns;
            slept += ns;
        };
        const Platform::TimeSource previous = Platform::SetTimeSource(source);
        // Opened after the vsync setting is written, so the present parameters take the matching
        // swap effect.
        Open(Screen{320, 240, 640, 480, false});
        EXPECT_EQ(Rs().presentParameters.SwapEffect, vsync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_COPY);

        // Frames drawn in 1 ms each: the first ones show that the swap does not wait.
        std::vector<std::int64_t> shown;
        for (int frame = 0; frame < 60; ++frame) {
            now += 1'000'000;
            Rs().SwapBuffers();
            // A frame's time is read after SwapBuffers returns, so any pacing sleep shows up in
            // the gap.
            shown.push_back(now);
        }
        // Restored before the checks, since a failing ASSERT returns from the test and would leave
        // this source installed.
        Platform::SetTimeSource(previous);
        // Frames from 31 on are checked: with vsync each gap is at least one period, and without
        // it each is exactly the 1 ms of drawing.
        for (std::size_t i = 31; i < shown.size(); ++i) {
            if (vsync)
                ASSERT_GE(shown[i] - shown[i - 1], period) << "frame " << i;
            else
                ASSERT_EQ(shown[i] - shown[i - 1], 1'000'000) << "frame " << i << " was held back";
        }
        EXPECT_EQ(slept > 0, vsync);
    }
}

}  // namespace
}  // namespace RenderTest
