// The real output path: SDL's audio thread pulling the mixer. Tests run with SDL's dummy driver,
// which plays to nowhere at the device's pace.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace {

using Platform::AudioFormat;

// Endless silence that counts the device thread's reads.
class CountingSource : public Platform::AudioSource {
public:
    AudioFormat Format() const override { return AudioFormat{44100, 2, 16}; }
    std::uint64_t LengthFrames() const override { return kUnknownLength; }
    std::size_t Read(void* out, std::size_t frames) override {
        // Frames are stereo 16-bit, 4 bytes each, so frames * 4 bytes clears exactly the requested
        // frames.
        std::memset(out, 0, frames * 4);
        ++reads;
        return frames;
    }
    bool Seek(std::uint64_t) override { return true; }

    // Atomic because the device's audio thread increments it while the test thread polls it.
    std::atomic<int> reads{0};
};

TEST(AudioDevice, PullsTheMixerUntilClosed) {
    Platform::AudioMixer mixer(44100);
    auto source = std::make_unique<CountingSource>();
    CountingSource* counter = source.get();
    const auto id = mixer.AddStream(std::move(source));
    ASSERT_TRUE(mixer.Play(id, false));

    Platform::AudioDevice device;
    // With no usable output the test is skipped rather than failed.
    if (!device.Open(mixer)) GTEST_SKIP() << "no audio output: " << device.Error();
    EXPECT_TRUE(device.IsOpen());
    // Polls every 5 ms for up to 5 s, because the first read comes from the device thread at its
    // own pace.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (counter->reads.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(counter->reads.load(), 0) << "the device never asked for frames";

    device.Close();
    EXPECT_FALSE(device.IsOpen());
    // No new reads during 60 ms after Close shows the audio thread no longer pulls the mixer.
    const int reads = counter->reads.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(counter->reads.load(), reads);
}

}  // namespace
