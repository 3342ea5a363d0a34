// Sounds of the BASS back end played through the sound manager, heard by rendering BASS offline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/bass/Sound_BASS.h"
#include "engine/gui_sound/sound/SoundBuffer.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "platform/bass/Bass.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TestStrings.h"

namespace {

using namespace Halvorn;
using BassTest::Rms;
using BassTest::ZeroCrossings;
using SoundTest::BassFixture;
using SoundTest::Tones;

constexpr std::uint32_t kRate = 22050;              // mono 16-bit: 44100 bytes a second
constexpr std::size_t kWindow = 4410;               // a tenth of a second of output
// A sine of amplitude A has an RMS of A divided by √2, so half of 32767 gives about 11585.
constexpr double kToneRms = 0.5 * 32767 / M_SQRT2;  // a sine at half of full scale

// Several frequencies play one after another, each for `seconds`.
// StartTimeJumpsForwardAndNeverBack relies on this: two 5-second tones give a 10-second file whose
// second half is 880 Hz.
std::vector<std::uint8_t> ToneWav(const std::vector<double>& frequencies, double seconds) {
    return BassTest::Wav(1, 1, kRate, 16, Tones(kRate, frequencies, seconds, 0.5));
}

// Converts WAV bytes to the string form PackWriter::AddFile takes.
std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A tone within a tenth of a second of output: its frequency from the zero crossings, and its level.
void ExpectTone(const std::vector<std::int16_t>& out, std::size_t first, double hertz) {
    // A sine crosses zero twice per cycle, and output is read at 44100 frames a second. So 440 Hz
    // over 4410 frames gives 2 × 440 × 0.1 = 88 crossings, allowed 4 either way. The level must be
    // within 10% of kToneRms.
    const double crossings = 2.0 * hertz * kWindow / 44100;
    EXPECT_NEAR(ZeroCrossings(out, first, kWindow), crossings, 4) << "at frame " << first;
    EXPECT_NEAR(Rms(out, first, kWindow), kToneRms, kToneRms * 0.1) << "at frame " << first;
}

void ExpectSilence(const std::vector<std::int16_t>& out, std::size_t first) {
    // Exactly zero, so any trace of sound fails.
    EXPECT_EQ(Rms(out, first, kWindow), 0.0) << "at frame " << first;
}

// Create goes through the manager, so its sounds are the ones the manager's Play, Stop and Update
// act on. The cast to Sound_BASS assumes the manager's back end here is BASS.
class SoundBassTest : public BassFixture {
protected:
    SoundManager& Manager() { return *SoundManager::Instance(); }
    Sound_BASS& Create(const std::string& name, bool sample) {
        return static_cast<Sound_BASS&>(*Manager().CreateSound(name, sample, false));
    }
};

TEST_F(SoundBassTest, SamplesAndStreamsStoredInAPackPlayThroughTheManager) {
    TestSupport::PackWriter pack;
    pack.AddFile("sounds/click.wav", Bytes(ToneWav({440.0}, 1.0)));
    pack.AddFile("sounds/music.wav", Bytes(ToneWav({880.0}, 1.0)));
    WriteData("data\\sounds.pak", pack.Build());
    Mount();
    ASSERT_TRUE(FileManager::Instance()->IsInPacks("data\\sounds\\music.wav"));

    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "sample" : "stream");
        Sound_BASS& sound = Create(sample ? "data\\sounds\\click.wav" : "data\\sounds\\music.wav", sample);
        // Silence before Play shows that creating a sound starts nothing.
        ExpectSilence(Render(kWindow), 0);
        Manager().Play(&sound, true);
        EXPECT_EQ(sound.GetState(), Sound::kPlaying);
        // Two windows are rendered but only the second is checked, so the tone is measured after
        // its onset.
        ExpectTone(Render(2 * kWindow), kWindow, sample ? 440.0 : 880.0);
        Manager().Stop(&sound);
        // Stopping is expected to free the BASS handle, not just halt it.
        EXPECT_EQ(sound.handle, 0u);
        ExpectSilence(Render(kWindow), 0);
    }
    EXPECT_TRUE(LogErrors().empty());
}

// The file lasts 0.2 s and 0.3 s of output is rendered. The sound has ended, yet its state reads
// playing until Update polls it, stops it, and clears its handle and channel.
TEST_F(SoundBassTest, SoundThatPlayedToItsEndIsStoppedByTheNextUpdate) {
    WriteData("data\\short.wav", ToneWav({440.0}, 0.2));
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "sample" : "stream");
        Sound_BASS& sound = Create("data\\short.wav", sample);
        Manager().Play(&sound, true);
        Render(3 * kWindow);
        EXPECT_EQ(sound.GetState(), Sound::kPlaying);
        Manager().Update(true);
        EXPECT_EQ(sound.GetState(), Sound::kStopped);
        EXPECT_EQ(sound.handle, 0u);
        EXPECT_EQ(sound.channel, 0u);
    }

    // A looping sample keeps its channel busy, so updates leave it playing.
    Sound_BASS& loop = Create("data\\short.wav", true);
    loop.SetLooped(true);
    Manager().Play(&loop, true);
    // 0.6 s of output is three times the file's length. Finding the tone in the last window shows
    // the sample wrapped around.
    const auto out = Render(6 * kWindow);
    Manager().Update(true);
    EXPECT_EQ(loop.GetState(), Sound::kPlaying);
    ExpectTone(out, 5 * kWindow, 440.0);
}

