/*
 * Builds the engine singletons that the sound tests run on, plus helpers that write test sound
 * files. SoundFixture gives each test a fresh log and a file manager over its own temporary root,
 * and keeps the timer manager once one exists. BassFixture then adds a BASS sound system and a
 * sound manager over it. Its TearDown parks both before SoundFixture replaces the file manager.
 * The RIFF helpers assemble WAVE bytes chunk by chunk, with sizes written by Le32.
 */
#include "tests/engine/gui_sound/SoundTestFixture.h"

#include <cmath>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/bass/SoundSystem_BASS.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "platform/bass/BassOffline.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/TestStrings.h"

namespace SoundTest {

namespace {

using namespace Halvorn;

// Held between tests, so that BASS is freed and the next test can open it again.
class ParkedSoundSystem : public SoundSystem {
public:
    // Every factory returns null, so the parked holder creates nothing and opens no device.
    std::unique_ptr<Sound> CreateSound(const std::string&, bool, bool) override { return nullptr; }
    std::unique_ptr<Sound> CloneSound(Sound&) override { return nullptr; }
    std::unique_ptr<SoundBuffer> CreateBuffer(const std::string&, std::uint8_t*, bool) override { return nullptr; }
    std::unique_ptr<SoundBuffer> CloneBuffer(SoundBuffer&, std::uint8_t*) override { return nullptr; }
};

// Turns data-name separators into disk ones: "data\\sounds\\a.wav" becomes "data/sounds/a.wav".
std::string DiskName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

}  // namespace

void SoundFixture::SetUp() {
    MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
    // Only created when the holder is empty, so one timer manager is reused across tests.
    if (!TimerManager::Instance()) TimerManager::Instance(new TimerManager());
    Mount();
}

void SoundFixture::TearDown() {
    // The next test's files live in another folder.
    FileManager::Instance(new FileManager(TestSupport::W(m_dir.Path()), L"", false, TestSupport::W(m_dir / "none")));
}

void SoundFixture::WriteData(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteData(name, std::string(bytes.begin(), bytes.end()));
}

void SoundFixture::WriteData(const std::string& name, const std::string& bytes) {
    m_dir.Write("root/" + DiskName(name), bytes);
}

void SoundFixture::Mount() {
    // An empty file, so that the root folder exists before the file manager is built over it.
    m_dir.Write("root/.keep", "");
    FileManager::Instance(new FileManager(TestSupport::W(m_dir / "root"), TestSupport::W(m_dir / "save"), true,
                                          TestSupport::W(m_dir / "none")));
}

std::vector<std::wstring> SoundFixture::LogLines(int kind) const {
    std::vector<std::wstring> lines;
    for (const LogMessage* message : MessageManager::Instance()->GetMessages())
        if (message->kind == kind) lines.push_back(message->text);
    return lines;
}

std::vector<std::wstring> SoundFixture::LogErrors() const { return LogLines(MessageManager::KindError); }

void SoundFixture::ClearLog() { MessageManager::Instance()->ClearMessages(); }

void BassFixture::SetUp() {
    SoundFixture::SetUp();
    // The system is set before the manager, because the manager's sounds are created through the
    // system held here.
    SoundSystem::Instance(new SoundSystem_BASS(0));
    SoundManager::Instance(new SoundManager());
}

void BassFixture::TearDown() {
    ParkSound();
    SoundFixture::TearDown();
}

void ParkSound() {
    // The sounds go while their back end is still there.
    if (SoundManager::Instance()) SoundManager::Instance(new SoundManager());
    // Skipped when a parked back end is already held, so a second call, as ParkEngine can make,
    // installs no new one.
    if (!dynamic_cast<ParkedSoundSystem*>(SoundSystem::Instance())) SoundSystem::Instance(new ParkedSoundSystem());
}

std::vector<std::int16_t> BassFixture::Render(std::size_t frames) {
    // Two samples per frame, left then right; the non-zero fill keeps samples the render leaves
    // unwritten from passing for silence.
    std::vector<std::int16_t> out(2 * frames, 0x5555);
    EXPECT_TRUE(Platform::BassRenderOffline(out.data(), frames));
    return out;
}

std::vector<int> Tones(std::uint32_t rate, const std::vector<double>& frequencies, double seconds, double amplitude) {
    std::vector<int> values;
    // At 22050 Hz and 1.0 s this gives 22050 values per frequency, and amplitude 0.5 keeps the
    // peaks near ±16384.
    const long perTone = std::lround(seconds * rate);
    for (double frequency : frequencies)
        for (long i = 0; i < perTone; ++i)
            values.push_back(
                static_cast<int>(std::lround(amplitude * 32767 * std::sin(2.0 * M_PI * frequency * i / rate))));
    return values;
}

std::string Le32(std::uint32_t value) {
    std::string out;
    // Lowest byte first: 28 gives the bytes 28, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::vector<std::uint8_t> RiffWave(const std::string& chunks) {
    // The RIFF size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself: a 24-byte chunk gives size 28 in a 36-byte file.
    const std::string file = "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
    return std::vector<std::uint8_t>(file.begin(), file.end());
}

std::string FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    const std::vector<std::uint8_t> wav = BassTest::Wav(tag, channels, rate, bits, {});
    // Skips the 12-byte RIFF/WAVE header and keeps the next 24 bytes: an 8-byte chunk id and size,
    // then a 16-byte body. This relies on the written file starting with its "fmt " chunk.
    return std::string(wav.begin() + 12, wav.begin() + 12 + 8 + 16);
}

}  // namespace SoundTest
