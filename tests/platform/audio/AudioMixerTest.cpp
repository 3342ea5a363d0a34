// The mixer rendered offline: every case checks the exact samples that would reach the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPcm.h"
#include "platform/audio/AudioSource.h"

namespace {

using Platform::AudioFormat;
using Platform::AudioMixer;
using Platform::AudioPcm;
using Platform::AudioSource;

// Output rate of every mixer here, so a buffer at this rate plays one source frame per output
// frame.
constexpr std::uint32_t kRate = 44100;

// Raw PCM from sample values: 16-bit values as signed, 8-bit values as the stored unsigned bytes.
std::vector<std::uint8_t> Bytes(const AudioFormat& format, const std::vector<int>& values) {
    // 16-bit values are stored low byte first. For 8-bit only the low byte of v is kept, so
    // callers pass 0 to 255.
    std::vector<std::uint8_t> bytes;
    for (int v : values) {
        if (format.bits == 8) {
            bytes.push_back(static_cast<std::uint8_t>(v));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    return bytes;
}

// Does no validation, so tests can also build formats that the mixer must refuse.
std::shared_ptr<AudioPcm> Pcm(const AudioFormat& format, const std::vector<int>& values) {
    auto pcm = std::make_shared<AudioPcm>();
    pcm->format = format;
    pcm->bytes = Bytes(format, values);
    return pcm;
}

AudioFormat Mono16(std::uint32_t rate = kRate) { return AudioFormat{rate, 1, 16}; }

// Varied 16-bit values, so that a frame out of place shows.
std::vector<int> Ramp(int count) {
    std::vector<int> values;
    // Steps of 37 wrapped into -10000 to 9999; for example, i = 541 gives 20017 % 20000 - 10000 =
    // -9983.
    for (int i = 0; i < count; ++i) values.push_back((i * 37) % 20000 - 10000);
    return values;
}

std::vector<std::int16_t> Render(AudioMixer& mixer, std::size_t frames) {
    // Prefilled with 0x5555, so any sample that Render leaves unwritten shows up instead of
    // passing as silence; the output is interleaved stereo.
    std::vector<std::int16_t> out(2 * frames, 0x5555);
    mixer.Render(out.data(), frames);
    return out;
}

std::vector<int> Slice(const std::vector<int>& values, std::size_t from, std::size_t count) {
    // No bounds check: from + count must not exceed values.size().
    return std::vector<int>(values.begin() + from, values.begin() + from + count);
}

// Left channel of rendered stereo frames.
std::vector<int> Left(const std::vector<std::int16_t>& stereo) {
    std::vector<int> left;
    // Even indices of interleaved stereo are the left samples.
    for (std::size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

// A stream over bytes in memory that counts how it is used.
class MemorySource : public AudioSource {
public:
    MemorySource(AudioFormat format, std::vector<std::uint8_t> bytes) : m_format(format), m_bytes(std::move(bytes)) {}

    AudioFormat Format() const override { return m_format; }
    std::uint64_t LengthFrames() const override { return m_bytes.size() / m_format.BytesPerFrame(); }
    std::size_t Read(void* out, std::size_t frames) override {
        ++reads;
        // onRead runs before the copy, on whichever thread calls Read; the removal test uses it to
        // hold the mixer inside a read.
        if (onRead) onRead();
        // Clamps to the frames left, so a read at the end returns 0, the empty read that the
        // whole-reads loop case meets.
        const std::size_t count = std::min<std::size_t>(frames, LengthFrames() - m_frame);
        std::memcpy(out, m_bytes.data() + m_frame * m_format.BytesPerFrame(), count * m_format.BytesPerFrame());
        m_frame += count;
        return count;
    }
    bool Seek(std::uint64_t frame) override {
        // Seeking to exactly LengthFrames is allowed and leaves nothing to read.
        if (frame > LengthFrames()) return false;
        m_frame = frame;
        return true;
    }

    // Atomic because the render thread counts reads while the test thread checks them.
    std::atomic<int> reads{0};
    std::function<void()> onRead;

private:
    AudioFormat m_format;
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_frame = 0;
};

struct FormatCase {
    const char* name;
    AudioFormat format;
    std::vector<int> stored;
    // stored holds the raw values in the buffer; left and right are the expected samples for each
    // output frame.
    std::vector<int> left, right;  // the rendered frames
};

class MixerFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MixerFormats, RenderedExactlyThenSilent) {
    const FormatCase& c = GetParam();
    AudioMixer mixer(kRate);
    const auto id = mixer.AddBuffer(Pcm(c.format, c.stored));
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(mixer.Play(id, false));
    // Three frames past the data check that the channel falls silent, stops, is marked ended and
    // stands at the frame count.
    const auto out = Render(mixer, c.left.size() + 3);
    for (std::size_t i = 0; i < c.left.size(); ++i) {
        EXPECT_EQ(out[2 * i], c.left[i]) << "frame " << i;
        EXPECT_EQ(out[2 * i + 1], c.right[i]) << "frame " << i;
    }
    // Interleaved indices from 2 * frames on cover every sample after the data.
    for (std::size_t i = 2 * c.left.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0);
    const auto info = mixer.Info(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->state, AudioMixer::State::Stopped);
    EXPECT_TRUE(info->ended);
    EXPECT_EQ(info->position, c.left.size());
}

// Mono values go to both sides, and stereo values alternate left, right. For 8-bit, 0xFF gives
// (0xFF - 0x80) * 256 = 32512, and 0x00 gives -128 * 256 = -32768.
INSTANTIATE_TEST_SUITE_P(
    All, MixerFormats,
    ::testing::Values(
        FormatCase{"Mono16",
                   {kRate, 1, 16},
                   {1000, -2000, 32767, -32768},
                   {1000, -2000, 32767, -32768},
                   {1000, -2000, 32767, -32768}},
        FormatCase{"Stereo16", {kRate, 2, 16}, {1000, -1000, 32767, -32768}, {1000, 32767}, {-1000, -32768}},
        // 8-bit data is unsigned around 0x80 and scaled up by 256.
        FormatCase{
            "Mono8", {kRate, 1, 8}, {0x80, 0xFF, 0x00, 0xC0}, {0, 32512, -32768, 16384}, {0, 32512, -32768, 16384}},
        FormatCase{"Stereo8", {kRate, 2, 8}, {0x81, 0x7F, 0x00, 0xFF}, {256, -32768}, {-256, 32512}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GainCase {
    const char* name;
    float volume, pan;
    int left, right;  // rendered from a mono 16000
};

class MixerGain : public ::testing::TestWithParam<GainCase> {};

// Volume scales both sides. Pan scales only the far side, by 1 minus its size: at pan -0.75 and
// volume 0.5, left is 16000 * 0.5 = 8000 and right is 8000 * 0.25 = 2000.
TEST_P(MixerGain, VolumeAndPanScaleEachSide) {
    const GainCase& c = GetParam();
    AudioMixer mixer(kRate);
    const auto id = mixer.AddBuffer(Pcm(Mono16(), {16000, 16000}));
    mixer.SetVolume(id, c.volume);
    mixer.SetPan(id, c.pan);
    mixer.Play(id, false);
    const auto out = Render(mixer, 2);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
}

INSTANTIATE_TEST_SUITE_P(
    All, MixerGain,
    ::testing::Values(GainCase{"Full", 1.0f, 0.0f, 16000, 16000}, GainCase{"Half", 0.5f, 0.0f, 8000, 8000},
                      GainCase{"Silent", 0.0f, 0.0f, 0, 0}, GainCase{"LeftOnly", 1.0f, -1.0f, 16000, 0},
                      GainCase{"RightOnly", 1.0f, 1.0f, 0, 16000}, GainCase{"HalfRight", 1.0f, 0.5f, 8000, 16000},
                      GainCase{"QuarterLeftAtHalfVolume", 0.5f, -0.75f, 8000, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// The sums 60000 and -60000 clip to the 16-bit limits, while 1000 + 1000 = 2000 passes unchanged.
TEST(AudioMixer, SumOfChannelsIsClipped) {
    AudioMixer mixer(kRate);
    for (int i = 0; i < 2; ++i) {
        const auto id = mixer.AddBuffer(Pcm(Mono16(), {30000, -30000, 1000}));
        mixer.Play(id, false);
    }
    const auto left = Left(Render(mixer, 3));
    EXPECT_EQ(left, (std::vector<int>{32767, -32768, 2000}));
}

TEST(AudioMixer, NothingPlayingRendersSilence) {
    AudioMixer mixer(kRate);
    mixer.AddBuffer(Pcm(Mono16(), {1000, 1000}));  // never played
    for (std::int16_t v : Render(mixer, 3000)) ASSERT_EQ(v, 0);
}

// Refused adds return 0, so 0 is never a channel id; three channels, 24 bits and a zero rate are
// refused.
TEST(AudioMixer, RefusesWhatItCannotRead) {
    AudioMixer mixer(kRate);
    EXPECT_EQ(mixer.AddBuffer(nullptr), 0u);
    EXPECT_EQ(mixer.AddBuffer(Pcm(AudioFormat{kRate, 3, 16}, {0, 0, 0})), 0u);
    EXPECT_EQ(mixer.AddBuffer(Pcm(AudioFormat{kRate, 1, 24}, {0})), 0u);
    EXPECT_EQ(mixer.AddBuffer(Pcm(AudioFormat{0, 1, 16}, {0})), 0u);
    EXPECT_EQ(mixer.AddStream(nullptr), 0u);
    // Unknown and removed channels answer false.
    const auto id = mixer.AddBuffer(Pcm(Mono16(), {1}));
    mixer.Remove(id);
    EXPECT_FALSE(mixer.Play(id, false));
    EXPECT_FALSE(mixer.SetVolume(id, 1.0f));
    EXPECT_FALSE(mixer.Info(id));
    EXPECT_FALSE(mixer.Remove(id));
    EXPECT_NE(mixer.AddBuffer(Pcm(Mono16(), {1})), id);  // ids are not reused
}

// The position survives pause and stop. Play resumes from it unless asked to restart or the data
// has ended; after the end, Play starts again from frame 0.
TEST(AudioMixer, PauseStopAndPlayMoveAsDocumented) {
    AudioMixer mixer(kRate);
    const auto id = mixer.AddBuffer(Pcm(Mono16(), {100, 200, 300, 400, 500, 600}));
    EXPECT_FALSE(mixer.Pause(id));  // not playing
    mixer.Play(id, false);
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<int>{100, 200}));
    EXPECT_TRUE(mixer.Pause(id));
    EXPECT_EQ(mixer.Info(id)->state, AudioMixer::State::Paused);
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<int>{0, 0}));
    mixer.Play(id, false);  // resumes
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<int>{300}));
    mixer.Stop(id);  // silences, keeps the place
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<int>{0, 0}));
    // Three frames were played before the stop, so the next frame is index 3, which is 400.
    EXPECT_EQ(mixer.Info(id)->position, 3u);
    mixer.Play(id, false);
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<int>{400}));
    mixer.Play(id, true);  // from the start
    EXPECT_EQ(Left(Render(mixer, 7)), (std::vector<int>{100, 200, 300, 400, 500, 600, 0}));
    EXPECT_TRUE(mixer.Info(id)->ended);
    mixer.Play(id, false);  // ended data starts again
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<int>{100, 200}));
}

