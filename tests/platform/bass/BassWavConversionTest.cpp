// WAV layouts played as 16 bits: 24-bit PCM and the extensible format chunk, loaded as samples from
// memory and streamed through file procedures alike. A 24-bit sample keeps its upper 16 bits: the
// low byte is dropped (truncated towards minus infinity), never rounded.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/bass/Bass.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using BassTest::CutShort;
using BassTest::Extensible;
using BassTest::OfflineBass;
using BassTest::UserFile;
using BassTest::Wav;

constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::uint32_t kFrontCentre = 4;
constexpr std::uint32_t kFrontLeftRight = 3;

enum class Path { Sample, Stream };

std::string PathName(Path path) { return path == Path::Sample ? "Sample" : "Stream"; }

// Opens the file the way the sound back end does for the path: a channel of a sample loaded from
// memory, or a stream reading the file through its procedures. 0 when refused.
class Opened {
public:
    Opened(Path path, const std::vector<std::uint8_t>& bytes) : m_file(std::make_unique<UserFile>(bytes)) {
        if (path == Path::Sample) {
            m_sample = BASS_SampleLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 1, 0);
            m_channel = m_sample ? BASS_SampleGetChannel(m_sample, FALSE) : 0;
        } else {
            m_stream = BASS_StreamCreateFileUser(STREAMFILE_NOBUFFER, 0, &UserFile::kProcs, m_file.get());
            m_channel = m_stream;
        }
    }
    // The stream reads its file until it is freed.
    ~Opened() {
        if (m_stream) BASS_StreamFree(m_stream);
        if (m_sample) BASS_SampleFree(m_sample);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    DWORD Channel() const { return m_channel; }
    const UserFile& File() const { return *m_file; }

private:
    std::unique_ptr<UserFile> m_file;
    HSAMPLE m_sample = 0;
    HSTREAM m_stream = 0;
    HCHANNEL m_channel = 0;
};

struct ConvertedCase {
    const char* name;
    std::vector<std::uint8_t> file;
    QWORD frameBytes;              // as played: 2 mono, 4 stereo
    std::vector<int> left, right;  // every frame, as played
};

class ConvertedWavs : public OfflineBass, public ::testing::WithParamInterface<std::tuple<ConvertedCase, Path>> {};

TEST_P(ConvertedWavs, PlayTheExpected16BitSamples) {
    const auto& [c, path] = GetParam();
    Opened opened(path, c.file);
    ASSERT_NE(opened.Channel(), 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(opened.Channel(), BASS_POS_BYTE), c.left.size() * c.frameBytes);
    ASSERT_TRUE(BASS_ChannelPlay(opened.Channel(), TRUE));
    const auto out = Render(c.left.size() + 1);
    for (std::size_t i = 0; i < c.left.size(); ++i) {
        EXPECT_EQ(out[2 * i], c.left[i]) << "frame " << i;
        EXPECT_EQ(out[2 * i + 1], c.right[i]) << "frame " << i;
    }
    EXPECT_EQ(out[2 * c.left.size()], 0) << "after the end";
    EXPECT_EQ(BASS_ChannelIsActive(opened.Channel()), BASS_ACTIVE_STOPPED);
}

// The extremes, the values either side of a step of the low byte, and a value that shows which
// byte is kept.
const std::vector<int> kMono24 = {0x7FFFFF, -0x800000, 0x0000FF, 0x000100, -1, -0x100, -0x101, 0x123456};
const std::vector<int> kMono24Played = {32767, -32768, 0, 1, -1, -1, -2, 0x1234};

INSTANTIATE_TEST_SUITE_P(
    All, ConvertedWavs,
    ::testing::Combine(
        ::testing::Values(ConvertedCase{"Mono24", Wav(1, 1, 44100, 24, kMono24), 2, kMono24Played, kMono24Played},
                          ConvertedCase{
                              "Stereo24",
                              Wav(1, 2, 44100, 24, {0x7FFFFF, -0x800000, -0x800000, 0x7FFFFF, 0x345678, -0x345678}),
                              4,
                              {32767, -32768, 0x3456},
                              {-32768, 32767, -0x3457}},
                          ConvertedCase{"ExtensibleStereo16",
                                        Wav(kExtensible, 2, 44100, 16, {1000, -1000, 32767, -32768}, {},
                                            Extensible(1, 16, kFrontLeftRight)),
                                        4,
                                        {1000, 32767},
                                        {-1000, -32768}},
                          ConvertedCase{"ExtensibleMono24",
                                        Wav(kExtensible, 1, 44100, 24, kMono24, {}, Extensible(1, 24, kFrontCentre)), 2,
                                        kMono24Played, kMono24Played},
                          ConvertedCase{"ExtensibleStereo24",
                                        Wav(kExtensible, 2, 44100, 24, {0x7FFFFF, -0x800000, 0x000180, -0x000180}, {},
                                            Extensible(1, 24, kFrontLeftRight)),
                                        4,
                                        {32767, 1},
                                        {-32768, -2}},
                          // 20 valid bits sit at the top of their 24-bit containers.
                          ConvertedCase{"Extensible20BitsIn24",
                                        Wav(kExtensible, 1, 44100, 24, {0x7FFFF0, -0x800000, 0x000010}, {},
                                            Extensible(1, 20, kFrontCentre)),
                                        2,
                                        {32767, -32768, 0},
                                        {32767, -32768, 0}},
                          // A data chunk cut inside a frame plays the whole frames before the cut.
                          ConvertedCase{"Stereo24CutInAFrame",
                                        CutShort(Wav(1, 2, 44100, 24, {0x010000, 0x020000, 0x030000, 0x040000}), 2),
                                        4,
                                        {0x0100},
                                        {0x0200}}),
        ::testing::Values(Path::Sample, Path::Stream)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + PathName(std::get<1>(info.param)); });

