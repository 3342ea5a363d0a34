// The Ogg Vorbis reader over files encoded by the tests: the description, reads from the start,
// seeks, and files that are no Ogg Vorbis or break off or go bad in the middle.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "screensaver/sound/SoundFileReaderOGG.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/platform/bass/BassTestFiles.h"

namespace {

using ScenePlayer::SoundFileReaderOGG;

constexpr const char* kName = "data\\sounds\\tone.ogg";

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every byte the reader delivers from where it stands, in reads of `piece` bytes.
std::vector<std::uint8_t> ReadAll(SoundFileReaderOGG& reader, std::uint32_t piece = 4096) {
    std::vector<std::uint8_t> all;
    std::vector<std::uint8_t> block(piece);
    for (int reads = 0; reads < 100000; ++reads) {
        std::uint32_t delivered = 0;
        bool end = false;
        reader.Read(block.data(), piece, delivered, end);
        all.insert(all.end(), block.begin(), block.begin() + delivered);
        if (end) return all;
    }
    ADD_FAILURE() << "the reader never reported its end";
    return all;
}

// The file with its pages from `firstPage` on made undecodable: each one follows a gap in the page
// numbers and carries no audio packet, so the decoder meets one hole after another.
std::vector<std::uint8_t> BreakPagesFrom(const std::vector<std::uint8_t>& file, int firstPage, int& broken) {
    std::vector<std::uint8_t> out;
    broken = 0;
    std::size_t at = 0;
    int page = 0;
    while (at + 27 <= file.size()) {
        const std::size_t segments = file[at + 26];
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += file[at + 27 + s];
        const std::size_t headerLength = 27 + segments;
        std::vector<std::uint8_t> header(file.begin() + at, file.begin() + at + headerLength);
        std::vector<std::uint8_t> content(file.begin() + at + headerLength, file.begin() + at + headerLength + body);
        if (page >= firstPage && !(header[5] & 4)) {
            ++broken;
            std::uint32_t sequence = 0;
            std::memcpy(&sequence, &header[18], 4);
            sequence += 2 * broken;
            std::memcpy(&header[18], &sequence, 4);
            std::fill(content.begin(), content.end(), 0x01);
            ogg_page og{header.data(), static_cast<long>(header.size()), content.data(),
                        static_cast<long>(content.size())};
            ogg_page_checksum_set(&og);
        }
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), content.begin(), content.end());
        at += headerLength + body;
        ++page;
    }
    return out;
}

class SoundFileReaderOGGTest : public SoundTest::SoundFixture {};

TEST_F(SoundFileReaderOGGTest, DescribesTheStreamAndReadsItFromTheStart) {
    WriteData(kName, Bytes(BassTest::OggTones(44100, 2, {440.0}, 1.0, 0.5f)));
    SoundFileReaderOGG reader(kName);
    EXPECT_EQ(reader.dataSize, 176400u);
    EXPECT_EQ(reader.channels, 2u);
    EXPECT_EQ(reader.sampleRate, 44100u);
    EXPECT_EQ(reader.bitsPerSample, 16u);
    // Described, the decoder is closed again until data is needed.
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetPosition(), 0.0f);

    std::uint8_t byte = 0xAA;
    std::uint32_t delivered = 7;
    bool end = false;
    reader.Read(&byte, 0, delivered, end);
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(end);
    EXPECT_EQ(byte, 0xAA);

    const std::vector<std::uint8_t> first = ReadAll(reader, 1000);
    EXPECT_TRUE(reader.IsOpen());
    ASSERT_EQ(first.size(), 176400u);
    // Read again from a rewind, in other pieces: the same bytes from sample 0.
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader, 65536), first);
    // The sine starts at 0 on the left and the right channel is silent.
    EXPECT_LE(std::abs(static_cast<std::int16_t>(first[0] | first[1] << 8)), 300);
    for (std::size_t i = 2; i < first.size(); i += 4)
        ASSERT_LE(std::abs(static_cast<std::int16_t>(first[i] | first[i + 1] << 8)), 300) << "at byte " << i;
}

TEST_F(SoundFileReaderOGGTest, SeekBeforeTheEndMovesAndAtTheEndFailsInPlace) {
    WriteData(kName, Bytes(BassTest::OggTones(44100, 2, {440.0}, 1.0, 0.5f)));
    SoundFileReaderOGG reader(kName);
    std::vector<std::uint8_t> block(20000);
    std::uint32_t delivered = 0;
    bool end = false;
    reader.Read(block.data(), 20000, delivered, end);
    ASSERT_EQ(delivered, 20000u);
    const float where = reader.GetPosition();
    EXPECT_NEAR(where, 5000.0f / 44100.0f, 1e-3f);
    for (const float beyond : {1.0f, 1.5f}) {
        EXPECT_FALSE(reader.Seek(beyond));
        EXPECT_EQ(reader.GetPosition(), where);
    }
    EXPECT_TRUE(reader.Seek(0.5f));
    EXPECT_NEAR(reader.GetPosition(), 0.5f, 1e-3f);
    EXPECT_EQ(ReadAll(reader).size(), 176400u - 88200u);
}

TEST_F(SoundFileReaderOGGTest, FilesThatAreNoWholeOggVorbisStreamAreAnIncorrectFormat) {
    const std::vector<std::uint8_t> ogg = BassTest::OggTones(22050, 1, {440.0}, 0.5, 0.5f);
    // Cut inside the setup header.
    const auto keep = [&](std::size_t bytes) { return Bytes(BassTest::CutShort(ogg, ogg.size() - bytes)); };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "Not a sound at all, only a line of text.\n"},
        {"empty", ""},
        {"first 100 bytes", keep(100)},
        {"first 1000 bytes", keep(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteData(kName, c.bytes);
        try {
            SoundFileReaderOGG reader(kName);
            ADD_FAILURE() << "accepted";
        } catch (const Halvorn::FileError& error) {
            EXPECT_EQ(error.GetText(),
                      L"Failed to load '" + Halvorn::ToWide(kName) + L"' sound file - incorrect format");
        }
    }
}

TEST_F(SoundFileReaderOGGTest, StreamThatGoesBadMidwayEndsWithinSixteenFailures) {
    // Pure tones compress well: it takes half a minute of them to fill enough pages.
    std::vector<double> tones;
    for (int i = 0; i < 16; ++i) tones.push_back(300.0 + 50.0 * i);
    const std::vector<std::uint8_t> ogg = BassTest::OggTones(44100, 2, tones, 3.0, 0.5f);
    int broken = 0;
    WriteData(kName, Bytes(BreakPagesFrom(ogg, 4, broken)));
    ASSERT_GE(broken, SoundFileReaderOGG::kFailuresInARow + 2);
    SoundFileReaderOGG reader(kName);
    ClearLog();
    const std::vector<std::uint8_t> all = ReadAll(reader, 0x10000);
    EXPECT_LT(all.size(), reader.dataSize);
    const std::vector<std::wstring> errors = LogErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"stays damaged"), std::wstring::npos);
    // Ended: further reads deliver nothing until the stream is rewound.
    std::uint8_t block[16];
    std::uint32_t delivered = 1;
    bool end = false;
    reader.Read(block, sizeof block, delivered, end);
    EXPECT_EQ(delivered, 0u);
    EXPECT_TRUE(end);
    reader.Rewind();
    reader.Read(block, sizeof block, delivered, end);
    EXPECT_EQ(delivered, sizeof block);
}

}  // namespace
