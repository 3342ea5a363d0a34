// The engine's own sound readers and the buffer that chooses them: RIFF WAVE files as they come,
// damaged ones refused with their messages, and silence for everything else.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/gui_sound/sound/SoundBuffer.h"
#include "engine/gui_sound/sound/SoundFileReaderEMP.h"
#include "engine/gui_sound/sound/SoundFileReaderWAV.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "tests/engine/gui_sound/FakeSoundSystem.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/TestStrings.h"

namespace {

using namespace Halvorn;
using BassTest::Chunk;
using SoundTest::FormatChunk;
using SoundTest::Le32;
using SoundTest::RiffWave;
using SoundTest::SoundFixture;
using TestSupport::ThrownText;

// A buffer whose device keeps the first bytes of every block written to it.
class RecordingBuffer : public SoundBuffer {
public:
    // Its device calls do nothing except record, so the buffer's reading, block and queue logic
    // runs with no sound device.
    explicit RecordingBuffer(const std::string& name) : SoundBuffer(name, nullptr, true) {}

    void CreateDeviceBuffer(SoundBuffer*) override {}
    void ReleaseDeviceBuffer() override {}
    // The copy reads from scratch, so a test must point scratch at enough memory before any block
    // is written.
    bool WriteBlock(std::uint32_t block, std::uint32_t bytes) override {
        written.push_back({block, std::string(reinterpret_cast<const char*>(scratch), bytes)});
        return true;
    }
    void QueueBlock(std::uint32_t block) override { queued.push_back(block); }
    // Reports the test's played list as the blocks the device finished, driving what Update
    // refills.
    void UnqueueProcessedBuffers(std::vector<std::uint32_t>& blocks) override { blocks = played; }
    // A fixed position, checked when Update copies it into queuePosition.
    float GetQueuePosition() override { return 0.25f; }