// Longer than one read of the stream's converter: whole frames across every read, the byte
// positions in the 16-bit layout, and a loop back to the start.
using StreamConversion = OfflineBass;

TEST_F(StreamConversion, Stereo24SeeksAndLoopsByThe16BitFrame) {
    constexpr int kFrames = 3000;
    std::vector<int> values;
    for (int i = 0; i < kFrames; ++i) {
        values.push_back(i * 256 + 0x7F);  // the low byte is dropped
        values.push_back(-i * 256 - 1);    // truncated downwards: -i - 1
    }
    UserFile file(Wav(1, 2, 44100, 24, values));
    const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_NOBUFFER, BASS_SAMPLE_LOOP, &UserFile::kProcs, &file);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE), QWORD{kFrames} * 4);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 1000 * 4, BASS_POS_BYTE));
    ASSERT_TRUE(BASS_ChannelPlay(stream, FALSE));
    const auto out = Render(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const int frame = (1000 + i) % kFrames;
        ASSERT_EQ(out[2 * i], frame) << "output frame " << i;
        ASSERT_EQ(out[2 * i + 1], -frame - 1) << "output frame " << i;
    }
    EXPECT_EQ(BASS_ChannelGetPosition(stream, BASS_POS_BYTE), 1000u * 4);
    ASSERT_TRUE(BASS_StreamFree(stream));
    EXPECT_EQ(file.closes.load(), 1);
}

struct RefusedWavCase {
    const char* name;
    std::vector<std::uint8_t> file;
    int error;
};

std::string WithByte(std::string text, std::size_t at, char byte) {
    text[at] = byte;
    return text;
}

class RefusedExtensibleWavs : public OfflineBass,
                              public ::testing::WithParamInterface<std::tuple<RefusedWavCase, Path>> {};

TEST_P(RefusedExtensibleWavs, GiveNoChannelAndTheReason) {
    const auto& [c, path] = GetParam();
    Opened opened(path, c.file);
    EXPECT_EQ(opened.Channel(), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    if (path == Path::Stream) {
        EXPECT_EQ(opened.File().closes.load(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, RefusedExtensibleWavs,
    ::testing::Combine(
        ::testing::Values(
            RefusedWavCase{"FloatSubformat", Wav(kExtensible, 1, 44100, 32, {0}, {}, Extensible(3, 32, kFrontCentre)),
                           BASS_ERROR_CODEC},
            // PCM's tag with a GUID tail of another family names some other format.
            RefusedWavCase{"UnknownSubformat",
                           Wav(kExtensible, 1, 44100, 16, {0}, {}, WithByte(Extensible(1, 16, kFrontCentre), 21, 'x')),
                           BASS_ERROR_CODEC},
            RefusedWavCase{"ThirtyTwoBitPcm", Wav(kExtensible, 1, 44100, 32, {0}, {}, Extensible(1, 32, kFrontCentre)),
                           BASS_ERROR_FORMAT},
            RefusedWavCase{"ValidBitsBeyondTheContainer",
                           Wav(kExtensible, 1, 44100, 16, {0}, {}, Extensible(1, 24, kFrontCentre)), BASS_ERROR_FORMAT},
            RefusedWavCase{"NoExtension", Wav(kExtensible, 1, 44100, 16, {0}, {}, std::string(2, '\0')),
                           BASS_ERROR_FILEFORM},
            RefusedWavCase{"ExtensionTooShort",
                           Wav(kExtensible, 1, 44100, 16, {0}, {}, WithByte(Extensible(1, 16, kFrontCentre), 0, 21)),
                           BASS_ERROR_FILEFORM},
            RefusedWavCase{"ExtensionBeyondTheChunk",
                           Wav(kExtensible, 1, 44100, 16, {0}, {}, WithByte(Extensible(1, 16, kFrontCentre), 1, 1)),
                           BASS_ERROR_FILEFORM},
            // The file ends inside the extension (the data chunk comes first).
            RefusedWavCase{"CutInTheExtension",
                           CutShort(Wav(kExtensible, 1, 44100, 16, {}, BassTest::Chunk("data", std::string(4, '\1')),
                                        Extensible(1, 16, kFrontCentre)),
                                    8 + 10),
                           BASS_ERROR_FILEFORM}),
        ::testing::Values(Path::Sample, Path::Stream)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + PathName(std::get<1>(info.param)); });

}  // namespace