TEST_F(SoundBassTest, StartTimeJumpsForwardAndNeverBack) {
    WriteData("data\\music.wav", ToneWav({440.0, 880.0}, 5.0));
    Sound_BASS& stream = Create("data\\music.wav", false);
    // The length is read from the file before any play.
    EXPECT_FLOAT_EQ(stream.GetLength(), 10.0f);  // never played
    // Setting 5 s before Play makes playback begin at the 880 Hz half.
    stream.SetCurrentTime(5.0f);
    Manager().Play(&stream, true);
    EXPECT_NEAR(stream.GetCurrentTime(), 5.0f, 1e-4);
    // Checked from half a window in, away from the start of output.
    ExpectTone(Render(2 * kWindow), kWindow / 2, 880.0);
    EXPECT_FLOAT_EQ(stream.GetLength(), 10.0f);

    // After playing, a request for 0 s does not seek back. The 5 s start plus 0.2 s rendered gives
    // a play time of 5.2, and the output is still 880 Hz.
    stream.SetCurrentTime(0.0f);
    stream.UpdatePosition();
    EXPECT_NEAR(stream.GetPlayTime(), 5.2f, 1e-3);
    ExpectTone(Render(kWindow), 0, 880.0);
}

TEST_F(SoundBassTest, LengthOfASoundNeverPlayedAndQueriesWithoutAChannel) {
    WriteData("data\\tone.wav", ToneWav({440.0}, 1.5));
    EXPECT_FLOAT_EQ(Create("data\\tone.wav", true).GetLength(), 1.5f);
    EXPECT_FLOAT_EQ(Create("data\\tone.wav", false).GetLength(), 1.5f);
    // A stream of a missing file reports length 0 instead of failing.
    EXPECT_EQ(Create("data\\missing.wav", false).GetLength(), 0.0f);

    // A sample never played has no channel. GetCurrentTime returns 0 and Pause does nothing, each
    // logging a plain message rather than an error.
    Sound_BASS& idle = Create("data\\tone.wav", true);
    ClearLog();
    EXPECT_EQ(idle.GetCurrentTime(), 0.0f);
    idle.Pause();
    EXPECT_EQ(LogLines(MessageManager::KindMessage),
              (std::vector<std::wstring>{L"Sound_BASS::GetCurrentTime() channel wrong",
                                         L"Sound_BASS::Pause() channel wrong"}));
    EXPECT_TRUE(LogErrors().empty());
}

// voice is playing before the failed loads, and its tone must continue after each one.
TEST_F(SoundBassTest, MissingFilePlaysNothingLogsAndStopsNothingElse) {
    WriteData("data\\voice.wav", ToneWav({440.0}, 2.0));
    Sound_BASS& voice = Create("data\\voice.wav", false);
    Manager().Play(&voice, true);
    ClearLog();

    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "sample" : "stream");
        Sound_BASS& missing = Create("data\\missing.wav", sample);
        Manager().Play(&missing, true);
        EXPECT_EQ(missing.GetState(), Sound::kStopped);
        EXPECT_EQ(voice.GetState(), Sound::kPlaying);
        ExpectTone(Render(kWindow), 0, 440.0);
    }
    // Only the sample's load reports the missing file.
    const auto errors = LogErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"missing.wav"), std::wstring::npos);
}

// Five windows play 0.5 s before the pause. Resuming through Play must keep the same handle and
// position, since the silent window did not advance it.
TEST_F(SoundBassTest, PauseAndInactivityResumeWhereTheSoundWas) {
    WriteData("data\\tone.wav", ToneWav({440.0}, 2.0));
    Sound_BASS& sound = Create("data\\tone.wav", true);
    Manager().Play(&sound, true);
    Render(5 * kWindow);
    const std::uint32_t handle = sound.handle;
    Manager().Pause(&sound);
    EXPECT_EQ(sound.GetState(), Sound::kPaused);
    ExpectSilence(Render(kWindow), 0);
    Manager().Play(&sound, true);
    EXPECT_EQ(sound.handle, handle);
    EXPECT_NEAR(sound.GetCurrentTime(), 0.5f, 1e-3);

    // Turning inactive pauses the sound; turning active resumes it at the same 0.5 s.
    Manager().Update(false);
    EXPECT_EQ(sound.GetState(), Sound::kPaused);
    ExpectSilence(Render(kWindow), 0);
    Manager().Update(true);
    EXPECT_EQ(sound.GetState(), Sound::kPlaying);
    EXPECT_NEAR(sound.GetCurrentTime(), 0.5f, 1e-3);
    ExpectTone(Render(kWindow), 0, 440.0);

    // A play while it still sounds starts it over with a sample of its own.
    Manager().Play(&sound, true);
    EXPECT_NEAR(sound.GetCurrentTime(), 0.0f, 1e-3);
}

