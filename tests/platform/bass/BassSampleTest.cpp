// Samples: sound files loaded whole from memory and played through their channels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using BassTest::Chunk;
using BassTest::CutShort;
using BassTest::OfflineBass;
using BassTest::Wav;

// Default channel cap per sample, matching the sixteen plays SeventeenthPlayOverridesTheQuietest
// makes before it overrides one.
constexpr DWORD kMax = 16;

// Loads from memory at offset 0 with the vector's full length; tests zero the vector afterwards to
// show the sample keeps no reference to it.
HSAMPLE Load(const std::vector<std::uint8_t>& file, DWORD flags = 0, DWORD max = kMax) {
    return BASS_SampleLoad(TRUE, file.data(), 0, static_cast<DWORD>(file.size()), max, flags);
}

std::vector<int> Left(const std::vector<std::int16_t>& stereo, std::size_t first, std::size_t count) {
    std::vector<int> left;
    // Output is interleaved stereo, so frame i's left value sits at index 2 * i; Left(out, 2990,
    // 10) reads indices 5980 to 5998.
    for (std::size_t i = first; i < first + count; ++i) left.push_back(stereo[2 * i]);
    return left;
}

using SampleTest = OfflineBass;

TEST_F(SampleTest, WavPlaysAtTheTimeAndGainAskedThenEnds) {
    // A quarter second of a 441 Hz tone in even values, so that half volume is exact.
    std::vector<int> tone;
    // sin(i * pi / 50) repeats every 100 frames, which is 441 Hz at 44100 Hz; 11025 frames make a
    // quarter second.
    for (int i = 0; i < 11025; ++i) tone.push_back(2 * static_cast<int>(std::lround(10000 * std::sin(i * M_PI / 50))));
    auto file = Wav(1, 1, 44100, 16, tone);
    const HSAMPLE sample = Load(file);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    std::fill(file.begin(), file.end(), 0);  // the caller frees its copy right after loading

    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    ASSERT_TRUE(BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 0.5f));
    const auto before = Render(1000);
    // Render pre-fills its buffer with a nonzero pattern, so these zeros show that a created but
    // unplayed channel is mixed as silence.
    for (std::int16_t v : before) ASSERT_EQ(v, 0);

    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    // The 500 extra frames show that nothing follows the tone and that the channel has stopped by
    // then.
    const auto out = Render(tone.size() + 500);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        ASSERT_EQ(out[2 * i], tone[i] / 2) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], tone[i] / 2) << "frame " << i;
    }
    for (std::size_t i = 2 * tone.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    // 11025 mono 16-bit frames are 22050 bytes; at the end the position equals the length, and
    // 22050 / (44100 * 2) is 0.25 s.
    EXPECT_EQ(BASS_ChannelGetLength(channel, BASS_POS_BYTE), 22050u);
    EXPECT_EQ(BASS_ChannelGetPosition(channel, BASS_POS_BYTE), 22050u);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(channel, 22050), 0.25);
}

TEST_F(SampleTest, OggIsDecodedWholeWhenLoaded) {
    auto file = BassTest::OggTones(44100, 1, {1000.0}, 0.5, 0.5f);
    const HSAMPLE sample = Load(file);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    std::fill(file.begin(), file.end(), 0);
    // The length is of decoded PCM, not of the compressed file: half a second at 44100 Hz is 22050
    // mono frames of two bytes.
    EXPECT_EQ(BASS_ChannelGetLength(sample, BASS_POS_BYTE), 22050u * 2);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    // The crossing count below expects 1000 Hz over 4410 frames, which is 100 cycles with two
    // crossings each.
    const auto out = Render(22050 + 100);
    // A tenth of a second in the middle: 1 kHz at half of full scale.
    EXPECT_NEAR(BassTest::ZeroCrossings(out, 11025, 4410), 200, 4);
    // A sine peaking at half scale has an RMS of 16384 / sqrt 2, about 11585; the wide margin
    // allows for lossy coding.
    EXPECT_NEAR(BassTest::Rms(out, 11025, 4410), 0.5 * 32768 / M_SQRT2, 1200);
    // Frames 22050 to 22149 lie past the end and must be exact silence.
    EXPECT_EQ(BassTest::Rms(out, 22050, 100), 0.0);
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
}

