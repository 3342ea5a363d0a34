// The PCM layout of a sound source: what the mixer can read without a decoder.
#pragma once

#include <cstdint>

namespace Platform {

struct AudioFormat {
    // Beyond any real recording; a corrupt header claiming more would make the mixer read
    // millions of frames for every pass.
    static constexpr std::uint32_t kMaxRate = 384000;

    std::uint32_t rate = 44100;  // frames per second
    std::uint16_t channels = 2;  // 1 (mono) or 2 (stereo, left first)
    std::uint16_t bits = 16;     // 8 (unsigned, silence 0x80) or 16 (signed little-endian)

    std::uint32_t BytesPerFrame() const { return std::uint32_t{channels} * (bits / 8u); }
    bool Valid() const {
        return rate > 0 && rate <= kMaxRate && (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
    }
};

}  // namespace Platform