    struct Block {
        std::uint32_t index;
        std::string bytes;
    };
    std::vector<Block> written;
    std::vector<std::uint32_t> queued;
    std::vector<std::uint32_t> played;
};

// Everything a reader delivers, in reads of `step` bytes.
std::string ReadAll(SoundFileReader& reader, std::uint32_t step) {
    std::string out;
    bool end = false;
    while (!end) {
        std::string piece(step, '\0');
        std::uint32_t delivered = 0;
        reader.Read(piece.data(), step, delivered, end);
        out += piece.substr(0, delivered);
    }
    return out;
}

class SoundFileReaderTest : public SoundFixture {};

TEST_F(SoundFileReaderTest, WavFilesLoadOrFailWithTheirMessages) {
    const std::string pcm = "\x01\x02\x03\x04\x05\x06\x07\x08";
    const std::string fmt = FormatChunk(1, 2, 44100, 16);
    const std::string data = Chunk("data", pcm);
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        // For loading cases the expected format is checked; failing cases leave channels and bits
        // at 0.
        const wchar_t* error;  // null: loads, with `pcm` as its data
        // For loading cases the expected format is checked; failing cases leave channels and bits
        // at 0.
        std::uint16_t channels = 0, bits = 0;
    } cases[] = {
        {"plain", RiffWave(fmt + data), nullptr, 2, 16},
        {"LIST chunk before fmt", RiffWave(Chunk("LIST", "INFOISFT\x05\0\0\0tool\0") + fmt + data), nullptr, 2, 16},
        {"odd-sized chunk with its pad byte", RiffWave(Chunk("junk", "abc") + fmt + Chunk("odd ", "x") + data), nullptr,
         2, 16},
        {"fmt with extra bytes", RiffWave(Chunk("fmt ", fmt.substr(8) + std::string("\0\0", 2)) + data), nullptr, 2,
         16},
        {"data before fmt", RiffWave(data + fmt), nullptr, 2, 16},
        {"8-bit mono", RiffWave(FormatChunk(1, 1, 22050, 8) + data), nullptr, 1, 8},
        {"3 channels", RiffWave(FormatChunk(1, 3, 44100, 16) + data), L"no format chunk"},
        {"24-bit", RiffWave(FormatChunk(1, 2, 44100, 24) + data), L"no format chunk"},
        {"no channel", RiffWave(FormatChunk(1, 0, 44100, 16) + data), L"no format chunk"},
        {"a rate of 0", RiffWave(FormatChunk(1, 2, 0, 16) + data), L"no format chunk"},
        {"float samples", RiffWave(FormatChunk(3, 2, 44100, 16) + data), L"no format chunk"},
        {"fmt shorter than 16 bytes", RiffWave(Chunk("fmt ", fmt.substr(8, 14)) + data), L"no format chunk"},
        {"short fmt, then a whole one", RiffWave(Chunk("fmt ", fmt.substr(8, 14)) + fmt + data), nullptr, 2, 16},
        {"no fmt", RiffWave(data), L"no format chunk"},
        {"no data", RiffWave(fmt), L"no data chunk"},
        {"fmt cut short by the end of the file", RiffWave(fmt.substr(0, 20)), L"no format chunk"},
        {"chunk size wrapping the walk before fmt", RiffWave("LIST" + Le32(0xFFFFFFF7) + fmt + data),
         L"no format chunk"},
        {"chunk size wrapping the walk before data", RiffWave(fmt + "LIST" + Le32(0xFFFFFFF7) + data),
         L"no data chunk"},
        {"RIFX",
         [&] {
             auto f = RiffWave(fmt + data);
             // Changing the fourth byte turns the RIFF tag into RIFX.
             f[3] = 'X';
             return f;
         }(),
         L"no RIFF header"},
        {"RIFF size 0",
         [&] {
             auto f = RiffWave(fmt + data);
             // Zeroing the four RIFF size bytes must be refused as a bad header.
             f[4] = f[5] = f[6] = f[7] = 0;
             return f;
         }(),
         L"no RIFF header"},
        {"not WAVE",
         [&] {
             auto f = RiffWave(fmt + data);
             // Changing the first byte of the form type leaves no WAVE tag.
             f[8] = 'A';
             return f;
         }(),
         L"no RIFF header"},
        {"eleven bytes", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}, L"no RIFF header"},
        {"empty file", {}, L"no RIFF header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteData("data\\sounds\\case.wav", c.file);
        if (c.error) {
            // The constructor throws a FileError whose text names the file and the cause.
            EXPECT_EQ(ThrownText<FileError>([] { SoundFileReaderWAV reader("data\\sounds\\case.wav"); }),
                      std::wstring(L"Failed to load 'data\\sounds\\case.wav' sound file - ") + c.error);
            continue;
        }
        SoundFileReaderWAV reader("data\\sounds\\case.wav");
        EXPECT_EQ(reader.channels, c.channels);
        EXPECT_EQ(reader.bitsPerSample, c.bits);
        EXPECT_EQ(reader.dataSize, pcm.size());
        reader.Open();
        // Steps of 3 over 8 bytes deliver 3, 3 and 2, which must join back to the whole data.
        EXPECT_EQ(ReadAll(reader, 3), pcm);
    }
}

TEST_F(SoundFileReaderTest, WavReadDeliversTheDataRewindsAndStopsWhereTheFileEnds) {
    const std::string pcm = "abcdefghij";
    WriteData("data\\a.wav", RiffWave(FormatChunk(1, 1, 8000, 8) + Chunk("data", pcm)));
    SoundFileReaderWAV reader("data\\a.wav");
    EXPECT_EQ(reader.sampleRate, 8000u);
    // 12 bytes of RIFF header, an fmt chunk of 8 + 16, and the data chunk's 8-byte header put the
    // samples at 44.
    EXPECT_EQ(reader.dataOffset, 12u + 24u + 8u);
    reader.Open();

    char out[16] = {};
    std::uint32_t delivered = 99;
    bool end = false;
    // A zero-byte request delivers nothing and reports the end.
    reader.Read(out, 0, delivered, end);
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(end);
    reader.Read(out, 4, delivered, end);
    EXPECT_EQ(std::string(out, delivered), "abcd");
    EXPECT_FALSE(end);
    // Asking for 16 when 6 remain delivers the 6 and sets end.
    reader.Read(out, 16, delivered, end);
    EXPECT_EQ(std::string(out, delivered), "efghij");
    EXPECT_TRUE(end);
    reader.Read(out, 16, delivered, end);
    EXPECT_EQ(delivered, 0u);
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader, 7), pcm);
    // This reader cannot seek, so Seek reports failure.
    EXPECT_FALSE(reader.Seek(1.0f));

    // A data chunk that claims more than the file holds is what the file holds.
    WriteData("data\\cut.wav", RiffWave(FormatChunk(1, 1, 8000, 8) + "data" + Le32(1000) + pcm));
    SoundFileReaderWAV cut("data\\cut.wav");
    EXPECT_EQ(cut.dataSize, pcm.size());
    cut.Open();
    EXPECT_EQ(ReadAll(cut, 4), pcm);
}

