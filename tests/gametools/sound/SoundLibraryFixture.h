// The sound library over the BASS back end rendered offline, with the engine clock driven by the
// test. A frame runs as the game runs it: timers, the library, the game's own step, then the sound
// manager, and the mixer renders the frame's length of output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gametools/sound/SoundLibrary.h"
#include "platform/win32/base/Win32Time.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"

namespace SoundLibraryTest {

constexpr std::uint32_t kRate = 22050;
constexpr double kToneRms = 0.5 * 32767 / 1.4142135623730951;  // a sine at half of full scale

// A mono 16-bit sine of the given length.
std::vector<std::uint8_t> ToneWav(double hertz, double seconds);

class LibraryFixture : public SoundTest::BassFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteAudioList(const std::string& xml);
    void WritePlaylists(const std::string& xml);
    // A library with the defaults music 0.8, sound 0.7, voice 0.6, environment 0.5, loaded.
    void MakeLibrary();

    // One frame `ms` after the previous one (at most 200 ms, or the timers count a nominal frame);
    // `game` runs after the library's update. Returns the frame's output, stereo, left first.
    std::vector<std::int16_t> Frame(int ms, const std::function<void()>& game = {});
    // Moves the global time without running a frame.
    void SetGlobalSeconds(double seconds);

    // The records of a name, in order.
    std::vector<GameTools::SoundRecord*> Records(const std::string& name);
    // Sounds of the library in the playing state.
    std::vector<std::string> Playing();

    std::unique_ptr<GameTools::SoundLibrary> library;

private:
    std::int64_t m_ns = 1'000'000'000;
    Platform::TimeSource m_previousTime;
};

}  // namespace SoundLibraryTest
