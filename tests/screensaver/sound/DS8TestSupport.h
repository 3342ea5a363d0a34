// The screensaver's DirectSound 8 back end over an offline device beside a window of the stand-in,
// with the log, timers and files of the engine's sound tests; what plays is heard by rendering the
// device. A counting device stands between the back end and DirectSound where a test makes a step
// of the start-up fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/sound/SoundManager.h"
#include "platform/dsound8/DSound8.h"
#include "screensaver/sound/SoundSystem_DS8.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"

namespace DS8Test {

constexpr std::uint32_t kOutputRate = 44100;

// A window the device can be bound to; destroyed with the object.
class TestWindow {
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND handle = nullptr;
};

// Which start-up step the counting device makes fail.
enum class FailAt { Nothing, CreateDevice, CooperativeLevel, PrimaryBuffer, PrimaryFormat, Listener };

// An offline device (and its primary buffer) behind counters of every reference taken and given back.
struct CountingDevice {
    FailAt failAt = FailAt::Nothing;
    int deviceRefs = 0;  // references the back end holds on the device
    int deviceReleases = 0;
    int primaryRefs = 0;
    int primaryReleases = 0;
    int listenerReleases = 0;
    IDirectSound8* real = nullptr;  // the offline device behind it, for rendering

    // The factory the back end calls.
    ScenePlayer::SoundSystem_DS8::DeviceFactory Factory();
};

class DS8Fixture : public SoundTest::SoundFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    ScenePlayer::SoundSystem_DS8& System();
    Halvorn::SoundManager& Manager() { return *Halvorn::SoundManager::Instance(); }
    // Stereo 16-bit frames at kOutputRate, left first.
    std::vector<std::int16_t> Render(std::size_t frames);
    // One frame of the sound manager.
    void Frame(bool active = true) { Manager().Update(active); }

    std::unique_ptr<TestWindow> m_window;
};

// The left channel of stereo frames.
std::vector<int> Left(const std::vector<std::int16_t>& stereo);
std::vector<int> Right(const std::vector<std::int16_t>& stereo);

}  // namespace DS8Test
