// Secondary buffers rendered offline: static and ring buffers, their cursors, volume, frequency
// and duplicates, each checked against the exact samples the mixer plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPcm.h"
#include "tests/platform/dsound8/DSound8TestSupport.h"

namespace {

using namespace DSound8Test;

// Device output rate and the rate of most buffers, so a buffer at this rate plays one of its
// frames per output frame and its samples come out unchanged.
constexpr DWORD kRate = 22050;

// A mono 16-bit buffer holding `values`.
struct Filled {
    // Declared before `buffer`, so the device exists when the constructor body creates the buffer
    // on it, and the buffer is released before the device.
    ReleasePtr<IDirectSound8> device = OfflineDevice(kRate);
    ReleasePtr<IDirectSoundBuffer> buffer;

    explicit Filled(const std::vector<int>& values, DWORD flags = kAllControls | DSBCAPS_STATIC) {
        // Two bytes per mono 16-bit frame: 2000 values make a 4000-byte buffer. When creation
        // fails, `buffer` stays null and nothing is written.
        buffer = Secondary(device.get(), Pcm(kRate, 1, 16), static_cast<DWORD>(values.size() * 2), flags);
        if (buffer) Write(buffer.get(), 0, Bytes(16, values));
    }
};

// `from + count` must not pass the end of `values`; nothing checks it.
std::vector<int> Slice(const std::vector<int>& values, std::size_t from, std::size_t count) {
    return std::vector<int>(values.begin() + from, values.begin() + from + count);
}

// ---- Static buffers, in every format, sound exactly as the same data played by the mixer.

struct FormatCase {
    // Becomes the suffix of the instantiated test's name.
    const char* name;
    WAVEFORMATEX format;
};

class StaticBuffer : public ::testing::TestWithParam<FormatCase> {};

// The reference mixer gets the same bytes and format and renders in the same pieces, so any
// difference in conversion, resampling or end handling shows as an unequal sample.
TEST_P(StaticBuffer, PlaysOnceAsTheMixerPlaysItsDataAndStops) {
    const WAVEFORMATEX& format = GetParam().format;
    const int frames = 3000;
    std::vector<int> values = Ramp(frames * format.nChannels);
    // An 8-bit sample is kept as its low byte, which Bytes stores unchanged: -10000 becomes 0xF0,
    // or 240.
    if (format.wBitsPerSample == 8)
        for (int& v : values) v &= 0xFF;
    const auto bytes = Bytes(format.wBitsPerSample, values);

    auto device = OfflineDevice(kRate);
    auto buffer = Secondary(device.get(), format, static_cast<DWORD>(bytes.size()), kAllControls | DSBCAPS_STATIC);
    ASSERT_TRUE(buffer);
    Write(buffer.get(), 0, bytes);

    // Same output rate as the device, so both resample a buffer at 11025 or 44100 Hz to the same
    // rate.
    Platform::AudioMixer reference(kRate);
    auto pcm = std::make_shared<Platform::AudioPcm>();
    pcm->format = Platform::AudioFormat{format.nSamplesPerSec, format.nChannels, format.wBitsPerSample};
    pcm->bytes = bytes;
    const auto id = reference.AddBuffer(pcm);
    reference.Play(id, false);

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(buffer.get()), DSBSTATUS_PLAYING);
    // Uneven pieces move the mixer's passes around.
    for (std::size_t piece : {700u, 1024u, 1500u, 4097u, 3u}) {
        // The output is stereo 16-bit, so each frame takes two samples.
        std::vector<std::int16_t> expected(2 * piece);
        reference.Render(expected.data(), piece);
        // Render pre-fills with 0x5555, so a sample the device leaves unwritten differs from the
        // reference.
        ASSERT_EQ(Render(device.get(), piece), expected) << "piece of " << piece;
    }
    // The pieces add up to 7324 frames, more than the longest case needs: 3000 frames at 11025 Hz
    // last 6000 output frames. Every buffer has therefore stopped.
    EXPECT_EQ(Status(buffer.get()), 0u);
    const auto after = Render(device.get(), 100);
    // A stopped buffer leaves zeros rather than the 0x5555 fill.
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
}

