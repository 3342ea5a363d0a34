// Streams: sound files read through the caller's file procedures while they play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using BassTest::OfflineBass;
using BassTest::Rms;
using BassTest::UserFile;
using BassTest::ZeroCrossings;

// Half the 44100 Hz output rate, so each output frame moves the mono 16-bit stream by one byte.
constexpr std::uint32_t kOggRate = 22050;
constexpr double kToneSeconds = 5.0;
constexpr std::size_t kWindow = 4410;               // a tenth of a second of output
// 16384 / sqrt 2, about 11585.
constexpr double kToneRms = 0.5 * 32768 / M_SQRT2;  // a sine at half of full scale

class StreamTest : public OfflineBass {
protected:
    // Five seconds of 440 Hz, then five of 880 Hz: mono Vorbis at half the output rate.
    static void SetUpTestSuite() { m_ogg = BassTest::OggTones(kOggRate, 1, {440.0, 880.0}, kToneSeconds, 0.5f); }

    // The file is passed by address as the procedures' user pointer and must outlive the stream.
    HSTREAM Create(UserFile& file, DWORD flags = 0) {
        return BASS_StreamCreateFileUser(STREAMFILE_NOBUFFER, flags, &UserFile::kProcs, &file);
    }

    // Encoded once per suite and shared by its tests.
    static std::vector<std::uint8_t> m_ogg;
};

std::vector<std::uint8_t> StreamTest::m_ogg;

// A tone within a tenth of a second of output: its frequency from the zero crossings, and its level.
void ExpectTone(const std::vector<std::int16_t>& out, std::size_t first, double hertz, double rms) {
    // Two crossings per cycle: 440 Hz gives 2 * 440 * 4410 / 44100 = 88, and 880 Hz gives 176.
    const double crossings = 2.0 * hertz * kWindow / 44100;
    EXPECT_NEAR(ZeroCrossings(out, first, kWindow), crossings, 4) << "at frame " << first;
    EXPECT_NEAR(Rms(out, first, kWindow), rms, rms * 0.1) << "at frame " << first;
}

TEST_F(StreamTest, OggPlaysItsTonesAndJumpsFiveSeconds) {
    UserFile file(m_ogg);
    const HSTREAM stream = Create(file);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    // 10 s of 22050 Hz mono 16-bit is 441000 bytes.
    EXPECT_EQ(length, static_cast<QWORD>(2 * kToneSeconds * kOggRate * 2));  // 16-bit mono
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, length), 2 * kToneSeconds, 1e-9);

    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 0.5f));
    const auto before = Render(kWindow);
    EXPECT_EQ(Rms(before, 0, kWindow), 0.0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    auto out = Render(3 * kWindow);
    ExpectTone(out, 0, 440.0, kToneRms / 2);
    ExpectTone(out, 2 * kWindow, 440.0, kToneRms / 2);
    // 3 * 4410 output frames are 6615 stream frames at half rate, which is 13230 bytes.
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 3 * kWindow);  // half the rate, two bytes a frame

    // Where a start time puts a stream: forward to five seconds, into the second tone.
    const QWORD fiveSeconds = BASS_ChannelSeconds2Bytes(stream, 5.0);
    // 5 s is 220500 bytes; seeking there from about 0.3 s jumps forward into the 880 Hz tone.
    EXPECT_EQ(fiveSeconds, 5u * kOggRate * 2);
    ASSERT_LT(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), fiveSeconds);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, fiveSeconds, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), fiveSeconds);
    ASSERT_TRUE(BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL, 1.0f));
    out = Render(2 * kWindow);
    // The window starts half a window in, past the first frames after the jump.
    ExpectTone(out, kWindow / 2, 880.0, kToneRms);

    // To the end: the stream stops by itself.
    out = Render(static_cast<std::size_t>(kToneSeconds * 44100));
    // The five seconds just rendered outlast the 4.8 s left in the stream, so the final window is
    // silence.
    EXPECT_EQ(Rms(out, out.size() / 2 - kWindow, kWindow), 0.0);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    EXPECT_GT(file.reads.load(), 0);
    // Ending by itself leaves the file open; only BASS_StreamFree closes it, and it does so once.
    EXPECT_EQ(file.closes.load(), 0);
    ASSERT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(file.closes.load(), 1);
    EXPECT_FALSE(file.readAfterClose);
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    // A freed stream reports stopped and sets BASS_ERROR_HANDLE, as any unknown handle does.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(StreamTest, StereoOggKeepsItsSides) {
    // The test expects the tone on the left at full level and the right below 1% of that, so
    // swapped or mixed sides fail.
    UserFile file(BassTest::OggTones(44100, 2, {440.0}, 0.5, 0.5f));
    const HSTREAM stream = Create(file);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    // 0.5 s of 44100 Hz stereo 16-bit is 22050 frames of four bytes.
    EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), 22050u * 4);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    const auto out = Render(2 * kWindow);
    ExpectTone(out, kWindow, 440.0, kToneRms);
    const std::vector<std::int16_t> right(out.begin() + 1, out.end());  // right channel in the left's place
    EXPECT_LT(Rms(right, kWindow, kWindow - 1), kToneRms / 100);
    ASSERT_TRUE(BASS_StreamFree(stream));
}

