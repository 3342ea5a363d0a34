// Sounds of the DirectSound 8 back end played through the sound manager, heard by rendering the
// offline device: static sounds, volume and tempo, streams longer than the ring (also across a
// stall), pauses and the application's activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "screensaver/sound/SoundBuffer_DS8.h"
#include "screensaver/sound/SoundFileReaderOGG.h"
#include "screensaver/sound/Sound_DS8.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/screensaver/sound/DS8TestSupport.h"

namespace {

using DS8Test::kOutputRate;
using DS8Test::Left;
using DS8Test::Right;
using Halvorn::Sound;
using ScenePlayer::Sound_DS8;
using ScenePlayer::SoundBuffer_DS8;

// Lower-case extensions; the extension test shows that the upper-case spellings are not
// recognised.
constexpr const char* kWav = "data\\sounds\\click.wav";
constexpr const char* kOgg = "data\\sounds\\music.ogg";
// 44100 / 60 = 735.
constexpr std::size_t kFrame = 735;  // a sixtieth of a second of output

std::string BytesText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Varied 16-bit values, so that a frame out of place shows.
std::vector<int> Ramp(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back((i * 37) % 20000 - 10000);
    return values;
}

// Needs from + count <= values.size(); there is no check.
std::vector<int> Slice(const std::vector<int>& values, std::size_t from, std::size_t count) {
    return std::vector<int>(values.begin() + from, values.begin() + from + count);
}

// An empty vector counts as silent.
bool Silent(const std::vector<int>& values) {
    return std::all_of(values.begin(), values.end(), [](int v) { return v == 0; });
}

class SoundDS8Test : public DS8Test::DS8Fixture {
protected:
    Sound_DS8& Create(const std::string& name, bool shareable = false) {
        // The reference cast throws std::bad_cast if the manager made another kind of sound.
        return dynamic_cast<Sound_DS8&>(*Manager().CreateSound(name, shareable, false));
    }
    // A mono 16-bit WAV at the output rate, so that each value is one output frame.
    void WriteWav(const std::string& name, const std::vector<int>& values) {
        // Mono data comes out on both output channels, which the first test checks.
        WriteData(name, BytesText(BassTest::Wav(1, 1, kOutputRate, 16, values)));
    }
};

TEST_F(SoundDS8Test, StaticWavPlaysOnceExactlyAndIsStoppedTheNextFrame) {
    const std::vector<int> values = Ramp(3000);
    WriteWav(kWav, values);
    Sound_DS8& sound = Create(kWav);
    ASSERT_NE(sound.ds8Buffer, nullptr);
    EXPECT_FALSE(sound.ds8Buffer->streamed);
    EXPECT_EQ(sound.GetState(), Sound::kStopped);
    Manager().Play(&sound, true);
    EXPECT_EQ(sound.GetState(), Sound::kPlaying);
    // 4000 frames cover the 3000 values and the 1000 frames after them, which must be zero.
    const auto out = Render(4000);
    EXPECT_EQ(Slice(Left(out), 0, 3000), values);
    EXPECT_EQ(Slice(Right(out), 0, 3000), values);
    EXPECT_TRUE(Silent(Slice(Left(out), 3000, 1000)));
    // The sound reports playing after its data has run out, until a frame of the manager polls it.
    Frame();
    EXPECT_EQ(sound.GetState(), Sound::kStopped);
    // Played again, it starts from the beginning.
    Manager().Play(&sound, true);
    EXPECT_EQ(Slice(Left(Render(1000)), 0, 1000), Slice(values, 0, 1000));
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(SoundDS8Test, VolumeIsAThousandTimesTheLogarithmAndALevelOutOfRangeKeepsThePreviousOne) {
    const struct {
        float volume;
        LONG level;
    } levels[] = {{1.0f, 0},          {0.5f, -693},   {0.1f, -2302},   {0.0001f, -9210},
                  {0.00009f, -10000}, {0.0f, -10000}, {-1.0f, -10000}, {1.5f, 405}};
    // Volume v gives 1000·ln(v) cut toward zero: ln 0.1 = -2.3026 gives -2302. Anything below
    // 0.0001 is pinned at -10000. 1.5 gives 405, above DirectSound's maximum of 0.
    for (const auto& l : levels) EXPECT_EQ(SoundBuffer_DS8::Attenuation(l.volume), l.level) << l.volume;

    const std::vector<int> values(20000, 16000);
    WriteWav(kWav, values);
    Sound_DS8& sound = Create(kWav);
    sound.SetVolume(0.5f);
    Manager().Play(&sound, true);
    // DirectSound levels are hundredths of a decibel: -693 is -6.93 dB, an amplitude factor of
    // 10^(-6.93/20) ≈ 0.4506, so 16000 becomes about 7210.
    const double half = 16000.0 * std::pow(10.0, -693.0 / 2000.0);
    EXPECT_NEAR(Left(Render(100))[50], half, 2.0);
    EXPECT_TRUE(LogErrors().empty());

    // The rejected level is logged and the previous attenuation stays, so the output remains at
    // half.
    sound.SetVolume(1.5f);
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nDirectSound Subsystem (SoundBuffer_DS8::SetVolume): "
                                                     L"DSERR_INVALIDPARAM!"});
    EXPECT_NEAR(Left(Render(100))[50], half, 2.0);

