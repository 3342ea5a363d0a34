// One writable block read by several channels, each at its own cursor, while it is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBlock.h"
#include "platform/audio/AudioMixer.h"

namespace {

using Platform::AudioBlock;
using Platform::AudioBlockSource;
using Platform::AudioFormat;

constexpr AudioFormat kStereo16{22050, 2, 16};

std::vector<std::uint8_t> Counting(std::size_t bytes, std::uint8_t first) {
    std::vector<std::uint8_t> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

TEST(AudioBlock, StartsSilentInItsFormat) {
    const AudioBlock wide(kStereo16, 9);  // two whole frames and a byte
    EXPECT_EQ(wide.Frames(), 2u);
    const AudioBlock narrow(AudioFormat{8000, 1, 8}, 3);
    std::vector<std::uint8_t> bytes(3);
    ASSERT_TRUE(narrow.Read(0, bytes.data(), 3));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x80, 0x80, 0x80}));
}

TEST(AudioBlock, RangesBeyondTheEndAreRefusedWhole) {
    AudioBlock block(kStereo16, 16);
    const auto data = Counting(16, 1);
    EXPECT_FALSE(block.Write(12, data.data(), 5));
    EXPECT_FALSE(block.Write(17, data.data(), 0));
    EXPECT_TRUE(block.Write(12, data.data(), 4));
    std::vector<std::uint8_t> out(16, 0xEE);
    EXPECT_FALSE(block.Read(1, out.data(), 16));
    EXPECT_EQ(out[0], 0xEE);
    ASSERT_TRUE(block.Read(0, out.data(), 16));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST(AudioBlockSource, EachReaderKeepsItsCursorAndSeesLaterWrites) {
    auto block = std::make_shared<AudioBlock>(kStereo16, 40);  // 10 frames
    const auto data = Counting(40, 10);
    ASSERT_TRUE(block->Write(0, data.data(), 40));
    AudioBlockSource first(block);
    AudioBlockSource second(block);
    EXPECT_EQ(first.LengthFrames(), 10u);

    std::vector<std::uint8_t> out(40);
    ASSERT_EQ(first.Read(out.data(), 3), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 12), Counting(12, 10));
    // The second reader starts at the beginning, after a write the first has not reached yet.
    const auto fresh = Counting(8, 200);
    ASSERT_TRUE(block->Write(12, fresh.data(), 8));
    ASSERT_EQ(second.Read(out.data(), 5), 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 12, out.begin() + 20), fresh);
    // Reading stops at the end; seeking goes anywhere up to it.
    EXPECT_EQ(first.Read(out.data(), 10), 7u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 8), fresh);
    EXPECT_EQ(first.Read(out.data(), 1), 0u);
    EXPECT_FALSE(first.Seek(11));
    ASSERT_TRUE(first.Seek(9));
    EXPECT_EQ(first.Read(out.data(), 4), 1u);
}

}  // namespace