INSTANTIATE_TEST_SUITE_P(All, StaticBuffer,
                         ::testing::Values(FormatCase{"Mono16", Pcm(kRate, 1, 16)},
                                           FormatCase{"Stereo16", Pcm(kRate, 2, 16)},
                                           FormatCase{"Mono8", Pcm(kRate, 1, 8)},
                                           FormatCase{"Stereo8", Pcm(kRate, 2, 8)},
                                           FormatCase{"Mono16Resampled", Pcm(11025, 1, 16)},
                                           FormatCase{"Stereo16Resampled", Pcm(44100, 2, 16)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DirectSoundBuffer, LoopingPlaysTheDataAgainInTwiceTheTime) {
    const auto values = Ramp(2000);
    Filled f(values);
    ASSERT_EQ(f.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // 4000 output frames are exactly two laps of the 2000-frame buffer.
    const auto left = Left(Render(f.device.get(), 4000));
    EXPECT_EQ(Slice(left, 0, 2000), values);
    EXPECT_EQ(Slice(left, 2000, 2000), values);
    EXPECT_EQ(Status(f.buffer.get()), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // After two whole laps the cursor is back at byte 0.
    EXPECT_EQ(PlayCursor(f.buffer.get()), 0u);
    // Playing again without the flag lets the lap in progress finish.
    Render(f.device.get(), 500);
    ASSERT_EQ(f.buffer->Play(0, 0, 0), DS_OK);
    // After 500 more frames the cursor is at frame 500, so 1500 frames of the lap remain before
    // the buffer stops.
    EXPECT_EQ(Slice(Left(Render(f.device.get(), 2000)), 0, 1500), Slice(values, 500, 1500));
    EXPECT_EQ(Status(f.buffer.get()), 0u);
}

// ---- A ring refilled block by block while it plays.

TEST(DirectSoundBuffer, RingBlockWrittenAfterTheCursorLeftItIsHeardOnTheNextLap) {
    // Four blocks make the ring: 6000 frames, or 12000 bytes. It has no DSBCAPS_STATIC.
    constexpr int kBlock = 1500;  // frames
    constexpr DWORD kBlockBytes = kBlock * 2;
    auto device = OfflineDevice(kRate);
    auto ring = Secondary(device.get(), Pcm(kRate, 1, 16), 4 * kBlockBytes);
    ASSERT_TRUE(ring);
    const auto first = Ramp(4 * kBlock);
    Write(ring.get(), 0, Bytes(16, first));
    ASSERT_EQ(ring->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    auto heard = Left(Render(device.get(), kBlock + 200));
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(ring->GetCurrentPosition(&play, &write), DS_OK);
    // 1700 frames at 2 bytes each give 3400 bytes, already past block 0, which ends at byte 3000.
    EXPECT_EQ(play, (kBlock + 200) * 2u);
    EXPECT_GT(write, play);
    const auto fresh = Ramp(kBlock, 777);
    Write(ring.get(), 0, Bytes(16, fresh));
    // 1700 + 5800 = 7500 frames: the rest of the 6000-frame lap, then block 0 again with the new
    // data.
    const auto rest = Left(Render(device.get(), 4 * kBlock - 200));
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(Slice(heard, 0, 4 * kBlock), first);
    EXPECT_EQ(Slice(heard, 4 * kBlock, kBlock), fresh);
}

TEST(DirectSoundBuffer, LockAcrossTheEndGivesTwoRegionsThatReachTheBuffer) {
    auto device = OfflineDevice(kRate);
    auto ring = Secondary(device.get(), Pcm(kRate, 1, 16), 4000);
    ASSERT_TRUE(ring);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // From byte 3000, 1000 bytes reach the end of the 4000-byte buffer and the other 1000 wrap to
    // its start.
    ASSERT_EQ(ring->Lock(3000, 2000, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 1000u);
    EXPECT_EQ(secondBytes, 1000u);
    ASSERT_NE(second, nullptr);
    // The regions hold the buffer's bytes as they stand: silence.
    EXPECT_EQ(static_cast<std::uint8_t*>(first)[0], 0);
    const auto values = Ramp(1000, 5);
    const auto bytes = Bytes(16, values);
    std::memcpy(first, bytes.data(), 1000);
    std::memcpy(second, bytes.data() + 1000, 1000);
    // A region given back with more than it holds, or another pointer, is refused and stays locked.
    EXPECT_EQ(ring->Unlock(first, 1001, second, 1000), DSERR_INVALIDPARAM);
    // The second region's pointer is given in place of the first's.
    EXPECT_EQ(ring->Unlock(second, 1000, nullptr, 0), DSERR_INVALIDPARAM);
    ASSERT_EQ(ring->Unlock(first, 1000, second, 1000), DS_OK);
    // Once unlocked, nothing is locked, so a second Unlock is refused.
    EXPECT_EQ(ring->Unlock(first, 1000, second, 1000), DSERR_INVALIDPARAM);

    // Byte 3000 is frame 1500: 500 frames play up to the end, then 500 from the start, which is
    // the data written across the wrap.
    ASSERT_EQ(ring->SetCurrentPosition(3000), DS_OK);
    ASSERT_EQ(ring->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Slice(Left(Render(device.get(), 1000)), 0, 1000), values);

    // A region that does not fit is refused; so is a wrapping one with nowhere to put its rest.
    const struct {
        DWORD offset, bytes, flags;
        bool secondRegion;
        HRESULT result;
    } cases[] = {
        {0, 4001, 0, true, DSERR_INVALIDPARAM},
        {4000, 1, 0, true, DSERR_INVALIDPARAM},
        {0, 0, 0, true, DSERR_INVALIDPARAM},
        {3000, 2000, 0, false, DSERR_INVALIDPARAM},
        {0, 4000, 0, false, DS_OK},
        {100, 0, DSBLOCK_ENTIREBUFFER, true, DS_OK},
        {0, 10, DSBLOCK_FROMWRITECURSOR, true, DS_OK},
    };
    for (const auto& c : cases) {
        void* a = nullptr;
        void* b = nullptr;
        DWORD aBytes = 0;
        DWORD bBytes = 0;
        const HRESULT result =
            ring->Lock(c.offset, c.bytes, &a, &aBytes, c.secondRegion ? &b : nullptr, &bBytes, c.flags);
        EXPECT_EQ(result, c.result) << c.offset << " " << c.bytes << " " << c.flags;
        if (result == DS_OK) {
            EXPECT_EQ(aBytes + bBytes, c.flags & DSBLOCK_ENTIREBUFFER ? 4000u : c.bytes);
            // Gives the lock back with nothing written, before the next case locks again.
            EXPECT_EQ(ring->Unlock(a, 0, b, 0), DS_OK);
        }
    }
}

// ---- Cursors.

TEST(DirectSoundBuffer, CursorFollowsTheFramesMixedAndMovesOnRequest) {
    // 2000 values are 1000 stereo frames, half of the 2000-frame buffer, so the rest stays silent.
    const auto values = Ramp(1000 * 2);
    auto device = OfflineDevice(kRate);
    auto buffer = Secondary(device.get(), Pcm(kRate, 2, 16), 4000 * 2);  // block align 4, 2000 frames
    ASSERT_TRUE(buffer);
    Write(buffer.get(), 0, Bytes(16, values));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    for (std::size_t frames : {1u, 1023u, 1024u, 2000u, 777u}) {
        const DWORD before = PlayCursor(buffer.get());
        Render(device.get(), frames);
        // Four bytes per frame, wrapping at 8000. For example, 2000 frames make one whole lap and
        // leave the cursor where it was.
        EXPECT_EQ(PlayCursor(buffer.get()), (before + frames * 4) % 8000) << frames;
    }
    DWORD play = 0;
    DWORD write = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    // While the buffer plays, the write cursor stays apart from the play cursor.
    EXPECT_NE(write, play);

    // Stopping keeps the cursor, and both cursors meet.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(write, play);
    const auto silent = Render(device.get(), 300);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::int16_t s) { return s == 0; }));
    // Rendering while stopped leaves the cursor where it is.
    EXPECT_EQ(PlayCursor(buffer.get()), play);

    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(PlayCursor(buffer.get()), 0u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // At the device rate, the stereo output is the source's interleaved samples unchanged.
    EXPECT_EQ(Render(device.get(), 1000), std::vector<std::int16_t>(values.begin(), values.end()));
    EXPECT_EQ(buffer->SetCurrentPosition(8000), DSERR_INVALIDPARAM);
    // 8000 equals the buffer size and is refused. The cursor stays after 1000 frames of 4 bytes.
    EXPECT_EQ(PlayCursor(buffer.get()), 4000u);
}

TEST(DirectSoundBuffer, WhatIsWrittenAtTheCursorWhileStoppedPlaysNext) {
    const auto values = Ramp(6000);
    Filled f(values);
    ASSERT_EQ(f.buffer->Play(0, 0, 0), DS_OK);
    Render(f.device.get(), 1000);
    ASSERT_EQ(f.buffer->Stop(), DS_OK);
    const DWORD cursor = PlayCursor(f.buffer.get());
    // 1000 mono frames at 2 bytes each.
    ASSERT_EQ(cursor, 2000u);
    const auto fresh = Ramp(100, 4242);
    // Overwrites frames 1000 to 1099, which have not been played yet.
    Write(f.buffer.get(), cursor, Bytes(16, fresh));
    ASSERT_EQ(f.buffer->Play(0, 0, 0), DS_OK);
    const auto left = Left(Render(f.device.get(), 200));
    EXPECT_EQ(Slice(left, 0, 100), fresh);
    // After the 100 new frames, playing goes on at frame 1100 of the old data.
    EXPECT_EQ(Slice(left, 100, 100), Slice(values, 1100, 100));
}

// ---- Volume and frequency.

int Peak(const std::vector<int>& values) {
    int peak = 0;
    // The largest magnitude; 0 when `values` is empty.
    for (int v : values) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(DirectSoundBuffer, VolumeAttenuatesInHundredthsOfADecibelAndKeepsItsRange) {
    const std::vector<int> values(2000, 16000);
    Filled f(values);
    ASSERT_EQ(f.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    const int full = Peak(Left(Render(f.device.get(), 500)));
    // A constant 16000 at full volume comes out unchanged.
    ASSERT_EQ(full, 16000);

    ASSERT_EQ(f.buffer->SetVolume(-693), DS_OK);
    // -693 hundredths of a decibel gives 10^(-693/2000), about 0.45 of full, inside 0.5 ± 0.06.
    EXPECT_NEAR(Peak(Left(Render(f.device.get(), 500))) / double(full), 0.5, 0.06);
    // One above DSBVOLUME_MAX (0) and one below DSBVOLUME_MIN (-10000). Both are refused, and the
    // -693 setting still holds.
    for (LONG outside : {1L, -10001L}) {
        EXPECT_EQ(f.buffer->SetVolume(outside), DSERR_INVALIDPARAM) << outside;
        EXPECT_NEAR(Peak(Left(Render(f.device.get(), 500))) / double(full), 0.5, 0.06) << outside;
    }
    ASSERT_EQ(f.buffer->SetVolume(DSBVOLUME_MIN), DS_OK);
    EXPECT_EQ(Peak(Left(Render(f.device.get(), 500))), 0);
    ASSERT_EQ(f.buffer->SetVolume(DSBVOLUME_MAX), DS_OK);
    EXPECT_EQ(Peak(Left(Render(f.device.get(), 500))), full);
}

TEST(DirectSoundBuffer, TwiceTheFrequencyPlaysTheSoundInHalfTheTime) {
    const auto values = Ramp(4000);
    Filled f(values);
    // 44100 Hz reads two source frames per output frame, so the 4000 frames last 2000 output
    // frames.
    ASSERT_EQ(f.buffer->SetFrequency(2 * kRate), DS_OK);
    ASSERT_EQ(f.buffer->Play(0, 0, 0), DS_OK);
    const auto left = Left(Render(f.device.get(), 1990));
    // At exactly twice the rate, each output frame is source frame 2i, with no blend.
    for (int i = 0; i < 1990; ++i) ASSERT_EQ(left[i], values[2 * i]) << i;
    EXPECT_EQ(Status(f.buffer.get()), DSBSTATUS_PLAYING);
    Render(f.device.get(), 10);
    // The last 10 output frames finish the 4000 source frames, and the buffer stops.
    EXPECT_EQ(Status(f.buffer.get()), 0u);

    // Outside the range the frequency stays; 0 goes back to the buffer's own rate.
    for (DWORD outside : {DSBFREQUENCY_MIN - 1, DSBFREQUENCY_MAX + 1})
        EXPECT_EQ(f.buffer->SetFrequency(outside), DSERR_INVALIDPARAM) << outside;
    ASSERT_EQ(f.buffer->Play(0, 0, 0), DS_OK);
    // Playing again starts from frame 0 at twice the rate: output frame 50 is source frame 100.
    EXPECT_EQ(Left(Render(f.device.get(), 100))[50], values[100]);
    ASSERT_EQ(f.buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    // The first 100 output frames took the cursor to source frame 200. At the original rate,
    // output frame 50 is then source frame 250.
    EXPECT_EQ(Left(Render(f.device.get(), 100))[50], values[250]);
}

TEST(DirectSoundBuffer, ControlsNeedTheirCapabilities) {
    // DSBCAPS_STATIC alone: no volume, frequency or 3D control.
    Filled f(Ramp(100), DSBCAPS_STATIC);
    EXPECT_EQ(f.buffer->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(f.buffer->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
    void* out = nullptr;
    EXPECT_EQ(f.buffer->QueryInterface(IID_IDirectSound3DBuffer, &out), DSERR_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(f.buffer->SetFormat(nullptr), DSERR_INVALIDCALL);
    // A nonzero second argument is refused.
    EXPECT_EQ(f.buffer->Play(0, 1, 0), DSERR_INVALIDPARAM);
    // The buffer was never lost, so Restore succeeds.
    EXPECT_EQ(f.buffer->Restore(), DS_OK);
}

// ---- Duplicates.

TEST(DirectSoundBuffer, DuplicatePlaysTheSameBytesOnItsOwnAndOutlivesTheOriginal) {
    const auto values = Ramp(3000);
    Filled f(values);
    // Set before duplicating, so the duplicate starts at -693.
    ASSERT_EQ(f.buffer->SetVolume(-693), DS_OK);
    IDirectSoundBuffer* made = nullptr;
    ASSERT_EQ(f.device->DuplicateSoundBuffer(f.buffer.get(), &made), DS_OK);
    ReleasePtr<IDirectSoundBuffer> duplicate(made);
    // Its own volume from here on, starting from the original's.
    ASSERT_EQ(f.buffer->SetVolume(DSBVOLUME_MIN), DS_OK);

    ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
    // 10^(-0.3465), about 0.450. The tolerance of 1.0 allows for rounding to whole samples.
    const double gain = std::pow(10.0, -693 / 2000.0);
    const auto left = Left(Render(f.device.get(), 1000));
    for (int i = 0; i < 1000; ++i) ASSERT_NEAR(left[i], values[i] * gain, 1.0) << i;
    // The original was never played, so its own state stays untouched.
    EXPECT_EQ(Status(f.buffer.get()), 0u);
    EXPECT_EQ(PlayCursor(f.buffer.get()), 0u);
    ASSERT_EQ(duplicate->SetVolume(DSBVOLUME_MAX), DS_OK);

    // The bytes are shared: what the original writes ahead, the duplicate plays.
    const auto fresh = Ramp(500, 99);
    // Byte 3000 is frame 1500, so the 500 frames cover 1500 to 1999, ahead of the duplicate's
    // cursor at frame 1000.
    Write(f.buffer.get(), 3000, Bytes(16, fresh));
    // Releasing the original leaves the duplicate with the shared bytes.
    f.buffer.reset();
    // 2000 frames remain, and 100 more follow after the buffer stops. Frame 2050 falls in that
    // silence.
    const auto rest = Left(Render(f.device.get(), 2100));
    EXPECT_EQ(Slice(rest, 0, 500), Slice(values, 1000, 500));
    EXPECT_EQ(Slice(rest, 500, 500), fresh);
    EXPECT_EQ(Slice(rest, 1000, 1000), Slice(values, 2000, 1000));
    EXPECT_EQ(rest[2050], 0);
    EXPECT_EQ(Status(duplicate.get()), 0u);
}

TEST(DirectSoundBuffer, BuffersOutliveTheirDevice) {
    Filled f(Ramp(1000));
    IDirectSound8* device = f.device.release();
    // The buffer still holds no reference that keeps the count above zero, yet it goes on taking
    // calls.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(f.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(f.buffer.get()), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

}  // namespace
