// Theora streams read through the engine's files: headers, frames decoded against the target time,
// the end of the stream, seeking by the key-frame index, the index's name and its faults, and
// damaged or unusual streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoFrameConverter.h"
#include "tests/gametools/video/VideoFixture.h"
#include "tests/support/TestStrings.h"

namespace VideoTest {
namespace {

using GameTools::VideoFile;
using GameTools::VideoFrameConverter;
using TestSupport::Rgb;

class VideoFiles : public VideoFixture {
protected:
    // The colour of the frame buffer's pixel in the middle of the picture's right half.
    static std::uint32_t FrameColour(const VideoFile& video) {
        Halvorn::Image image;
        image.Create(video.width, video.height, 32, true, 0, Halvorn::Image::FormatBGRA);
        VideoFrameConverter::Opaque(video.frameBuffer, image, {video.width, video.height});
        std::uint32_t pixel = 0;
        const std::size_t middle = (static_cast<std::size_t>(video.height / 2) * video.width + video.width * 3 / 4) * 4;
        std::memcpy(&pixel, image.data + middle, sizeof pixel);
        return pixel;
    }
};

TEST_F(VideoFiles, DecodesTheFramesThatAreDueAndEndsAtTheEndOfTheStream) {
    const TestSupport::EncodedVideo encoded = WriteVideo("data\\video\\clip.ogv", EightFrames(), false);
    ASSERT_EQ(encoded.keyFrames.size(), 2u);
    VideoFile video("data\\video\\clip.ogv");
    EXPECT_EQ(video.width, 64u);
    EXPECT_EQ(video.height, 48u);
    EXPECT_EQ(video.state, VideoFile::StateHeadersRead);
    EXPECT_FALSE(video.hasIndex);
    EXPECT_EQ(video.seekState, VideoFile::SeekIdle);
    ASSERT_EQ(Logged(L"(VideoFile::LoadSeekFile): File 'data\\video\\clip.vkf' not found!").size(), 1u);

    const auto colours = EightColours();
    ASSERT_TRUE(video.DecodeFrame(false, 0.0));
    EXPECT_NEAR(video.time, 0.1, 1e-6);
    EXPECT_TRUE(Near(FrameColour(video), colours[0])) << Text(FrameColour(video));
    EXPECT_FALSE(video.DecodeFrame(false, 0.05)) << "the frame shown until 0.1 s is still current";

    // Every frame whose end has come is decoded; the frame buffer holds the last of them.
    ASSERT_TRUE(video.DecodeFrame(false, 0.35));
    EXPECT_NEAR(video.time, 0.4, 1e-6);
    EXPECT_TRUE(Near(FrameColour(video), colours[3])) << Text(FrameColour(video));

    // Forced: exactly one packet, however far the frame is from being due.
    ASSERT_TRUE(video.DecodeFrame(true, 0.0));
    EXPECT_NEAR(video.time, 0.5, 1e-6);
    EXPECT_TRUE(Near(FrameColour(video), colours[4])) << Text(FrameColour(video));

    video.speed = 2.0f;
    ASSERT_TRUE(video.DecodeFrame(false, 0.33));
    EXPECT_NEAR(video.time, 0.7, 1e-6) << "the target time runs at twice the speed";

    ASSERT_TRUE(video.DecodeFrame(false, 100.0));
    EXPECT_TRUE(Near(FrameColour(video), colours[7])) << Text(FrameColour(video));
    EXPECT_FALSE(video.DecodeFrame(false, 100.0));
    EXPECT_EQ(video.state, VideoFile::StateEnded);
    EXPECT_EQ(video.time, 0.0);
    EXPECT_FALSE(video.DecodeFrame(true, 100.0));
    EXPECT_TRUE(LogErrors().size() == 1u) << "only the missing index";
}

TEST_F(VideoFiles, SeeksThroughTheIndexToTheFrameOfTheTime) {
    const TestSupport::EncodedVideo encoded = WriteVideo("data\\clip.ogv", EightFrames());
    ASSERT_EQ(encoded.keyFrames.size(), 2u);
    EXPECT_EQ(encoded.keyFrames[1].frame, 4u);
    VideoFile video("data\\clip.ogv");
    ASSERT_TRUE(video.hasIndex);
    EXPECT_EQ(video.keyFrames.size(), 2u);
    EXPECT_EQ(video.seekState, VideoFile::SeekLoaded);
    EXPECT_FALSE(video.DecodeFrame(false, 1.0)) << "nothing decodes before the first seek";

    const auto colours = EightColours();
    const struct {
        double time;
        std::size_t frame;
        float keyTime;
    } seeks[] = {
        {0.55, 5, 0.4f},  // between key frames: from the key frame at 0.4 to the frame of 0.55
        {0.0, 0, 0.0f},   // the start
        {0.45, 4, 0.4f},  // the key frame itself
        {0.75, 7, 0.4f},  // the last frame
        {-1.0, 0, 0.0f},  // before the first record: the first record
        {0.31, 3, 0.0f},
    };
    for (const auto& seek : seeks) {
        SCOPED_TRACE(seek.time);
        video.SeekToTime(seek.time);
        EXPECT_EQ(video.seekState, VideoFile::SeekIdle);
        EXPECT_EQ(video.state, VideoFile::StateHeadersRead);
        EXPECT_EQ(video.timeOffset, seek.keyTime);
        EXPECT_NEAR(video.time, (seek.frame + 1) * 0.1, 1e-5);
        ASSERT_TRUE(video.DecodeFrame(false, seek.time)) << "the frame the seek decoded is reported once";
        EXPECT_TRUE(Near(FrameColour(video), colours[seek.frame])) << Text(FrameColour(video));
    }
    // After a seek decoding goes on from there.
    ASSERT_TRUE(video.DecodeFrame(false, 0.45));
    EXPECT_TRUE(Near(FrameColour(video), colours[4])) << Text(FrameColour(video));

    // Past the end the seek never completes, and nothing decodes until the next seek.
    video.SeekToTime(5.0);
    EXPECT_NE(video.seekState, VideoFile::SeekIdle);
    EXPECT_FALSE(video.DecodeFrame(false, 5.0));
    video.SeekToTime(0.15);
    ASSERT_TRUE(video.DecodeFrame(false, 0.15));
    EXPECT_TRUE(Near(FrameColour(video), colours[1])) << Text(FrameColour(video));
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(VideoFiles, TheIndexIsNamedAfterTheVideoWithoutItsExtension) {
    const struct {
        const char* video;
        const char* index;
    } names[] = {
        {"video\\intro.ogv", "video\\intro.vkf"},
        {"movie", "movie.vkf"},
        {"a.b.ogv", "a.b.vkf"},
        {"dir.v\\movie", "dir.v\\movie.vkf"},
        {"dir.v/movie.ogv", "dir.v/movie.vkf"},
        {"clip.mpeg", "clip.vkf"},
    };
    for (const auto& name : names) EXPECT_EQ(VideoFile::IndexFileName(name.video), name.index) << name.video;
}

TEST_F(VideoFiles, AFaultyIndexIsNoIndexAndOnlyAMissingOneIsLogged) {
    const TestSupport::EncodedVideo encoded = WriteVideo("v.ogv", EightFrames(), false);
    const auto& keys = encoded.keyFrames;
    const struct {
        const char* what;
        std::string bytes;
    } indexes[] = {
        {"a wrong magic", TestSupport::BuildKeyFrameIndex(keys, {std::nullopt, std::nullopt, 100, "HVVKG"})},
        {"a wrong total size", TestSupport::BuildKeyFrameIndex(keys, {std::nullopt, 58, 100, "HVVKF"})},
        {"another version", TestSupport::BuildKeyFrameIndex(keys, {std::nullopt, std::nullopt, 101, "HVVKF"})},
        {"an inflated count", TestSupport::BuildKeyFrameIndex(keys, {0x10000000u, std::nullopt, 100, "HVVKF"})},
        {"a count one short", TestSupport::BuildKeyFrameIndex(keys, {1u, std::nullopt, 100, "HVVKF"})},
        {"no records", TestSupport::BuildKeyFrameIndex({})},
        {"a cut record", TestSupport::BuildKeyFrameIndex(keys).substr(0, 47)},
    };
    for (const auto& index : indexes) {
        SCOPED_TRACE(index.what);
        WriteData("v.vkf", index.bytes);
        Halvorn::MessageManager::Instance()->ClearMessages();
        VideoFile video("v.ogv");
        EXPECT_FALSE(video.hasIndex);
        EXPECT_TRUE(video.keyFrames.empty());
        EXPECT_EQ(video.seekState, VideoFile::SeekIdle);
        for (const std::wstring& line : LogLines()) ADD_FAILURE() << Halvorn::ToNarrow(line);
        // Without an index the stream stays where it is.
        ASSERT_TRUE(video.DecodeFrame(false, 0.25));
        video.SeekToTime(0.0);
        EXPECT_NEAR(video.time, 0.3, 1e-6);
    }
}

// Where each page of an Ogg stream begins, its length and its granule position.
struct OggPage {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::int64_t granule = 0;
};

std::vector<OggPage> SplitPages(const std::string& bytes) {
    std::vector<OggPage> pages;
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        const auto* header = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t segments = header[26];
        std::size_t size = 27 + segments;
        if (at + size > bytes.size()) break;
        for (std::size_t i = 0; i < segments; ++i) size += header[27 + i];
        OggPage page{at, size, 0};
        std::memcpy(&page.granule, header + 6, sizeof page.granule);
        pages.push_back(page);
        at += size;
    }
    EXPECT_EQ(at, bytes.size()) << "the writer's pages fill the stream";
    return pages;
}

TEST_F(VideoFiles, AfterAHoleFramesWaitForTheirOwnTimeAndForTheNextKeyFrame) {
    // 24 frames at 10 per second with key frames at 0, 8 and 16, each frame on a page of its own.
    TestSupport::TheoraVideoLayout layout = EightFrames();
    layout.keyFrameInterval = 8;
    layout.pagePerFrame = true;
    layout.frames.clear();
    for (int i = 0; i < 24; ++i)
        layout.frames.push_back(Rgb{static_cast<std::uint8_t>(40 + 8 * i), static_cast<std::uint8_t>(200 - 6 * i),
                                    static_cast<std::uint8_t>(40 + i % 3 * 60)});
    const TestSupport::EncodedVideo encoded = TestSupport::EncodeTheora(layout);
    ASSERT_EQ(encoded.keyFrames.size(), 3u);
    ASSERT_EQ(encoded.keyFrames[1].frame, 8u);
    ASSERT_EQ(encoded.keyFrames[2].frame, 16u);
    const std::vector<OggPage> pages = SplitPages(encoded.bytes);
    // The frame a page of the video holds (-1 for the header pages), from its granule position.
    const auto frameOf = [](const OggPage& page) {
        return page.granule <= 0 ? -1 : static_cast<int>((page.granule >> 6) + (page.granule & 63)) - 1;
    };

    const struct {
        const char* what;
        int first, last;  // the frames whose pages are damaged
        bool corrupt;     // a byte changed, so that the page fails its checksum; else the pages are cut out
        std::vector<int> shown;
    } cases[] = {
        {"four pages lost inside a group", 10, 13, false, {0, 1, 2, 3, 4,  5,  6,  7,  8,  9,  9,  9,
                                                           9, 9, 9, 9, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"four pages with a wrong checksum", 10, 13, true, {0, 1, 2, 3, 4,  5,  6,  7,  8,  9,  9,  9,
                                                            9, 9, 9, 9, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"the page before a key frame", 15, 15, true, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                       12, 13, 14, 14, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"a key frame's page", 8, 8, false, {0, 1, 2, 3, 4,  5,  6,  7,  7,  7,  7,  7,
                                             7, 7, 7, 7, 16, 17, 18, 19, 20, 21, 22, 23}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = encoded.bytes;
        for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
            if (frameOf(*page) < c.first || frameOf(*page) > c.last) continue;
            if (c.corrupt)
                bytes[page->offset + page->size - 1] ^= 0x55;
            else
                bytes.erase(page->offset, page->size);
        }
        WriteData("holed.ogv", bytes);
        VideoFile video("holed.ogv");

        // Asked in the middle of each frame's time: what the frame buffer holds when a frame is
        // reported, else the frame reported before.
        std::vector<int> shown;
        int current = -1;
        for (int k = 0; k < 24; ++k) {
            if (video.DecodeFrame(false, k * 0.1 + 0.05)) {
                // The frame of the nearest colour, when it is near enough to be that frame.
                const std::uint32_t pixel = FrameColour(video);
                current = -1;
                int nearest = 1000;
                for (int i = 0; i < 24; ++i) {
                    const Rgb& c = layout.frames[i];
                    const int distance = std::abs(static_cast<int>(pixel >> 16 & 0xFF) - c.r) +
                                         std::abs(static_cast<int>(pixel >> 8 & 0xFF) - c.g) +
                                         std::abs(static_cast<int>(pixel & 0xFF) - c.b);
                    if (distance < nearest && Near(pixel, c, 6)) {
                        nearest = distance;
                        current = i;
                    }
                }
                EXPECT_NEAR(video.time, (k + 1) * 0.1, 1e-6) << k;
            }
            shown.push_back(current);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(VideoFiles, DamagedAndUnusualStreams) {
    TestSupport::TheoraVideoLayout layout = EightFrames();
    const std::string whole = TestSupport::EncodeTheora(layout).bytes;
    const std::wstring refused = L"Incorrect file 'bad.ogv' format";
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"cut inside the headers", whole.substr(0, 200)},
        {"no stream at all", std::string(5000, 'z')},
        {"empty", std::string()},
        {"the header pages without their first", whole.substr(whole.find("OggS", 4))},
    };
    for (const auto& bad : damaged) {
        SCOPED_TRACE(bad.what);
        WriteData("bad.ogv", bad.bytes);
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FileError>([] { VideoFile video("bad.ogv"); }), refused);
    }

    // A stream that is not Theora comes first: it is stepped over, and its pages among the video's
    // are ignored.
    layout.otherStreamFirst = true;
    WriteVideo("two.ogv", layout);
    VideoFile two("two.ogv");
    EXPECT_EQ(two.width, 64u);
    two.SeekToTime(0.55);
    ASSERT_TRUE(two.DecodeFrame(false, 0.55));
    EXPECT_TRUE(Near(FrameColour(two), EightColours()[5])) << Text(FrameColour(two));

    // A stream cut after a few frames ends there.
    const TestSupport::EncodedVideo encoded = TestSupport::EncodeTheora(EightFrames());
    WriteData("cut.ogv", encoded.bytes.substr(0, encoded.keyFrames[1].offset + 10));
    VideoFile cut("cut.ogv");
    EXPECT_TRUE(cut.DecodeFrame(false, 100.0));
    EXPECT_FALSE(cut.DecodeFrame(false, 100.0));
    EXPECT_EQ(cut.state, VideoFile::StateEnded);

    EXPECT_THROW(VideoFile("missing.ogv"), Halvorn::FatalError);
}

}  // namespace
}  // namespace VideoTest
