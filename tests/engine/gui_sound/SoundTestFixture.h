// The engine's log, timers and file manager over a temporary root, as the engine object sets them up
// for the sound system; sound files written by the tests themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace SoundTest {

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the root by its data name ("data\\sounds\\a.wav").
    void WriteData(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void WriteData(const std::string& name, const std::string& bytes);
    // A new file manager over the root, mounting the packs written so far.
    void Mount();

    // This frame's log lines of one kind, as written.
    std::vector<std::wstring> LogLines(int kind) const;
    std::vector<std::wstring> LogErrors() const;
    void ClearLog();

    TestSupport::TempDir m_dir;
};

// Adds BASS on its "no sound" device and the sound manager, held as the engine holds them; what
// plays is heard by rendering BASS offline.
class BassFixture : public SoundFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stereo 16-bit frames at 44100 Hz, left first.
    static std::vector<std::int16_t> Render(std::size_t frames);
};

// Empties the sound manager and puts a back end without a device in the sound system's holder, so
// that the next test can open BASS again.
void ParkSound();

// 16-bit mono PCM values of a sine of each frequency in turn, `seconds` long each.
std::vector<int> Tones(std::uint32_t rate, const std::vector<double>& frequencies, double seconds, double amplitude);

// A RIFF WAVE file of any chunks after "WAVE".
std::vector<std::uint8_t> RiffWave(const std::string& chunks);
// The "fmt " chunk the writer makes for the layout.
std::string FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// A little-endian u32, as chunk sizes are written.
std::string Le32(std::uint32_t value);

}  // namespace SoundTest
