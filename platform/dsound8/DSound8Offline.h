// A DirectSound device without an output, whose buffers are heard only by rendering them into
// memory: tests check exactly what would be played. Not DirectSound calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dsound8/DSound8.h"

namespace Platform {

// Like DirectSoundCreate8 for the default device, mixing at `outputRate` frames per second.
HRESULT DirectSoundCreateOffline(std::uint32_t outputRate, LPDIRECTSOUND8* out);
// Mixes `frames` stereo 16-bit frames of everything the device plays. False (nothing written) for a
// device that plays on an output of its own.
bool DirectSoundRenderOffline(IDirectSound8* device, std::int16_t* out, std::size_t frames);

}  // namespace Platform
