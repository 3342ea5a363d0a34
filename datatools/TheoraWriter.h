// Short Ogg Theora videos for the demo data, tests, seeds and benchmarks: every frame one solid colour, encoded
// through libtheoraenc with a chosen key-frame interval. A key frame always begins a fresh page, so
// the writer can tell where reading resumes for it; the HVVKF writer turns those places into the
// video's key-frame index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DataTools {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct TheoraVideoLayout {
    // The picture; the encoded frame is this rounded up to multiples of 16.
    std::uint32_t width = 64;
    std::uint32_t height = 48;
    std::uint32_t fpsNumerator = 10;
    std::uint32_t fpsDenominator = 1;
    std::uint32_t keyFrameInterval = 4;
    // 420, 422 or 444.
    int chroma = 420;
    // A stream that is not Theora begins first, and one of its pages sits among the Theora pages.
    bool otherStreamFirst = false;
    std::vector<Rgb> frames;
    // The leftmost columns of every frame hold the same fine pattern instead: a key frame then costs
    // far more than the next frame's change, so key frames come only at the chosen interval.
    std::uint32_t patternColumns = 0;
    // When set, every frame is this picture instead (rows top-down, 3 bytes a pixel, width x height).
    std::vector<std::uint8_t> picture;
    // Every frame on a page of its own, so that every page carries the granule position of its frame.
    bool pagePerFrame = false;
};

struct KeyFrame {
    std::uint32_t frame = 0;
    std::uint32_t offset = 0;  // the byte where the page holding the key frame begins
    double time = 0.0;         // the frame's start in seconds
};

struct EncodedVideo {
    std::string bytes;
    std::vector<KeyFrame> keyFrames;
    std::uint32_t frameWidth = 0;
    std::uint32_t frameHeight = 0;
};

EncodedVideo EncodeTheora(const TheoraVideoLayout& layout);

// The studio-range YCbCr of a colour.
void RgbToYCbCr(const Rgb& colour, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr);

struct KeyFrameIndexOptions {
    std::optional<std::uint32_t> count;      // the record count written, instead of the records'
    std::optional<std::uint32_t> totalSize;  // the header's size field, instead of the real one
    std::uint32_t version = 100;
    std::string magic = "HVVKF";
};

// The ".vkf" index of the key frames: the header, the count and one 20-byte record each.
std::string BuildKeyFrameIndex(const std::vector<KeyFrame>& keyFrames, const KeyFrameIndexOptions& options = {});

}  // namespace DataTools
