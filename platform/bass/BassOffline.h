// Rendering the "no sound" device (BASS_Init with device 0) into memory, so that tests hear exactly
// what would be played. Not a BASS call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// Mixes `frames` stereo 16-bit frames at the rate given to BASS_Init. False (and nothing written)
// unless BASS runs on the "no sound" device.
bool BassRenderOffline(std::int16_t* out, std::size_t frames);

}  // namespace Platform