// A clone copies isSample and volume but gets no handle and starts stopped. It plays on its own
// handle, outside the manager, and must outlive the source being stopped and released.
TEST_F(SoundBassTest, ClonesAndSoundsOfOneFilePlayOnChannelsOfTheirOwn) {
    WriteData("data\\tone.wav", ToneWav({440.0}, 2.0));
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "sample" : "stream");
        Sound_BASS& source = Create("data\\tone.wav", sample);
        source.SetVolume(0.5f);
        Manager().Play(&source, true);
        std::unique_ptr<Sound> made = SoundSystem::Instance()->CloneSound(source);
        auto& clone = static_cast<Sound_BASS&>(*made);
        EXPECT_EQ(clone.isSample, sample);
        EXPECT_EQ(clone.volume, 0.5f);
        EXPECT_EQ(clone.handle, 0u);
        EXPECT_EQ(clone.GetState(), Sound::kStopped);

        // Full volume lets the clone alone reach kToneRms; at the copied 0.5 its level would be
        // half and fail ExpectTone.
        clone.SetVolume(1.0f);
        ASSERT_TRUE(clone.Play());
        EXPECT_NE(clone.handle, source.handle);
        // Stopping and deleting the source leaves the clone playing.
        Manager().Stop(&source);
        Manager().ReleaseSound(&source);
        EXPECT_EQ(BASS_ChannelIsActive(clone.channel), BASS_ACTIVE_PLAYING);
        ExpectTone(Render(kWindow), 0, 440.0);
        clone.Stop();
        ExpectSilence(Render(kWindow), 0);
    }

    // Two sounds of one file sound together.
    Sound_BASS& first = Create("data\\tone.wav", true);
    Sound_BASS& second = Create("data\\tone.wav", true);
    // At half volume each, only both sounds summed reach kToneRms. If one stayed silent, the level
    // check would fail.
    first.SetVolume(0.5f);
    second.SetVolume(0.5f);
    Manager().Play(&first, true);
    Manager().Play(&second, true);
    EXPECT_NE(first.handle, second.handle);
    ExpectTone(Render(kWindow), 0, 440.0);
}

// short.wav is held preloaded. A second Get of it returns a clone carrying the first buffer's
// playedTime. long.wav is streamed, and a second Get makes a fresh buffer from its name with
// playedTime 0. Releasing both must leave no live buffer.
TEST_F(SoundBassTest, BufferCacheClonesShortFilesAndMakesStreamedOnesFromTheirName) {
    WriteData("data\\short.wav", ToneWav({440.0}, 0.5));
    WriteData("data\\long.wav", BassTest::Wav(1, 2, 44100, 16, std::vector<int>(0x120001, 0)));
    SoundBufferManager& cache = *Manager().bufferManager;
    for (const char* name : {"data\\short.wav", "data\\long.wav"}) {
        SCOPED_TRACE(name);
        SoundBuffer* first = cache.Get(name, true);
        ASSERT_NE(first, nullptr);
        const bool streamed = std::string(name) == "data\\long.wav";
        EXPECT_EQ(first->streamed, streamed);
        EXPECT_EQ(first->preload, !streamed);
        first->playedTime = 7.0f;
        SoundBuffer* second = cache.Get(name, true);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->dataSize, first->dataSize);
        EXPECT_EQ(second->playedTime, streamed ? 0.0f : 7.0f);  // a clone carries the source's played time
        cache.Release(first);
        cache.Release(second);
    }
    EXPECT_TRUE(cache.buffers.liveHandles.empty());
    EXPECT_TRUE(LogErrors().empty());
}

// No shared BASS device: these tests construct SoundSystem_BASS themselves.
class SoundSystemBassTest : public SoundTest::SoundFixture {};

TEST_F(SoundSystemBassTest, DeviceThatCannotOpenIsAnUnknownError) {
    ClearLog();
    // The device built with argument 5 fails to open. The constructor throws an Error reading
    // "Unknown error", and the log shows the teardown message, so BASS is freed even on a failed
    // start.
    EXPECT_EQ(TestSupport::ThrownText<Error>([] { SoundSystem_BASS system(5); }), L"Unknown error");
    EXPECT_EQ(LogLines(MessageManager::KindMessage),
              (std::vector<std::wstring>{L"\nInitialization of BASS Subsystem:", L"...Creating a BASS device...",
                                         L"BASS Subsystem destroying:"}));

    // Once the failed start has freed BASS, it opens again.
    ClearLog();
    {
        // Argument 0 opens. The listener faces -z with +y up.
        SoundSystem_BASS system(0);
        EXPECT_EQ(system.listenerFront.z, -1.0f);
        EXPECT_EQ(system.listenerUp.y, 1.0f);
    }
    EXPECT_EQ(LogLines(MessageManager::KindMessage).back(), L"BASS Subsystem destroying:");
    // The destructor already freed BASS, so a second BASS_Free fails.
    EXPECT_FALSE(BASS_Free());
}

}  // namespace
