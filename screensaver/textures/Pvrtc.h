// PVRTC decoding: every 64-bit block holds two low-resolution colours A and B and one modulation
// value per pixel. Both colour images are stretched to the full size by bilinear filtering between
// block centres (wrapping at the edges), and each pixel blends its A and B by its modulation value.
// 4 bpp blocks cover 4 x 4 pixels, 2 bpp blocks 8 x 4; blocks are stored in Morton order.
#pragma once

#include <cstdint>

namespace ScenePlayer {

enum class PvrtcMode { TwoBitsPerPixel, FourBitsPerPixel };

// The smallest level the blocks can describe: 2 x 2 blocks.
constexpr std::uint32_t PvrtcMinimumWidth(PvrtcMode mode) { return mode == PvrtcMode::TwoBitsPerPixel ? 16 : 8; }
constexpr std::uint32_t PvrtcMinimumHeight(PvrtcMode) { return 8; }

// Bytes of the blocks of a width x height level, the sides raised to the minimum.
std::uint64_t PvrtcLevelBytes(PvrtcMode mode, std::uint32_t width, std::uint32_t height);

// Decodes the blocks of a width x height level into width x height RGBA pixels, rows top first.
// Both sides are powers of two at least the minimum, and `blockBytes` is PvrtcLevelBytes of them;
// anything else throws std::invalid_argument before a byte is read.
void DecodePvrtc(PvrtcMode mode, const std::uint8_t* blocks, std::uint64_t blockBytes, std::uint32_t width,
                 std::uint32_t height, std::uint8_t* rgba);

}  // namespace ScenePlayer
