// The screensaver in this process with its DirectSound 8 back end failing to start: the failure is
// logged, what was made is released once, and the saver plays its scene without sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "screensaver/sound/SoundSystem_DS8.h"
#include "tests/screensaver/ScreenSaverFixture.h"
#include "tests/screensaver/sound/DS8TestSupport.h"

namespace ScreenSaverTest {
namespace {

// Set by each test body and read by CountedDirectSound, which, as a plain function pointer in the
// back-end list, cannot capture the device.
DS8Test::CountingDevice* g_device = nullptr;

// Builds the DirectSound 8 system over the counting device's factory, with the engine window's
// handle, or null when the window is not a Window_WinOS.
std::unique_ptr<Halvorn::SoundSystem> CountedDirectSound() {
    const auto* window = dynamic_cast<const Halvorn::Window_WinOS*>(Halvorn::Window::Instance());
    return std::make_unique<ScenePlayer::SoundSystem_DS8>(false, g_device->Factory(),
                                                          window ? window->handle : nullptr);
}

struct FailureCase {
    const char* name;
    DS8Test::FailAt step;
    const wchar_t* error;
    // Releases the device should see: 0 when creating it fails, 1 when it was made and setting the
    // primary format then fails.
    int deviceReleases;
};

class ScreenSaverSound : public ScreenSaverFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    void TearDown() override {
        ScreenSaverFixture::TearDown();
        // The device was a local of the test body, so the pointer is cleared to keep it from
        // outliving it.
        g_device = nullptr;
    }
};

TEST_P(ScreenSaverSound, DirectSoundThatDoesNotStartLeavesTheSaverSilent) {
    DS8Test::CountingDevice device;
    device.failAt = GetParam().step;
    g_device = &device;
    // The only back end offered, so its failure leaves the saver with no DirectSound system.
    SoundBackEnds() = {Halvorn::SoundSystemBackEnd{"DirectSound 8", &CountedDirectSound}};
    Start();
    const std::vector<std::wstring> lines = LogLines();
    // The failure is logged as its own line: a newline, the message, then "!".
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"\n" + std::wstring(GetParam().error) + L"!"), lines.end());
    EXPECT_EQ(device.deviceRefs, 0);
    EXPECT_EQ(device.deviceReleases, GetParam().deviceReleases);
    EXPECT_EQ(device.primaryRefs, 0);
    EXPECT_EQ(dynamic_cast<ScenePlayer::SoundSystem_DS8*>(Halvorn::SoundSystem::Instance()), nullptr);
    // The scene still plays frames without sound, and none of them ends the saver.
    for (int frame = 0; frame < 5; ++frame) Tick();
    EXPECT_TRUE(m_ends.empty());
}

// Each case's name becomes its test's suffix.
INSTANTIATE_TEST_SUITE_P(All, ScreenSaverSound,
                         ::testing::Values(FailureCase{"NoDevice", DS8Test::FailAt::CreateDevice,
                                                       L"Failed to create a device", 0},
                                           FailureCase{"PrimaryFormat", DS8Test::FailAt::PrimaryFormat,
                                                       L"Failed to set primary buffer format", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ScreenSaverTest
