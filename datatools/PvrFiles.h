// Writes PVR textures (the 52-byte version 2 header and the levels after it) and PVRTC blocks, for
// the screensaver's demo data, its texture tests and the fuzzing seeds.
#pragma once

#include <cstdint>
#include <string>

namespace DataTools {

struct PvrLayout {
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::uint32_t pixelType = 0x12;  // 0x10 RGBA 4444, 0x12 RGBA 8888, 0x18 PVRTC 2 bpp, 0x19 4 bpp
    std::uint32_t mipCount = 0;
    bool mipFlag = false;            // 0x100 in the pixel-format flags
    std::uint32_t bitsPerPixel = 0;  // 0: the pixel type's own
    std::uint32_t headerSize = 52;
};

std::string BuildPvrHeader(const PvrLayout& layout);
// The header, then the levels' bytes as given.
std::string BuildPvr(const PvrLayout& layout, const std::string& levels);

// One PVRTC block: the modulation word, then the colour word.
std::string PvrtcBlock(std::uint32_t modulation, std::uint32_t colour);
// A colour word of an opaque colour A (red and green 5 bits, blue 4 bits) and an opaque colour B
// (5 bits each), with the block's mode bit.
std::uint32_t PvrtcOpaqueColours(std::uint32_t aRed, std::uint32_t aGreen, std::uint32_t aBlue4, std::uint32_t bRed,
                                 std::uint32_t bGreen, std::uint32_t bBlue, bool modeBit = false);
// Where block (x, y) of a blocksX x blocksY level lies, counted in blocks: Morton order, y in the
// lower bit of each pair.
std::uint32_t PvrtcBlockIndex(std::uint32_t x, std::uint32_t y, std::uint32_t blocksX, std::uint32_t blocksY);
// The modulation word of a 4 bpp block whose pixels all hold the value (0 to 3).
std::uint32_t PvrtcFlatModulation4(std::uint32_t value);

}  // namespace DataTools
