// The default device through SDL's audio thread. Tests run with SDL's dummy driver: no sound card,
// and the device still asks for frames at its own pace.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using BassTest::UserFile;
using Clock = std::chrono::steady_clock;

// Mono 16-bit 44100 Hz WAV of a sawtooth: frame i holds (i % 100) * 100 - 5000, so values climb
// from -5000 to 4900 and repeat every 100 frames.
std::vector<std::uint8_t> Tone(int frames) {
    std::vector<int> values(frames);
    for (int i = 0; i < frames; ++i) values[i] = (i % 100) * 100 - 5000;
    return BassTest::Wav(1, 1, 44100, 16, values);
}

template <typename Condition>
bool WaitFor(Condition condition) {
    // Polls every 2 ms for up to five seconds; returning false on timeout lets the caller's EXPECT
    // or ASSERT fail instead of the test hanging.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The UserFile is handed over by address as the procedures' user pointer, so it must outlive the
// stream it feeds.
HSTREAM CreateLooping(UserFile& file) {
    return BASS_StreamCreateFileUser(STREAMFILE_NOBUFFER, BASS_SAMPLE_LOOP, &UserFile::kProcs, &file);
}

TEST(BassDevice, PlaysAndFreesWithoutASoundCard) {
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, 0, nullptr)) << BASS_ErrorGetCode();
    const auto sampleFile = Tone(4410);
    const HSAMPLE sample =
        BASS_SampleLoad(TRUE, sampleFile.data(), 0, static_cast<DWORD>(sampleFile.size()), 16, BASS_SAMPLE_OVER_VOL);
    ASSERT_NE(sample, 0u);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));

    UserFile file(Tone(44100));
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> readElsewhere{false};
    // Reads made on the test thread, such as those during creation, are ignored; only a read from
    // another thread sets the flag.
    file.onRead = [&] {
        if (std::this_thread::get_id() != caller) readElsewhere = true;
    };
    const HSTREAM stream = CreateLooping(file);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
    // After creation the stream is read on the mixer's thread.
    EXPECT_TRUE(WaitFor([&] { return readElsewhere.load(); }));
    // A growing position shows the dummy device keeps pulling frames even with no sound card
    // behind it.
    EXPECT_TRUE(WaitFor([&] { return BASS_ChannelGetPosition(stream, BASS_POS_BYTE) > 0; }));

    ASSERT_TRUE(BASS_Free());
    // Freeing the device closes the stream's file exactly once; the pause then gives a late read
    // on the mixer's thread time to show up as readAfterClose.
    EXPECT_EQ(file.closes.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(file.readAfterClose);
}

// A read that takes its time on the mixer's thread; freeing must wait for it to end.
struct SlowReads {
    explicit SlowReads(UserFile& file) {
        const std::thread::id caller = std::this_thread::get_id();
        // Reads on the constructing thread return at once; a read elsewhere raises inside for 40
        // ms, so inside still being true after a free means the free returned mid-read.
        file.onRead = [this, caller] {
            if (std::this_thread::get_id() == caller) return;
            inside = true;
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            inside = false;
        };
    }
    std::atomic<bool> inside{false};
    std::atomic<bool> entered{false};
};

TEST(BassDevice, FreeingNeverReturnsDuringAFileRead) {
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, 0, nullptr)) << BASS_ErrorGetCode();
    UserFile first(Tone(44100));
    SlowReads firstReads(first);
    const HSTREAM stream = CreateLooping(first);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    // Waiting until a slow read has begun makes the free below overlap a read rather than race the
    // first one.
    ASSERT_TRUE(WaitFor([&] { return firstReads.entered.load(); }));
    ASSERT_TRUE(BASS_StreamFree(stream));
    EXPECT_FALSE(firstReads.inside);
    EXPECT_EQ(first.closes.load(), 1);

    UserFile second(Tone(44100));
    SlowReads secondReads(second);
    ASSERT_TRUE(BASS_ChannelPlay(CreateLooping(second), TRUE));
    ASSERT_TRUE(WaitFor([&] { return secondReads.entered.load(); }));
    ASSERT_TRUE(BASS_Free());
    EXPECT_FALSE(secondReads.inside);
    EXPECT_EQ(second.closes.load(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(first.readAfterClose);
    EXPECT_FALSE(second.readAfterClose);
}

}  // namespace