// The position can be set before playing. 5 is past the last frame of 4 and is refused.
TEST(AudioMixer, SetPositionJumpsAndRefusesBeyondTheEnd) {
    AudioMixer mixer(kRate);
    const auto id = mixer.AddBuffer(Pcm(Mono16(), {100, 200, 300, 400}));
    EXPECT_FALSE(mixer.SetPosition(id, 5));
    EXPECT_TRUE(mixer.SetPosition(id, 2));
    mixer.Play(id, false);
    EXPECT_EQ(Left(Render(mixer, 3)), (std::vector<int>{300, 400, 0}));
}

// Looping wraps from the last frame back to the first without a gap. Turning it off mid-pass lets
// that pass finish: after 7 frames the next is frame 1, so 200 and 300 play before silence.
TEST(AudioMixer, LoopingBufferWrapsUntilLoopingIsTurnedOff) {
    AudioMixer mixer(kRate);
    const auto id = mixer.AddBuffer(Pcm(Mono16(), {100, 200, 300}));
    mixer.SetLoop(id, true);
    mixer.Play(id, false);
    EXPECT_EQ(Left(Render(mixer, 7)), (std::vector<int>{100, 200, 300, 100, 200, 300, 100}));
    mixer.SetLoop(id, false);
    EXPECT_EQ(Left(Render(mixer, 4)), (std::vector<int>{200, 300, 0, 0}));
    EXPECT_EQ(mixer.Info(id)->state, AudioMixer::State::Stopped);
}