struct LayoutCase {
    const char* name;
    std::vector<std::uint8_t> file;
    // Expected BASS_POS_BYTE length: frames times channels times bytes per value, e.g. 2 * 2 * 2 =
    // 8 for Stereo16.
    QWORD lengthBytes;
    std::vector<int> left, right;  // the first frames played
};

class WavLayouts : public OfflineBass, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(WavLayouts, ReadAndPlayed) {
    const LayoutCase& c = GetParam();
    const HSAMPLE sample = Load(c.file);
    ASSERT_NE(sample, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(sample, BASS_POS_BYTE), c.lengthBytes);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
    const auto out = Render(c.left.size());
    for (std::size_t i = 0; i < c.left.size(); ++i) {
        EXPECT_EQ(out[2 * i], c.left[i]) << "frame " << i;
        EXPECT_EQ(out[2 * i + 1], c.right[i]) << "frame " << i;
    }
}

// Mono8 is unsigned 8-bit centred on 0x80, so 0xFF plays as (0xFF - 0x80) << 8 = 32512 and 0x00 as
// -32768, and mono goes to both sides. Stereo16 interleaves left then right, two frames of four
// bytes. DataCutShort keeps 3 of its 6 data bytes, one whole two-byte frame, so frame 1 is already
// silence. Each case's name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    All, WavLayouts,
    ::testing::Values(
        LayoutCase{"Mono8", Wav(1, 1, 44100, 8, {0x80, 0xFF, 0x00}), 3, {0, 32512, -32768}, {0, 32512, -32768}},
        LayoutCase{"Stereo16", Wav(1, 2, 44100, 16, {1000, -1000, 2000, -2000}), 8, {1000, 2000}, {-1000, -2000}},
        // An odd-sized chunk ahead of the format is stepped over with its pad byte.
        LayoutCase{
            "ListBeforeFormat", Wav(1, 1, 44100, 16, {300, 400}, Chunk("LIST", "abc")), 4, {300, 400}, {300, 400}},
        // The extended format header carries a size field after the 16 bytes.
        LayoutCase{
            "FormatWithExtraBytes", Wav(1, 1, 44100, 16, {-5, 7}, {}, std::string(2, '\0')), 4, {-5, 7}, {-5, 7}},
        // A data chunk cut short plays the whole frames that are there.
        LayoutCase{"DataCutShort", CutShort(Wav(1, 1, 44100, 16, {11, 22, 33}), 3), 2, {11, 0}, {11, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> file;
    // The BASS_ErrorGetCode value the failed load must leave behind.
    int error;
};

class RefusedFiles : public OfflineBass, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFiles, GiveNoSampleAndTheReason) {
    EXPECT_EQ(Load(GetParam().file), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), GetParam().error);
}

