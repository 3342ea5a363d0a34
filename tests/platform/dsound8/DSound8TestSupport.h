// Offline DirectSound devices and buffers for the tests: PCM written through Lock and Unlock and
// rendered into memory, so that a test hears exactly what would be played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dsound8/DSound8.h"
#include "platform/dsound8/DSound8Offline.h"
#include "platform/win32/base/ReleasePtr.h"

namespace DSound8Test {

constexpr DWORD kAllControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GETCURRENTPOSITION2;

inline WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits) {
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// Stored bytes from sample values: 16-bit values as signed, 8-bit values as the unsigned bytes.
inline std::vector<std::uint8_t> Bytes(WORD bits, const std::vector<int>& values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        if (bits == 16) bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Varied 16-bit values, so that a frame out of place shows.
inline std::vector<int> Ramp(int count, int seed = 0) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(((i + seed) * 37) % 20000 - 10000);
    return values;
}

inline ReleasePtr<IDirectSound8> OfflineDevice(std::uint32_t outputRate) {
    IDirectSound8* device = nullptr;
    EXPECT_EQ(Platform::DirectSoundCreateOffline(outputRate, &device), DS_OK);
    return ReleasePtr<IDirectSound8>(device);
}

inline ReleasePtr<IDirectSoundBuffer> Secondary(IDirectSound8* device, const WAVEFORMATEX& format, DWORD bytes,
                                                DWORD flags = kAllControls, HRESULT expected = DS_OK) {
    WAVEFORMATEX copy = format;
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &copy, DS3DALG_DEFAULT};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), expected);
    return ReleasePtr<IDirectSoundBuffer>(buffer);
}

// Writes `bytes` at `offset` through one Lock and Unlock, across the end when it runs over.
inline void Write(IDirectSoundBuffer* buffer, DWORD offset, const std::vector<std::uint8_t>& bytes) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    ASSERT_EQ(buffer->Lock(offset, static_cast<DWORD>(bytes.size()), &first, &firstBytes, &second, &secondBytes, 0),
              DS_OK);
    ASSERT_EQ(firstBytes + secondBytes, bytes.size());
    std::memcpy(first, bytes.data(), firstBytes);
    if (secondBytes) std::memcpy(second, bytes.data() + firstBytes, secondBytes);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
}

inline std::vector<std::int16_t> Render(IDirectSound8* device, std::size_t frames) {
    std::vector<std::int16_t> out(2 * frames, 0x5555);
    EXPECT_TRUE(Platform::DirectSoundRenderOffline(device, out.data(), frames));
    return out;
}

inline std::vector<int> Left(const std::vector<std::int16_t>& stereo) {
    std::vector<int> left;
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

inline DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 0xFFFFFFFF;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
}

inline DWORD PlayCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0xFFFFFFFF;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
}

}  // namespace DSound8Test