TEST_F(StreamTest, LoopingStreamKeepsGoingAndStopSilences) {
    std::vector<int> values(4000);
    // A ramp from -2000 to 1999, so each frame's value tells its place in the file.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i) - 2000;
    UserFile file(BassTest::Wav(1, 1, 44100, 16, values));
    const HSTREAM stream = Create(file, BASS_SAMPLE_LOOP);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    const auto out = Render(10000);
    // 10000 frames wrap the 4000-frame file twice and end halfway through the third pass.
    for (std::size_t i = 0; i < 10000; ++i) ASSERT_EQ(out[2 * i], values[i % 4000]) << "frame " << i;
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);

    ASSERT_TRUE(BASS_ChannelStop(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
    const auto silent = Render(1000);
    EXPECT_EQ(Rms(silent, 0, 1000), 0.0);
    // A stream stays after a stop and starts again on request.
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    // Restart TRUE begins again from frame 0 after the stop.
    EXPECT_EQ(Render(1)[0], values[0]);
    ASSERT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(file.closes.load(), 1);
}

TEST_F(StreamTest, FailedCreationClosesTheCallersFile) {
    // Each failing create must still call the close procedure exactly once, whichever check
    // refused it.
    UserFile notSound(std::vector<std::uint8_t>(64, 'x'));
    EXPECT_EQ(Create(notSound), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(notSound.closes.load(), 1);

    UserFile empty(std::vector<std::uint8_t>{});
    EXPECT_EQ(Create(empty), 0u);
    EXPECT_EQ(empty.closes.load(), 1);

    UserFile buffered(BassTest::Wav(1, 1, 44100, 16, {1, 2}));
    EXPECT_EQ(BASS_StreamCreateFileUser(1, 0, &UserFile::kProcs, &buffered), 0u);  // only unbuffered reads
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(buffered.closes.load(), 1);

    ASSERT_TRUE(BASS_Free());
    UserFile late(BassTest::Wav(1, 1, 44100, 16, {1, 2}));
    EXPECT_EQ(Create(late), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(late.closes.load(), 1);
    // Restores the initialised state the test started in.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
}

// Two streams, one WAV and one Ogg, are both playing when BASS_Free runs.
TEST_F(StreamTest, FreeClosesEveryStream) {
    UserFile first(BassTest::Wav(1, 1, 44100, 16, std::vector<int>(5000, 7)));
    UserFile second(m_ogg);
    const HSTREAM a = Create(first);
    const HSTREAM b = Create(second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    BASS_ChannelPlay(a, TRUE);
    BASS_ChannelPlay(b, TRUE);
    Render(2000);
    ASSERT_TRUE(BASS_Free());
    // BASS_Free closed each open stream's file once.
    EXPECT_EQ(first.closes.load(), 1);
    EXPECT_EQ(second.closes.load(), 1);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    // After reinit, the freed streams' handles are unknown.
    EXPECT_EQ(BASS_ChannelIsActive(a), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(StreamTest, PauseThenPlayResumesWithoutRereading) {
    std::vector<int> values(3000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
    UserFile file(BassTest::Wav(1, 1, 44100, 16, values));
    const HSTREAM stream = Create(file);
    BASS_ChannelPlay(stream, TRUE);
    // 1000 of the 3000 frames have played; each value equals its frame index.
    Render(1000);
    ASSERT_TRUE(BASS_ChannelPause(stream));
    EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(Rms(Render(500), 0, 500), 0.0);
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    // Resuming picks up at frame 1000, where the pause left it.
    EXPECT_EQ(Render(1)[0], 1000);
    ASSERT_TRUE(BASS_StreamFree(stream));
}

}  // namespace