// Raw bytes of a string, with no RIFF wrapper around them.
std::vector<std::uint8_t> Text(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

std::vector<std::uint8_t> WithoutData() {
    // With no values the file ends in the data chunk's id and zero size field, exactly 8 bytes.
    const auto full = Wav(1, 1, 44100, 16, {});
    std::string file(full.begin(), full.end());
    return Text(file.substr(0, file.size() - 8));  // drops the empty data chunk's header
}

// Format tag 3 is refused as a codec; three channels, 32-bit PCM and a rate of 3000000000 are
// refused as formats; unparseable input as a file form. CutInTheHeader: the 48-byte file (12 RIFF,
// 8 fmt header, 16 format, 8 data header, 4 data) loses 24 bytes and ends 4 bytes into the format
// body.
INSTANTIATE_TEST_SUITE_P(
    All, RefusedFiles,
    ::testing::Values(RefusedCase{"NotASound", Text("neither RIFF nor Ogg"), BASS_ERROR_FILEFORM},
                      RefusedCase{"FloatData", Wav(3, 1, 44100, 32, {0}), BASS_ERROR_CODEC},
                      RefusedCase{"ThreeChannels", Wav(1, 3, 44100, 16, {0, 0, 0}), BASS_ERROR_FORMAT},
                      RefusedCase{"ThirtyTwoBits", Wav(1, 1, 44100, 32, {0}), BASS_ERROR_FORMAT},
                      RefusedCase{"AbsurdRate", Wav(1, 1, 3000000000u, 16, {0}), BASS_ERROR_FORMAT},
                      RefusedCase{"NoDataChunk", WithoutData(), BASS_ERROR_FILEFORM},
                      RefusedCase{"CutInTheHeader", CutShort(Wav(1, 1, 44100, 16, {1, 2}), 24), BASS_ERROR_FILEFORM},
                      RefusedCase{"OggWithoutVorbis", Text("OggS and then nothing of Vorbis"), BASS_ERROR_FILEFORM}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleTest, LoopingKeepsGoingUntilItIsTurnedOff) {
    const HSAMPLE sample = Load(Wav(1, 1, 44100, 16, {100, 200, 300}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    // BASS_ChannelFlags returns the flags after the change, so masking its result confirms that
    // the loop bit took effect.
    EXPECT_EQ(BASS_ChannelFlags(channel, BASS_SAMPLE_LOOP, BASS_SAMPLE_LOOP) & BASS_SAMPLE_LOOP, BASS_SAMPLE_LOOP);
    BASS_ChannelPlay(channel, TRUE);
    // With 3 frames a pass, frame 2990 is 2990 % 3 = 2, the value 300, and the loop carries on to
    // frame 2999, which again holds 300.
    EXPECT_EQ(Left(Render(3000), 2990, 10), (std::vector<int>{300, 100, 200, 300, 100, 200, 300, 100, 200, 300}));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PLAYING);
    // Turned off while playing: the current pass is the last.
    EXPECT_EQ(BASS_ChannelFlags(channel, 0, BASS_SAMPLE_LOOP) & BASS_SAMPLE_LOOP, 0u);
    // The 3000 frames already rendered are a whole number of passes, so the next pass starts at
    // 100 and ends after 300, leaving frame 3 silent.
    EXPECT_EQ(Left(Render(4), 0, 4), (std::vector<int>{100, 200, 300, 0}));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
}

TEST_F(SampleTest, LoopFlagOfTheSampleIsTheChannelsDefault) {
    const HSAMPLE sample = Load(Wav(1, 1, 44100, 16, {100, 200}), BASS_SAMPLE_LOOP);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(channel, TRUE);
    // A sample loaded with BASS_SAMPLE_LOOP hands the flag to its channel, so the 2 frames repeat
    // without a ChannelFlags call.
    EXPECT_EQ(Left(Render(5), 0, 5), (std::vector<int>{100, 200, 100, 200, 100}));
}

TEST_F(SampleTest, PauseResumesWhereItWasAndStopFreesTheChannel) {
    const HSAMPLE sample = Load(Wav(1, 1, 44100, 16, {1, 2, 3, 4, 5, 6}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    EXPECT_FALSE(BASS_ChannelPause(channel));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
    BASS_ChannelPlay(channel, TRUE);
    EXPECT_EQ(Left(Render(2), 0, 2), (std::vector<int>{1, 2}));
    ASSERT_TRUE(BASS_ChannelPause(channel));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_PAUSED);
    EXPECT_EQ(Left(Render(2), 0, 2), (std::vector<int>{0, 0}));
    // Play with restart FALSE resumes at frame 2 rather than the start, so the paused render
    // consumed nothing.
    ASSERT_TRUE(BASS_ChannelPlay(channel, FALSE));
    EXPECT_EQ(Left(Render(2), 0, 2), (std::vector<int>{3, 4}));

    ASSERT_TRUE(BASS_ChannelStop(channel));
    EXPECT_EQ(Left(Render(2), 0, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(BASS_ChannelIsActive(channel), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);  // a stopped sample channel is gone
    // Stopping released only the channel; the sample is still there to free.
    EXPECT_TRUE(BASS_SampleFree(sample));
}

TEST_F(SampleTest, SeventeenthPlayOverridesTheQuietest) {
    // Each channel plays a one-second sample and nothing is rendered, so all sixteen are still
    // playing when the override comes.
    const HSAMPLE sample = Load(Wav(1, 1, 44100, 16, std::vector<int>(44100, 1000)), BASS_SAMPLE_OVER_VOL);
    std::vector<HCHANNEL> channels;
    for (int i = 0; i < 16; ++i) {
        const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
        ASSERT_NE(channel, 0u);
        // Channel 5 at 0.25 is the quietest; the rest run from 0.5 to 0.65.
        BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, i == 5 ? 0.25f : 0.5f + 0.01f * i);
        ASSERT_TRUE(BASS_ChannelPlay(channel, TRUE));
        channels.push_back(channel);
    }
    const HCHANNEL seventeenth = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_NE(seventeenth, 0u);
    // The seventeenth handle is new, so holding the replaced channel's handle gives no access to
    // the new channel.
    for (HCHANNEL channel : channels) EXPECT_NE(channel, seventeenth);
    // BASS_SAMPLE_OVER_VOL took the quietest channel's slot, leaving its handle dead.
    EXPECT_EQ(BASS_ChannelIsActive(channels[5]), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_ChannelPlay(channels[5], TRUE));
    for (int i = 0; i < 16; ++i) {
        if (i == 5) continue;
        EXPECT_EQ(BASS_ChannelIsActive(channels[i]), BASS_ACTIVE_PLAYING) << i;
    }
    ASSERT_TRUE(BASS_ChannelPlay(seventeenth, TRUE));
    EXPECT_EQ(BASS_ChannelIsActive(seventeenth), BASS_ACTIVE_PLAYING);
}

TEST_F(SampleTest, WithoutOverrideAFullSampleHasNoChannel) {
    // A cap of 2 and no override flag.
    const HSAMPLE sample = Load(Wav(1, 1, 44100, 16, std::vector<int>(44100, 1000)), 0, 2);
    for (int i = 0; i < 2; ++i) BASS_ChannelPlay(BASS_SampleGetChannel(sample, FALSE), TRUE);
    // Both channels are still playing, so a third request fails with BASS_ERROR_NOCHAN.
    EXPECT_EQ(BASS_SampleGetChannel(sample, FALSE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCHAN);
}

// Every channel call refuses the handle the way it refuses one that never existed.
void ExpectRefused(DWORD handle) {
    // Checks the error left by the most recent call.
    auto refusedWith = [](int code) { return BASS_ErrorGetCode() == code; };
    EXPECT_FALSE(BASS_ChannelPlay(handle, TRUE));
    EXPECT_TRUE(refusedWith(BASS_ERROR_HANDLE));
    EXPECT_EQ(BASS_ChannelIsActive(handle), BASS_ACTIVE_STOPPED);
    EXPECT_TRUE(refusedWith(BASS_ERROR_HANDLE));
    EXPECT_FALSE(BASS_ChannelPause(handle));
    EXPECT_TRUE(refusedWith(BASS_ERROR_HANDLE));
    EXPECT_FALSE(BASS_ChannelStop(handle));
    EXPECT_TRUE(refusedWith(BASS_ERROR_HANDLE));
    // Calls that return a value signal failure with all bits set, or with a negative time for
    // Bytes2Seconds.
    EXPECT_EQ(BASS_ChannelFlags(handle, BASS_SAMPLE_LOOP, BASS_SAMPLE_LOOP), ~DWORD{0});
    EXPECT_FALSE(BASS_ChannelSetAttribute(handle, BASS_ATTRIB_VOL, 1.0f));
    EXPECT_EQ(BASS_ChannelGetPosition(handle, BASS_POS_BYTE), ~QWORD{0});
    EXPECT_FALSE(BASS_ChannelSetPosition(handle, 0, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetLength(handle, BASS_POS_BYTE), ~QWORD{0});
    EXPECT_LT(BASS_ChannelBytes2Seconds(handle, 4), 0.0);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(handle, 1.0), ~QWORD{0});
    EXPECT_TRUE(refusedWith(BASS_ERROR_HANDLE));
    EXPECT_EQ(BASS_SampleGetChannel(handle, FALSE), 0u);
    EXPECT_FALSE(BASS_SampleFree(handle));
    EXPECT_FALSE(BASS_StreamFree(handle));
    EXPECT_TRUE(refusedWith(BASS_ERROR_HANDLE));
}

TEST_F(SampleTest, StaleAndForeignHandlesAreRefused) {
    const auto file = Wav(1, 1, 44100, 16, {1, 2, 3});
    const HSAMPLE sample = Load(file);
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    BASS_ChannelPlay(channel, TRUE);
    ASSERT_TRUE(BASS_SampleFree(sample));
    ExpectRefused(sample);
    ExpectRefused(channel);  // freed with its sample
    ExpectRefused(0);
    ExpectRefused(0xFFFFFFFFu);
    ExpectRefused(0x12345678u);

    // Slots are taken again after many frees; the old handles stay dead.
    for (int i = 0; i < 1100; ++i) {
        const HSAMPLE again = Load(file);
        // Across 1100 load and free cycles freed slots are reused, yet each new handle differs
        // from the freed one, so the stale handle does not come back.
        ASSERT_NE(again, sample);
        ASSERT_TRUE(BASS_SampleFree(again));
    }
    const HSAMPLE live = Load(file);
    ASSERT_NE(live, 0u);
    // With a live sample in the pool, the freed handle is still refused.
    ExpectRefused(sample);
    // A sample is not a channel.
    EXPECT_FALSE(BASS_ChannelPlay(live, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST_F(SampleTest, HandlesDoNotOutliveTheDevice) {
    const HSAMPLE sample = Load(Wav(1, 1, 44100, 16, {1, 2, 3}));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    ASSERT_TRUE(BASS_Free());
    // Reinitialising makes the old handles fail as unknown handles rather than because no device
    // is running.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    ExpectRefused(sample);
    ExpectRefused(channel);
}

TEST_F(SampleTest, SecondsAndBytesFollowTheSampleLayout) {
    // Six seconds of 22050 Hz stereo 16-bit silence: 4 bytes a frame, 529200 bytes in all.
    const HSAMPLE sample = Load(Wav(1, 2, 22050, 16, std::vector<int>(2 * 22050 * 6, 0)));
    const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE);
    // 5 s is 110250 frames, 441000 bytes; 0.1 s is 2205 frames, 8820 bytes.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(channel, 5.0), 5u * 22050 * 4);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(channel, 0.1), 2205u * 4);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(channel, 1.0 / 22050 / 2), 0u);  // whole frames only
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(channel, 22050 * 4 * 3), 3.0);
    EXPECT_EQ(BASS_ChannelGetLength(channel, BASS_POS_BYTE), 6u * 22050 * 4);
    ASSERT_TRUE(BASS_ChannelSetPosition(channel, BASS_ChannelSeconds2Bytes(channel, 5.0), BASS_POS_BYTE));
    EXPECT_EQ(BASS_ChannelGetPosition(channel, BASS_POS_BYTE), 5u * 22050 * 4);
    // 7 s lies past the 6 s length, so the seek fails with BASS_ERROR_POSITION.
    EXPECT_FALSE(BASS_ChannelSetPosition(channel, 7u * 22050 * 4, BASS_POS_BYTE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
}

// Before init any call fails with BASS_ERROR_INIT, and a second init fails with
// BASS_ERROR_ALREADY; a successful Free resets the error code to BASS_OK.
TEST(Bass, InitAndFreeAnswerAsDocumented) {
    EXPECT_FALSE(BASS_Free());  // never initialised
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Init(7, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_FALSE(BASS_Free());  // safe after a failed start
    EXPECT_EQ(BASS_SampleGetChannel(1, FALSE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

}  // namespace
