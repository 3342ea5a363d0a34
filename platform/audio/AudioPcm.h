// A sound decoded whole into memory, shared by every channel that plays it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace Platform {

struct AudioPcm {
    AudioFormat format;
    std::vector<std::uint8_t> bytes;  // whole frames in `format`

    std::uint64_t Frames() const { return format.BytesPerFrame() ? bytes.size() / format.BytesPerFrame() : 0; }
};

}  // namespace Platform