// At half rate each source frame spans two output frames. The position counts source frames, so it
// is 2 after 4 output frames. With no next frame to blend toward, the half-way point after 4000
// repeats 4000 before silence.
TEST(AudioMixer, LinearResamplingToTheOutputRate) {
    AudioMixer mixer(kRate);
    // Half the output rate: every source frame, then the point half-way to the next.
    const auto slow = mixer.AddBuffer(Pcm(Mono16(kRate / 2), {0, 1000, 2000, 4000}));
    mixer.Play(slow, false);
    EXPECT_EQ(Left(Render(mixer, 4)), (std::vector<int>{0, 500, 1000, 1500}));
    EXPECT_EQ(mixer.Info(slow)->position, 2u);
    EXPECT_EQ(Left(Render(mixer, 5)), (std::vector<int>{2000, 3000, 4000, 4000, 0}));
    mixer.Remove(slow);
    // Twice the output rate: every other frame.
    const auto fast = mixer.AddBuffer(Pcm(Mono16(kRate * 2), {10, 20, 30, 40, 50, 60}));
    mixer.Play(fast, false);
    // Twice the rate steps two source frames per output frame, giving 10, 30, 50 until the data
    // runs out.
    EXPECT_EQ(Left(Render(mixer, 4)), (std::vector<int>{10, 30, 50, 0}));
}

