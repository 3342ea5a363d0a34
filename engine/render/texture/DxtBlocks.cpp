/*
 * Decodes one 4 x 4 DXT block into RGBA texels. The colour part is always decoded; for DXT2 to
 * DXT5 an alpha part then overwrites the alpha channel the colour part set.
 */
#include "engine/render/texture/DxtBlocks.h"

namespace Halvorn {

namespace {

// Reads count bytes as a little-endian number: bytes 0x34, 0x12 give 0x1234.
std::uint32_t Little(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

// RGB565 widened to 8 bits a channel by repeating the high bits into the low ones.
void Expand565(std::uint32_t packed, std::uint8_t* rgba) {
    const std::uint32_t r = (packed >> 11) & 0x1F;
    const std::uint32_t g = (packed >> 5) & 0x3F;
    const std::uint32_t b = packed & 0x1F;
    // Red 31 gives 248 | 7 = 255; red 16 gives 128 | 4 = 132.
    rgba[0] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
    rgba[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
    rgba[2] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
    rgba[3] = 255;
}

// The 8-byte colour part. DXT1 with colour0 <= colour1 has three colours and transparent black;
// every other case has four opaque colours.
void DecodeColors(const std::uint8_t* block, bool threeColorMode, std::uint8_t (&texels)[4][4][4]) {
    const std::uint32_t c0 = Little(block, 2);
    const std::uint32_t c1 = Little(block + 2, 2);
    const std::uint32_t indices = Little(block + 4, 4);
    std::uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    // Three-colour mode applies only when the caller allows it and c0 <= c1.
    const bool fourColors = !threeColorMode || c0 > c1;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = palette[0][k];
        const std::uint32_t b = palette[1][k];
        if (fourColors) {
            // Thirds between the end points: a = 255, b = 0 give 170 and 85; the halfway colour
            // would be 127.
            palette[2][k] = static_cast<std::uint8_t>((2 * a + b) / 3);
            palette[3][k] = static_cast<std::uint8_t>((a + 2 * b) / 3);
        } else {
            palette[2][k] = static_cast<std::uint8_t>((a + b) / 2);
            palette[3][k] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColors ? 255 : 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) texels[r][c][k] = palette[(indices >> (8 * r + 2 * c)) & 3][k];
}

// Four bits a texel in row order, lowest bits first.
void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t (&texels)[4][4][4]) {
    for (int t = 0; t < 16; ++t) {
        const std::uint32_t nibble = (block[t / 2] >> (4 * (t % 2))) & 0xF;
        // Multiplying by 17 spreads 0 to 15 over 0 to 255, since 15 x 17 = 255.
        texels[t / 4][t % 4][3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

// Two end points and 48 bits of 3-bit indices into the eight alphas they span.
void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t (&texels)[4][4][4]) {
    const std::uint32_t a0 = block[0];
    const std::uint32_t a1 = block[1];
    std::uint32_t alphas[8] = {a0, a1};
    // a0 > a1 gives six interpolated alphas; otherwise there are four, plus 0 and 255. With a0 =
    // 255 and a1 = 0, the first interpolated alpha is 6 x 255 / 7 = 218.
    if (a0 > a1) {
        for (std::uint32_t i = 1; i <= 6; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (std::uint32_t i = 1; i <= 4; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    const std::uint64_t indices =
        static_cast<std::uint64_t>(Little(block + 2, 4)) | (static_cast<std::uint64_t>(Little(block + 6, 2)) << 32);
    for (int t = 0; t < 16; ++t) texels[t / 4][t % 4][3] = static_cast<std::uint8_t>(alphas[(indices >> (3 * t)) & 7]);
}

}  // namespace

std::uint32_t DxtBlockBytes(DxtKind kind) { return kind == DxtKind::Dxt1 ? 8 : 16; }

void DecodeDxtBlock(DxtKind kind, const std::uint8_t* block, std::uint8_t (&texels)[4][4][4]) {
    switch (kind) {
        case DxtKind::Dxt1:
            DecodeColors(block, true, texels);
            break;
        case DxtKind::Dxt2:
        case DxtKind::Dxt3:
            // The alpha block comes first in these formats. Colour is decoded before alpha because
            // DecodeColors sets alpha to 255.
            DecodeColors(block + 8, false, texels);
            DecodeExplicitAlpha(block, texels);
            break;
        case DxtKind::Dxt4:
        case DxtKind::Dxt5:
            DecodeColors(block + 8, false, texels);
            DecodeInterpolatedAlpha(block, texels);
            break;
    }
}

}  // namespace Halvorn
