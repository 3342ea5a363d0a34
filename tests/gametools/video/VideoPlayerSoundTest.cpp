// A video's sound in a running engine: the sound library's sound plays, pauses and stops with the
// player, and stops when the player goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/video/VideoPlayer.h"
#include "platform/win32/base/Win32Time.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"
#include "tests/gametools/sound/SoundLibraryFixture.h"
#include "tests/gametools/video/VideoFixture.h"
#include "tests/support/TheoraWriter.h"

namespace {

using GameTools::SoundLibrary;
using GameTools::VideoPlayer;

// Runs an engine with the sound library and a video player through whole game frames, on a clock
// the test owns; each frame moves the clock on 50 ms.
class VideoPlayerSoundTest : public EngineObjectTest::EngineFixture {
protected:
    // The library ignores a play within 0.02 s of the last start: frames here are 50 ms apart.
    void SetUp() override {
        EngineFixture::SetUp();
        Platform::TimeSource source;
        source.nanoseconds = [this] { return m_ns; };
        m_previousTime = Platform::SetTimeSource(source);
    }
    // The player holds the library's pointer, so it goes first, then the library, both before the
    // engine. The clock is restored last because the installed source reads m_ns.
    void TearDown() override {
        player.reset();
        library.reset();
        EngineFixture::TearDown();
        Platform::SetTimeSource(m_previousTime);
    }
    // The library and the player update between the engine's update and its object update. The
    // null check lets frames run after the player has been destroyed.
    void GameFrame() {
        m_ns += 50'000'000;
        engine->Update();
        library->Update();
        if (player) player->Update();
        engine->UpdateObjects();
        engine->Draw();
        engine->EndFrame();
    }
    std::int32_t SoundState() { return library->GetSoundState("clip_sound"); }

    std::unique_ptr<SoundLibrary> library;
    std::unique_ptr<VideoPlayer> player;
    std::int64_t m_ns = 1'000'000'000;
    Platform::TimeSource m_previousTime;
};

TEST_F(VideoPlayerSoundTest, TheSoundFollowsThePlayer) {
    const std::vector<std::uint8_t> wav = SoundLibraryTest::ToneWav(440, 5.0);
    m_dir.Write("root/data/audio/clip.wav", std::string(wav.begin(), wav.end()));
    // The entry's name is the one that the player's soundName and SoundState use.
    m_dir.Write("root/data/audio/audio.xml", "<audio><clip_sound file_name='clip.wav'/></audio>");
    const TestSupport::EncodedVideo video = TestSupport::EncodeTheora(VideoTest::EightFrames());
    m_dir.Write("root/data/clip.ogv", video.bytes);
    m_dir.Write("root/data/clip.vkf", TestSupport::BuildKeyFrameIndex(video.keyFrames));
    Start();
    library = std::make_unique<SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
    library->Load();
    GameTools::VideoDescription description;
    description.diffuseFile = "data\\clip.ogv";
    description.soundName = "clip_sound";
    player = std::make_unique<VideoPlayer>(description, library.get(), Halvorn::Vector2{0.0f, 0.0f},
                                           Halvorn::Vector2{0.0f, 0.0f}, nullptr);
    // A frame before any Play leaves the sound stopped.
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kStopped);

    player->Play();
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kPlaying);
    player->Pause();
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kPaused);
    player->Play();
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kPlaying);
    player->Stop();
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kStopped);

    // After Stop, a new Play starts the sound again.
    player->Play();
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kPlaying);
    // Destroying the player, with no Stop, must stop the sound within the next frame.
    player.reset();
    GameFrame();
    EXPECT_EQ(SoundState(), SoundLibrary::kStopped) << "the player's end stops its sound";
    // The library goes before TearDown's own reset, so that reset finds it already empty.
    library.reset();
}

}  // namespace
