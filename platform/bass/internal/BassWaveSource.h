// RIFF WAVE files holding PCM, read through their chunks; the data chunk is played as it lies.
#pragma once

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
    AudioFormat m_format;
    std::uint64_t m_dataOffset = 0;
    std::uint64_t m_frames = 0;
    std::uint64_t m_frame = 0;
};

}  // namespace Platform