TEST(AudioMixer, SourceRateChangesWhilePlayingAndStaysInRange) {
    const auto values = Ramp(400);
    AudioMixer mixer(kRate);
    const auto buffer = mixer.AddBuffer(Pcm(Mono16(), values));
    const auto stream = mixer.AddStream(std::make_unique<MemorySource>(Mono16(), Bytes(Mono16(), values)));
    // The muted stream still advances, so the left channel is the buffer's alone while both
    // positions move.
    mixer.SetVolume(stream, 0.0f);
    for (auto id : {buffer, stream}) {
        EXPECT_EQ(mixer.Info(id)->rate, kRate);
        // Rate 0 and rates above kMaxRate are refused, and the rate stays as it was.
        EXPECT_FALSE(mixer.SetRate(id, 0));
        EXPECT_FALSE(mixer.SetRate(id, AudioFormat::kMaxRate + 1));
        EXPECT_EQ(mixer.Info(id)->rate, kRate);
        mixer.Play(id, false);
    }
    EXPECT_EQ(Left(Render(mixer, 10)), Slice(values, 0, 10));
    for (auto id : {buffer, stream}) ASSERT_TRUE(mixer.SetRate(id, 2 * kRate));
    const auto fast = Left(Render(mixer, 50));
    // After 10 frames at the normal rate, doubling takes every second value from index 10. 50
    // output frames use 100 source frames and end at position 110.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(fast[i], values[10 + 2 * i]) << i;
    // Both kinds of channel stand on the same next frame.
    EXPECT_EQ(mixer.Info(buffer)->position, 110u);
    EXPECT_EQ(mixer.Info(stream)->position, 110u);
    // 12345 is taken as an id that no channel of this mixer has.
    EXPECT_FALSE(mixer.SetRate(12345, kRate));
}

// A stream and a buffer of the same data sound the same, across mix passes, loops and rates.
struct EquivalenceCase {
    const char* name;
    AudioFormat format;
    int frames;
    bool loop;
};

class StreamMatchesBuffer : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P(StreamMatchesBuffer, SameSamples) {
    const EquivalenceCase& c = GetParam();
    const AudioFormat& format = c.format;
    std::vector<int> values = Ramp(c.frames * format.channels);
    // 8-bit formats store the low byte of each ramp value as the unsigned sample.
    if (format.bits == 8)
        for (int& v : values) v &= 0xFF;
    // Separate mixers make the buffer channel's output the reference for the stream channel, pass
    // by pass.
    AudioMixer bufferMixer(kRate);
    AudioMixer streamMixer(kRate);
    const auto buffer = bufferMixer.AddBuffer(Pcm(format, values));
    const auto stream = streamMixer.AddStream(std::make_unique<MemorySource>(format, Bytes(format, values)));
    ASSERT_NE(stream, 0u);
    bufferMixer.SetLoop(buffer, c.loop);
    streamMixer.SetLoop(stream, c.loop);
    bufferMixer.Play(buffer, false);
    streamMixer.Play(stream, false);
    // Uneven render sizes move the pass boundaries around.
    for (std::size_t frames : {1u, 700u, 1024u, 1500u, 4097u, 3u, 9000u}) {
        const auto expected = Render(bufferMixer, frames);
        const auto actual = Render(streamMixer, frames);
        ASSERT_EQ(actual, expected) << "pass of " << frames;
        // Position and state must match after every pass, not only the samples.
        ASSERT_EQ(streamMixer.Info(stream)->position, bufferMixer.Info(buffer)->position);
        ASSERT_EQ(streamMixer.Info(stream)->state, bufferMixer.Info(buffer)->state);
    }
}

