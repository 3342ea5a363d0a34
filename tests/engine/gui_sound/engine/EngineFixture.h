// The engine built from settings over a temporary root, as a program builds it, with BASS on its
// "no sound" device so that what plays is heard by rendering the mixer offline.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/engine/Engine.h"
#include "engine/gui_sound/engine/EngineSettings.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "tests/support/SdlEventInjection.h"
#include "tests/support/TempDir.h"

namespace EngineObjectTest {

// BASS on the device that plays nothing aloud.
extern const Halvorn::SoundSystemBackEnd kOfflineBass;

// Settings of a small windowed engine whose root, save, log and ".ini" folders lie in `dir`.
Halvorn::EngineSettings TestSettings(const TestSupport::TempDir& dir);

class EngineFixture : public ::testing::Test, protected TestSupport::SdlEventInjection {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the engine from `settings` with the given back ends, then shows the window and gives it
    // the focus, as the game framework does before its first frame.
    Halvorn::Engine& Start(std::vector<Halvorn::SoundSystemBackEnd> backEnds = {kOfflineBass});
    // Deletes the engine object; its managers stay with their holders.
    void Stop();
    // One frame as the game framework runs it, with nothing of its own between the steps.
    void Frame();

    // The log's queue as it stands (the engine's Update empties it).
    std::vector<std::wstring> LogLines() const;
    HWND Handle() const;
    // Stereo 16-bit frames the mixer renders next.
    static std::vector<std::int16_t> RenderSound(std::size_t frames);

    TestSupport::TempDir m_dir;
    Halvorn::EngineSettings settings;
    std::unique_ptr<Halvorn::Engine> engine;
};

// Puts stand-ins without a platform in every engine holder that keeps a device, a window or BASS,
// in the reverse order of their creation, so that another engine can be built in this process.
void ParkEngine();

}  // namespace EngineObjectTest
