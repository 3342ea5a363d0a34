// A sound decoded while it plays. The mixer calls Read and Seek from the thread that renders, and
// never from two threads at once; whoever removes the channel gets the source back only after the
// mixer has left it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioFormat.h"

namespace Platform {

class AudioSource {
public:
    static constexpr std::uint64_t kUnknownLength = ~std::uint64_t{0};

    virtual ~AudioSource() = default;

    virtual AudioFormat Format() const = 0;
    // Total frames, or kUnknownLength when the source cannot tell.
    virtual std::uint64_t LengthFrames() const = 0;
    // Reads up to `frames` whole frames into `out`; fewer than asked means the data has ended.
    virtual std::size_t Read(void* out, std::size_t frames) = 0;
    // Continues reading at `frame`; false when the source cannot go there.
    virtual bool Seek(std::uint64_t frame) = 0;
};

}  // namespace Platform