INSTANTIATE_TEST_SUITE_P(All, StreamMatchesBuffer,
                         ::testing::Values(EquivalenceCase{"Once", Mono16(), 5000, false},
                                           EquivalenceCase{"Looping", Mono16(), 1500, true},
                                           // A length of whole decoder reads ends on an empty read.
                                           EquivalenceCase{"LoopingWholeReads", Mono16(), 4096, true},
                                           EquivalenceCase{"LoopingUpsampled", Mono16(22050), 999, true},
                                           EquivalenceCase{"LoopingDownsampled", Mono16(48000), 1234, true},
                                           EquivalenceCase{"OnceUpsampled", Mono16(11025), 3000, false},
                                           EquivalenceCase{"Stereo16Upsampled", {32000, 2, 16}, 2500, true},
                                           EquivalenceCase{"Mono8", {kRate, 1, 8}, 2000, false},
                                           EquivalenceCase{"Stereo8Upsampled", {22050, 2, 8}, 1700, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Looping is turned off after 2500 frames, 500 into the third pass. That pass finishes with 500
// more data frames, then silence; the channel ends at position 1000.
TEST(AudioMixer, StreamLoopTurnedOffLiveEndsAtTheNextEnd) {
    const auto values = Ramp(1000);
    AudioMixer mixer(kRate);
    const auto id = mixer.AddStream(std::make_unique<MemorySource>(Mono16(), Bytes(Mono16(), values)));
    mixer.SetLoop(id, true);
    mixer.Play(id, false);
    Render(mixer, 2500);  // in the third pass through the data
    mixer.SetLoop(id, false);
    const auto left = Left(Render(mixer, 1000));
    for (int i = 0; i < 500; ++i) ASSERT_EQ(left[i], values[500 + i]) << i;
    for (int i = 500; i < 1000; ++i) ASSERT_EQ(left[i], 0) << i;
    const auto info = mixer.Info(id);
    EXPECT_TRUE(info->ended);
    EXPECT_EQ(info->position, 1000u);
}

TEST(AudioMixer, StreamSeeksAndRestarts) {
    const auto values = Ramp(3000);
    AudioMixer mixer(kRate);
    const auto id = mixer.AddStream(std::make_unique<MemorySource>(Mono16(), Bytes(Mono16(), values)));
    // 3001 is past the 3000 frames. A seek to 2000 plays the last 1000 frames and then silence.
    EXPECT_FALSE(mixer.SetPosition(id, 3001));
    mixer.Play(id, false);
    Render(mixer, 100);
    ASSERT_TRUE(mixer.SetPosition(id, 2000));
    EXPECT_EQ(mixer.Info(id)->position, 2000u);
    auto left = Left(Render(mixer, 1001));
    EXPECT_EQ(left[0], values[2000]);
    EXPECT_EQ(left[999], values[2999]);
    EXPECT_EQ(left[1000], 0);
    EXPECT_TRUE(mixer.Info(id)->ended);
    // A Play after the end restarts from frame 0, while a Play after Stop resumes at frame 2.
    mixer.Play(id, false);  // from the start again
    left = Left(Render(mixer, 2));
    EXPECT_EQ(left, (std::vector<int>{values[0], values[1]}));
    mixer.Stop(id);
    Render(mixer, 50);
    mixer.Play(id, false);  // a stopped stream goes on where it stopped
    EXPECT_EQ(Left(Render(mixer, 1))[0], values[2]);
}

// Looping over one second of data keeps the renderer reading until removal. onRead holds each read
// 50 ms with inside set, so inside being false when Remove returns shows that Remove waited for
// the read. Remove then hands back the same source, and no read follows in the next 20 ms.
TEST(AudioMixer, RemovingAStreamWaitsForItsReadAndHandsTheSourceBack) {
    AudioMixer mixer(kRate);
    auto source = std::make_unique<MemorySource>(Mono16(), Bytes(Mono16(), Ramp(44100)));
    MemorySource* raw = source.get();
    std::atomic<bool> inside{false};
    std::atomic<bool> entered{false};
    raw->onRead = [&] {
        inside = true;
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inside = false;
    };
    const auto id = mixer.AddStream(std::move(source));
    mixer.SetLoop(id, true);
    mixer.Play(id, true);
    std::atomic<bool> stop{false};
    std::thread renderer([&] {
        std::vector<std::int16_t> out(2 * 256);
        while (!stop) mixer.Render(out.data(), 256);
    });
    while (!entered) std::this_thread::yield();
    auto back = mixer.Remove(id);
    EXPECT_FALSE(inside);
    EXPECT_EQ(back.get(), raw);
    const int reads = raw->reads.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(raw->reads.load(), reads);  // never read again
    stop = true;
    renderer.join();
}

}  // namespace