    sound.SetVolume(0.0f);
    // -10000 gives exact zeros here.
    EXPECT_TRUE(Silent(Left(Render(100))));
}

TEST_F(SoundDS8Test, TempoTwoPlaysTheSoundInHalfTheTime) {
    const std::vector<int> values = Ramp(4000);
    WriteWav(kWav, values);
    for (const float tempo : {1.0f, 2.0f}) {
        SCOPED_TRACE(tempo);
        Sound_DS8& sound = Create(kWav);
        sound.SetTempo(tempo);
        Manager().Play(&sound, true);
        const auto left = Left(Render(1990));
        // At tempo 2, output frame 100 carries source value 200; the tolerance of 1 allows for
        // rounding in resampling.
        EXPECT_NEAR(left[100], values[static_cast<std::size_t>(100 * tempo)], 1);
        Frame();
        // After 1990 frames both tempos are still playing; at tempo 2 the 4000 values last 2000
        // frames.
        EXPECT_EQ(sound.GetState(), Sound::kPlaying);
        Render(20);
        Frame();
        // 2010 frames in all: past the end at tempo 2, about halfway at tempo 1.
        EXPECT_EQ(sound.GetState(), tempo == 2.0f ? Sound::kStopped : Sound::kPlaying);
        // The tempo stays with the sound when it plays again.
        Manager().Stop(&sound);
        Manager().Play(&sound, true);
        Render(2010);
        Frame();
        EXPECT_EQ(sound.GetState(), tempo == 2.0f ? Sound::kStopped : Sound::kPlaying);
        // Released so that the next tempo starts with a new sound.
        Manager().ReleaseSound(&sound);
    }
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(SoundDS8Test, PauseAndTheApplicationsActivityKeepThePosition) {
    const std::vector<int> values = Ramp(8000);
    WriteWav(kWav, values);
    Sound_DS8& sound = Create(kWav);
    Manager().Play(&sound, true);
    EXPECT_EQ(Left(Render(1000)), Slice(values, 0, 1000));
    Manager().Pause(&sound);
    EXPECT_EQ(sound.GetState(), Sound::kPaused);
    // A manager frame leaves a paused sound paused.
    Frame();
    EXPECT_EQ(sound.GetState(), Sound::kPaused);
    // Paused output is silence, and the position stays at 1000.
    EXPECT_TRUE(Silent(Left(Render(500))));
    Manager().Play(&sound, true);
    EXPECT_EQ(Left(Render(1000)), Slice(values, 1000, 1000));

    // An inactive application pauses the playing sound.
    Frame(false);
    EXPECT_EQ(sound.GetState(), Sound::kPaused);
    EXPECT_TRUE(Silent(Left(Render(500))));
    Frame(false);
    // Only a frame with the application active again resumes it, from frame 2000.
    Frame(true);
    EXPECT_EQ(sound.GetState(), Sound::kPlaying);
    EXPECT_EQ(Left(Render(1000)), Slice(values, 2000, 1000));
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(SoundDS8Test, ShareableSoundsDuplicateOneBufferAndEachPlaysOnItsOwn) {
    std::vector<int> values = Ramp(3000);
    // Halved to -5000..4999 so that the sum of two sounds stays within 16 bits and is heard
    // exactly.
    for (int& v : values) v /= 2;
    WriteWav(kWav, values);
    Sound_DS8& first = Create(kWav, true);
    Sound_DS8& second = Create(kWav, true);
    ASSERT_TRUE(first.ds8Buffer->dsBuffer);
    ASSERT_TRUE(second.ds8Buffer->dsBuffer);
    Manager().Play(&first, true);
    EXPECT_EQ(Left(Render(1000)), Slice(values, 0, 1000));
    Manager().Play(&second, true);
    std::vector<int> both;
    // The second sound starts at 0 while the first is at 1000, and the output is their sum.
    for (std::size_t i = 0; i < 1000; ++i) both.push_back(values[1000 + i] + values[i]);
    EXPECT_EQ(Left(Render(1000)), both);
    // A shared buffer is kept when its sound stops; the other plays on.
    Manager().Stop(&first);
    EXPECT_TRUE(first.ds8Buffer->dsBuffer);
    EXPECT_EQ(Left(Render(1000)), Slice(values, 1000, 1000));
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(SoundDS8Test, LoopingTurnedOnWhilePlayingGoesOnFromWhereTheSoundIs) {
    const std::vector<int> values = Ramp(2000);
    WriteWav(kWav, values);
    Sound_DS8& sound = Create(kWav);
    Manager().Play(&sound, true);
    EXPECT_EQ(Left(Render(500)), Slice(values, 0, 500));
    sound.SetLooped(true);
    // The remaining 1500 values play on, then the data starts again from 0.
    const auto left = Left(Render(2500));
    EXPECT_EQ(Slice(left, 0, 1500), Slice(values, 500, 1500));
    EXPECT_EQ(Slice(left, 1500, 1000), Slice(values, 0, 1000));
    Frame();
    EXPECT_EQ(sound.GetState(), Sound::kPlaying);
}

TEST_F(SoundDS8Test, ExtensionsAreTakenAsWritten) {
    WriteWav("data\\sounds\\loud.WAV", std::vector<int>(1000, 16000));
    // Written as valid data, so the failure can only come from the upper-case extension.
    WriteData("data\\sounds\\loud.OGG", BytesText(BassTest::OggTones(22050, 1, {440.0}, 0.2, 0.5f)));
    for (const std::string name : {"data\\sounds\\loud.WAV", "data\\sounds\\loud.OGG"}) {
        ClearLog();
        Sound_DS8& sound = Create(name);
        EXPECT_EQ(LogErrors(), std::vector<std::wstring>{L"\nFailed to load '" + Halvorn::ToWide(name) +
                                                         L"' sound file - unknown type!"});
        Manager().Play(&sound, true);
        // The failed load still yields a Sound_DS8, which plays as silence.
        EXPECT_TRUE(Silent(Left(Render(500))));
    }
}

// ---- Streams longer than the ring.

struct StreamCase {
    const char* name;
    bool looped;
    std::size_t stallAtFrame;  // a second without updates before this frame (1: before the first); 0 for none
};

class SoundDS8Stream : public SoundDS8Test, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(SoundDS8Stream, PlaysTheDecodedDataWithoutARepeatedBlock) {
    const StreamCase& c = GetParam();
    // Sixteen different tones of a second: a block heard twice or skipped cannot go unnoticed.
    std::vector<double> tones;
    // 16 seconds of stereo 16-bit data at 44100 Hz: 16 × 44100 × 4 = 2,822,400 bytes.
    for (int i = 0; i < 16; ++i) tones.push_back(200.0 + 37.0 * i);
    WriteData(kOgg, BytesText(BassTest::OggTones(kOutputRate, 2, tones, 1.0, 0.5f)));
    std::vector<std::int16_t> decoded;
    {
        // A separate reader decodes the reference in one read; its scope ends before the sound is
        // created.
        ScenePlayer::SoundFileReaderOGG reader(kOgg);
        decoded.resize(reader.dataSize / 2);
        std::uint32_t delivered = 0;
        bool end = false;
        // dataSize bytes fill exactly the dataSize / 2 samples of decoded.
        reader.Read(decoded.data(), reader.dataSize, delivered, end);
        ASSERT_EQ(delivered, reader.dataSize);
        ASSERT_GT(reader.dataSize, SoundBuffer_DS8::kRingSize);
    }
    // Four bytes per stereo frame, e.g. 705,600 frames for the 16 seconds.
    const std::size_t dataFrames = decoded.size() / 2;

    Sound_DS8& sound = Create(kOgg);
    ASSERT_TRUE(sound.ds8Buffer->streamed);
    sound.SetLooped(c.looped);
    Manager().Play(&sound, true);

    std::vector<std::int16_t> heard;
    std::size_t stoppedAt = 0;
    // One second past the data for a single play and three for a loop, so the wrap to the start is
    // heard.
    const std::size_t limit = dataFrames + (c.looped ? 3 : 1) * kOutputRate;
    for (std::size_t frame = 1; heard.size() / 2 < limit; ++frame) {
        // On the stall frame a whole second is rendered before the manager's next update. At frame
        // 300 that follows 299 × 735 = 219,765 frames.
        const auto out = Render(frame == c.stallAtFrame ? kOutputRate : kFrame);
        heard.insert(heard.end(), out.begin(), out.end());
        // One update per rendered frame; the loop stops at the first update that finds the sound
        // stopped.
        Frame();
        if (sound.GetState() == Sound::kStopped) {
            stoppedAt = heard.size() / 2;
            break;
        }
    }
    ASSERT_GE(heard.size(), decoded.size());
    // i counts samples of two bytes, so i * 2 is the byte offset that the message divides into
    // blocks.
    for (std::size_t i = 0; i < decoded.size(); ++i)
        ASSERT_EQ(heard[i], decoded[i]) << "at frame " << i / 2 << " (block " << i * 2 / SoundBuffer_DS8::kBlockSize
                                        << ")";
    if (c.looped) {
        // A looped stream never stops within the limit.
        EXPECT_EQ(stoppedAt, 0u);
        // The stream wraps to its start.
        const std::size_t more = heard.size() - decoded.size();
        // The samples after the data must repeat the start of the data, as many as were heard.
        EXPECT_TRUE(std::equal(heard.begin() + static_cast<std::ptrdiff_t>(decoded.size()), heard.end(),
                               decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(more)));
    } else {
        // It ends once the cursor has passed the data by a block, seen by the sound at the next frame.
        const std::size_t endFrames = (dataFrames * 4 + SoundBuffer_DS8::kBlockSize) / 4;
        // endFrames is the end of the data plus one block, at 4 bytes per frame. The stop must be
        // seen after that point and within two frames of 735.
        EXPECT_GT(stoppedAt, endFrames);
        EXPECT_LE(stoppedAt, endFrames + 2 * kFrame);
        // Only silence follows the data.
        EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(decoded.size()), heard.end(),
                                [](std::int16_t s) { return s == 0; }));
    }
    EXPECT_TRUE(LogErrors().empty());
}

// The stall cases come at frame 300 mid-stream, at frame 1 before any update, and at frame 500 in
// a loop.
INSTANTIATE_TEST_SUITE_P(All, SoundDS8Stream,
                         ::testing::Values(StreamCase{"Once", false, 0}, StreamCase{"OnceWithAStall", false, 300},
                                           StreamCase{"FirstUpdateAfterAStall", false, 1},
                                           StreamCase{"LoopedWithAStall", true, 500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