TEST_F(SoundFileReaderTest, EmptyReaderDeliversEightBytesOfSilenceWithoutAFile) {
    SoundFileReaderEMP reader("data\\nowhere\\missing.wav");
    EXPECT_EQ(reader.file, nullptr);
    EXPECT_EQ(reader.dataSize, 8u);
    EXPECT_EQ(reader.channels, 1u);
    EXPECT_EQ(reader.bitsPerSample, 8u);
    EXPECT_EQ(reader.sampleRate, 22050u);
    reader.Open();
    // 0x80 is the midpoint of unsigned 8-bit PCM, so these 8 bytes are silence.
    EXPECT_EQ(ReadAll(reader, 3), std::string(8, '\x80'));
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(SoundFileReaderTest, BufferChoosesItsReaderByExtensionInAnyCaseAndLogsWhatItCannotRead) {
    WriteData("data\\good.wav", BassTest::Wav(1, 2, 44100, 16, {1, 2, 3, 4}));
    WriteData("data\\bad.wav", std::string("RIFX"));
    WriteData("data\\upper.WAV", BassTest::Wav(1, 2, 44100, 16, {1, 2, 3, 4}));
    WriteData("data\\mixed.Wav", BassTest::Wav(1, 2, 44100, 16, {1, 2, 3, 4}));
    const std::wstring missing = FileManager::Instance()->GetFullPath(L"data\\missing.wav");
    const struct {
        const char* name;
        bool wav;
        std::wstring error;  // empty: nothing logged
    } cases[] = {
        {"data\\good.wav", true, L""},
        {"data\\upper.WAV", true, L""},
        {"data\\mixed.Wav", true, L""},
        {"", false, L""},
        {"data\\nodot", false, L"Failed to load 'data\\nodot' sound file - unknown type"},
        {"data\\music.ogg", false, L"Failed to load 'data\\music.ogg' sound file - unknown type"},
        {"data\\wav.old", false, L"Failed to load 'data\\wav.old' sound file - unknown type"},
        {"data\\bad.wav", false, L"Failed to load 'data\\bad.wav' sound file - no RIFF header"},
        {"data\\missing.wav", false, L"Can't create file '" + missing + L"' GetLastError = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        // Opening the buffer picks a reader from the name's extension, ignoring case.
        RecordingBuffer buffer(c.name);
        buffer.Open();
        const std::vector<std::wstring> errors = LogErrors();
        if (!c.error.empty()) {
            // Each logged error is framed by a leading newline and a trailing '!'.
            EXPECT_EQ(errors, std::vector<std::wstring>{L"\n" + c.error + L"!"});
        } else {
            EXPECT_TRUE(errors.empty());
        }
        // Anything that is not a loadable WAV falls back to a reader with one channel at 22050 Hz,
        // the empty reader's format.
        EXPECT_EQ(dynamic_cast<SoundFileReaderWAV*>(buffer.reader.get()) != nullptr, c.wav);
        EXPECT_EQ(buffer.dataSize, 8u);
        EXPECT_EQ(buffer.channels, c.wav ? 2u : 1u);
        EXPECT_EQ(buffer.sampleRate, c.wav ? 44100u : 22050u);
        EXPECT_FALSE(buffer.streamed);
    }
}

TEST_F(SoundFileReaderTest, DataBeyondAFullQueueIsStreamed) {
    // Exactly a full queue is loaded whole; one byte more must be streamed.
    for (std::uint32_t size : {SoundBuffer::kQueueSize, SoundBuffer::kQueueSize + 1}) {
        SCOPED_TRACE(size);
        WriteData("data\\long.wav", RiffWave(FormatChunk(1, 2, 44100, 16) + Chunk("data", std::string(size, '\0'))));
        RecordingBuffer buffer("data\\long.wav");
        buffer.Open();
        EXPECT_EQ(buffer.dataSize, size);
        // 48 blocks of 0xC000 bytes make 0x240000, the queue size.
        EXPECT_EQ(buffer.streamed, size > 0x240000);
        // 44100 Hz × 2 channels × 2 bytes = 176400 bytes per second, which also gives the length.
        EXPECT_FLOAT_EQ(buffer.bytesPerSecond, 176400.0f);
        EXPECT_FLOAT_EQ(buffer.length, static_cast<float>(size) / 176400.0f);
    }
}

TEST_F(SoundFileReaderTest, StreamedBufferRefillsItsBlocksAndWrapsWhenLooping) {
    // 49 whole blocks of 8-bit data, so that the data ends exactly at the end of a block.
    std::string pcm(SoundBuffer::kQueueSize + SoundBuffer::kBlockSize, '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<char>(i % 251);
    WriteData("data\\music.wav", RiffWave(FormatChunk(1, 1, 22050, 8) + Chunk("data", pcm)));
    // WriteBlock copies from scratch, so it must hold up to a full queue.
    std::vector<std::uint8_t> scratch(SoundBuffer::kQueueSize);

    for (bool looped : {false, true}) {
        SCOPED_TRACE(looped);
        RecordingBuffer buffer("data\\music.wav");
        buffer.scratch = scratch.data();
        buffer.Open();
        ASSERT_TRUE(buffer.streamed);
        buffer.looped = looped;
        // Block indices wrap over the queue's 48 slots while 49 reads use up the data.
        for (std::uint32_t block = 0; block < 49; ++block) ASSERT_TRUE(buffer.ReadData(block % 48, 0xC000));
        EXPECT_EQ(buffer.written.back().bytes, pcm.substr(48 * 0xC000));
        // The data has ended: a looping buffer starts over, another one fails with silence.
        EXPECT_EQ(buffer.ReadData(3, 0xC000), looped);
        EXPECT_EQ(buffer.written.back().bytes, looped ? pcm.substr(0, 0xC000) : std::string(0xC000, '\x80'));
    }

    // Per frame, the blocks the device played out are refilled and queued again.
    RecordingBuffer buffer("data\\music.wav");
    buffer.scratch = scratch.data();
    buffer.Open();
    // Only a playing queue is refilled by Update.
    buffer.queueState = SoundBuffer::kQueuePlaying;
    buffer.played = {4, 5};
    buffer.Update();
    ASSERT_EQ(buffer.written.size(), 2u);
    EXPECT_EQ(buffer.written[0].index, 4u);
    // Refills read the data in order, so the second played slot gets the data's second block.
    EXPECT_EQ(buffer.written[1].bytes, pcm.substr(0xC000, 0xC000));
    EXPECT_EQ(buffer.queued, (std::vector<std::uint32_t>{4, 5}));
    // Two blocks of 0xC000 bytes at 22050 bytes per second (8-bit mono) add about 4.46 seconds.
    EXPECT_FLOAT_EQ(buffer.playedTime, 2.0f * 0xC000 / 22050.0f);
    EXPECT_FLOAT_EQ(buffer.queuePosition, 0.25f);

    // The engine's readers cannot seek, so a start time fails and is dropped.
    buffer.startTime = 2.0f;
    // With a start time set, SeekToStart fails and clears it, so the next call has nothing to seek
    // and succeeds.
    EXPECT_FALSE(buffer.SeekToStart());
    EXPECT_EQ(buffer.startTime, 0.0f);
    EXPECT_TRUE(buffer.SeekToStart());
}

TEST(SoundSystemTest, ResetListenerFacesDownTheNegativeZAxis) {
    SoundTest::FakeSoundSystem system;
    system.SetListenerPosition({1.0f, 2.0f, 3.0f});
    system.SetListenerOrientation({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // Reset puts the listener at the origin, facing negative Z with positive Y up, whatever was
    // set before.
    system.ResetListener();
    const Vector3 values[] = {system.listenerPosition, system.listenerFront, system.listenerUp};
    const Vector3 expected[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i].x, expected[i].x);
        EXPECT_EQ(values[i].y, expected[i].y);
        EXPECT_EQ(values[i].z, expected[i].z);
    }
}

}  // namespace
