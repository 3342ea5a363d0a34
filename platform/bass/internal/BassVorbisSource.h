// Ogg Vorbis files, decoded to 16-bit PCM while they play.
#pragma once

#include <memory>

#include "platform/audio/AudioSource.h"

struct OggVorbis_File;

namespace Platform {

class BassByteSource;

class BassVorbisSource : public AudioSource {
public:
    explicit BassVorbisSource(std::unique_ptr<BassByteSource> file);
    ~BassVorbisSource() override;

    // Reads the headers: BASS_OK, or the BASS error code that refuses the file.
    int Open();

    AudioFormat Format() const override { return m_format; }
    std::uint64_t LengthFrames() const override { return m_frames; }
    std::size_t Read(void* out, std::size_t frames) override;
    bool Seek(std::uint64_t frame) override;

private:
    std::unique_ptr<BassByteSource> m_file;
    std::unique_ptr<OggVorbis_File> m_vorbis;  // set while open
    AudioFormat m_format;
    std::uint64_t m_frames = kUnknownLength;
};

}  // namespace Platform
