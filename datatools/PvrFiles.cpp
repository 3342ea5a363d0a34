/*
 * Builds PVR version 2 texture bytes and the PVRTC data that goes into them. BuildPvr puts the
 * header from BuildPvrHeader in front of level bytes the caller makes. The Pvrtc helpers make
 * those bytes by packing colour words and modulation words and by placing blocks in Morton order.
 */
#include "datatools/PvrFiles.h"

#include "datatools/LittleEndian.h"

namespace DataTools {

namespace {

std::uint32_t BitsOf(std::uint32_t pixelType) {
    switch (pixelType) {
        case 0x10:
        case 0x11:
            return 16;
        case 0x12:
            return 32;
        case 0x15:
            return 24;
        case 0x0C:
        case 0x18:
            return 2;
        default:
            return 4;
    }
}

}  // namespace

std::string BuildPvrHeader(const PvrLayout& layout) {
    std::string out;
    PutU32(out, layout.headerSize);
    PutU32(out, layout.height);
    PutU32(out, layout.width);
    PutU32(out, layout.mipCount);
    PutU32(out, layout.pixelType | (layout.mipFlag ? 0x100u : 0u));
    PutU32(out, 0);  // data size
    PutU32(out, layout.bitsPerPixel ? layout.bitsPerPixel : BitsOf(layout.pixelType));
    for (int mask = 0; mask < 4; ++mask) PutU32(out, 0);
    out += "PVR!";
    PutU32(out, 1);  // surfaces
    return out;
}

std::string BuildPvr(const PvrLayout& layout, const std::string& levels) {
    std::string out = BuildPvrHeader(layout);
    // A header size above 52 leaves a gap before the levels.
    if (layout.headerSize > out.size()) out.resize(layout.headerSize, '\0');
    return out + levels;
}

std::string PvrtcBlock(std::uint32_t modulation, std::uint32_t colour) {
    std::string out;
    PutU32(out, modulation);
    PutU32(out, colour);
    return out;
}

std::uint32_t PvrtcOpaqueColours(std::uint32_t aRed, std::uint32_t aGreen, std::uint32_t aBlue4, std::uint32_t bRed,
                                 std::uint32_t bGreen, std::uint32_t bBlue, bool modeBit) {
    // Bit 15 is set in both halves. A takes bits 1 to 14 of the low half and leaves bit 0 for the
    // mode bit, and B fills the high half. For aRed 31 and the rest 0, A is 0xFC00. Components are
    // masked, so oversized values lose their high bits.
    const std::uint32_t a = 0x8000u | (aRed & 31) << 10 | (aGreen & 31) << 5 | (aBlue4 & 15) << 1;
    const std::uint32_t b = 0x8000u | (bRed & 31) << 10 | (bGreen & 31) << 5 | (bBlue & 31);
    return b << 16 | a | (modeBit ? 1u : 0u);
}

std::uint32_t PvrtcBlockIndex(std::uint32_t x, std::uint32_t y, std::uint32_t blocksX, std::uint32_t blocksY) {
    std::uint32_t index = 0;
    std::uint32_t shift = 0;
    // Bit pairs interleave only while both sides still exceed 1 << shift; the larger side's
    // remaining bits then go above them. For blocksX 4, blocksY 2 and block (3, 1), the loop stops
    // at shift 1 with index 3, and x >> 1 adds 4, giving 7.
    while ((1u << shift) < blocksX && (1u << shift) < blocksY) {
        index |= ((y >> shift) & 1) << (2 * shift);
        index |= ((x >> shift) & 1) << (2 * shift + 1);
        ++shift;
    }
    return index | ((blocksX > blocksY ? x : y) >> shift) << (2 * shift);
}

std::uint32_t PvrtcFlatModulation4(std::uint32_t value) {
    std::uint32_t word = 0;
    // Value 2 gives 0xAAAAAAAA; only the low two bits of value count.
    for (int pixel = 0; pixel < 16; ++pixel) word |= (value & 3) << (2 * pixel);
    return word;
}

}  // namespace DataTools
