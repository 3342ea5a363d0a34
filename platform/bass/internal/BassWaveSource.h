// RIFF WAVE files holding PCM (plain or extensible), read through their chunks. 8- and 16-bit data
// is played as it lies; 24-bit data is given out as 16 bits.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioSource.h"

namespace Platform {

class BassByteSource;

class BassWaveSource : public AudioSource {
public:
    explicit BassWaveSource(std::unique_ptr<BassByteSource> file);
    ~BassWaveSource() override;

    // Reads the header: BASS_OK, or the BASS error code that refuses the file.
    int Open();

    AudioFormat Format() const override { return m_format; }
    std::uint64_t LengthFrames() const override { return m_frames; }
    std::size_t Read(void* out, std::size_t frames) override;
    bool Seek(std::uint64_t frame) override;

private:
    std::unique_ptr<BassByteSource> m_file;
    AudioFormat m_format;  // as played
    std::uint16_t m_fileBits = 16;
    std::uint32_t m_fileFrameBytes = 4;
    std::array<std::uint8_t, 6 * 1024> m_packed{};  // 24-bit frames on their way to 16 bits
    std::uint64_t m_dataOffset = 0;
    std::uint64_t m_frames = 0;
    std::uint64_t m_frame = 0;
};

}  // namespace Platform
