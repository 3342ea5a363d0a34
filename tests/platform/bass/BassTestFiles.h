// Sound files built by the tests themselves: RIFF WAVE bytes, Ogg Vorbis encoded on the spot, and
// a file in memory behind BASS file procedures.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/support/VorbisWriter.h"

namespace BassTest {

// BASS on the "no sound" device, heard by rendering it.
class OfflineBass : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode(); }
    void TearDown() override { BASS_Free(); }
    // Stereo frames, left first.
    static std::vector<std::int16_t> Render(std::size_t frames);
};

// A RIFF WAVE file. `values` are stored samples (8-bit unsigned bytes; 16, 24 or 32 bits signed);
// `chunksBeforeFormat` are whole chunks (id, size, body, pad) put ahead of "fmt ", and
// `formatExtra` follows the 16 bytes of the format chunk.
std::vector<std::uint8_t> Wav(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                              const std::vector<int>& values, const std::string& chunksBeforeFormat = {},
                              const std::string& formatExtra = {});

// The extension that follows the 16 bytes of a WAVE_FORMAT_EXTENSIBLE (0xFFFE) format chunk: its
// size (22), the valid bits, the speaker mask and the subformat GUID made of `subFormat` (1 PCM, 3
// float) and the fixed tail.
std::string Extensible(std::uint16_t subFormat, std::uint16_t validBits, std::uint32_t speakers);

// The file without its last `bytes` bytes.
std::vector<std::uint8_t> CutShort(std::vector<std::uint8_t> file, std::size_t bytes);

// A RIFF chunk with its pad byte.
std::string Chunk(const std::string& id, const std::string& body);

// The sound tests' name for the data tools' Ogg Vorbis tones.
using TestSupport::OggTones;

// A file behind the BASS file procedures, read the way the sound back end reads its files: the
// seek goes to the end when asked beyond it and reports that.
struct UserFile {
    explicit UserFile(std::vector<std::uint8_t> data) : bytes(std::move(data)) {}

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    std::atomic<int> closes{0};
    std::atomic<int> reads{0};
    std::atomic<bool> readAfterClose{false};
    std::function<void()> onRead;  // runs inside every read

    static const BASS_FILEPROCS kProcs;
};

// Sign changes of the left channel of stereo frames [first, first + count).
int ZeroCrossings(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count);
// Root mean square of the left channel over the same frames.
double Rms(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count);

}  // namespace BassTest
