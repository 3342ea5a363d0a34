/*
 * Sets up and drives the sound-library tests. SetUp points the platform time source at m_ns and
 * makes a new timer manager so its timers read that clock, then starts the BASS fixture and a
 * config whose save folder is in the test directory. Frame moves m_ns on and runs the timers, the
 * library, the game step and the sound manager in that order, then renders that frame's samples.
 * TearDown goes the other way: the library first, then the BASS fixture, the old time source and a
 * new timer manager.
 */
#include "tests/gametools/sound/SoundLibraryFixture.h"

#include "engine/core/config/Config.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/TestStrings.h"

namespace SoundLibraryTest {

using namespace Halvorn;

std::vector<std::uint8_t> ToneWav(double hertz, double seconds) {
    return BassTest::Wav(1, 1, kRate, 16, SoundTest::Tones(kRate, {hertz}, seconds, 0.5));
}

void LibraryFixture::SetUp() {
    Platform::TimeSource source;
    source.nanoseconds = [this] { return m_ns; };
    m_previousTime = Platform::SetTimeSource(source);
    // Timers made now read the test's clock.
    TimerManager::Instance(new TimerManager());
    BassFixture::SetUp();
    Config::Instance(new Config(TestSupport::W(m_dir / "save"), L"Test", false, "", false, false));
}

void LibraryFixture::TearDown() {
    // The library goes before the BASS fixture shuts down, while the sounds it holds still have a
    // back end.
    library.reset();
    BassFixture::TearDown();
    Platform::SetTimeSource(m_previousTime);
    // A new timer manager drops the timers that were reading the test clock.
    TimerManager::Instance(new TimerManager());
}

void LibraryFixture::WriteAudioList(const std::string& xml) { WriteData("data\\audio\\audio.xml", xml); }

void LibraryFixture::WritePlaylists(const std::string& xml) { WriteData("data\\audio\\playlists.xml", xml); }

void LibraryFixture::MakeLibrary() {
    library = std::make_unique<GameTools::SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
    library->Load();
}

std::vector<std::int16_t> LibraryFixture::Frame(int ms, const std::function<void()>& game) {
    m_ns += std::int64_t{ms} * 1'000'000;
    TimerManager::Instance()->Update();
    // The null check lets frames run before MakeLibrary or after the library has been reset.
    if (library) library->Update();
    if (game) game();
    SoundManager::Instance()->Update(true);
    // 441 / 10 is 44.1 output frames per millisecond, so 100 ms renders 4410 frames and 20 ms
    // renders 882.
    return Render(static_cast<std::size_t>(ms) * 441 / 10);
}

void LibraryFixture::SetGlobalSeconds(double seconds) {
    TimerManager& timers = *TimerManager::Instance();
    // The timer and its last reading both get the new value, so they agree on the new time.
    timers.globalTimer->time = seconds;
    timers.lastGlobalTime = seconds;
}

std::vector<GameTools::SoundRecord*> LibraryFixture::Records(const std::string& name) {
    std::vector<GameTools::SoundRecord*> records;
    for (const auto& record : library->sounds)
        if (record->name == name) records.push_back(record.get());
    return records;
}

std::vector<std::string> LibraryFixture::Playing() {
    std::vector<std::string> names;
    for (const auto& record : library->sounds)
        if (record->sound && record->sound->GetState() == Sound::kPlaying) names.push_back(record->name);
    return names;
}

}  // namespace SoundLibraryTest
