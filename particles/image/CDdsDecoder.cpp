/*
 * Decodes the top mip level of a DirectDraw surface into 8-bit RGBA pixels. Decode reads the fixed
 * header and checks its size fields and the picture's sides. It then works out how many bytes the
 * top level needs for the block-compressed or uncompressed layout, and reads exactly that before
 * allocating the output. Block-compressed data goes through DecodeBlocks, which builds a colour
 * palette for each 4 by 4 block and, for DXT2 to DXT5, alpha values. Uncompressed data is split
 * into channels by the header's bit masks.
 */
#include "particles/image/CDdsDecoder.h"

#include <array>
#include <vector>

#include "particles/image/CDecodedImage.h"
#include "particles/image/CImageReader.h"

namespace CBitmapIO {

namespace {

constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kFourCC = 0x4;

// Packs four characters as a little-endian word, the order in which the header stores its code.
constexpr std::uint32_t FourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

using Rgba = std::array<std::uint8_t, 4>;

// Example: 0xF800 gives red 31 << 3 = 248, green 0, blue 0 and alpha 255.
Rgba Expand565(std::uint32_t c) {
    return {static_cast<std::uint8_t>((c >> 11) << 3), static_cast<std::uint8_t>((c >> 5 & 63) << 2),
            static_cast<std::uint8_t>((c & 31) << 3), 255};
}

// The four colours of a colour block. Only DXT1 blocks with c0 <= c1 use three colours and a
// transparent fourth.
std::array<Rgba, 4> Palette(const std::uint8_t* block, bool dxt1) {
    const std::uint32_t c0 = CImageReader::U16(block), c1 = CImageReader::U16(block + 2);
    std::array<Rgba, 4> colours{Expand565(c0), Expand565(c1)};
    const Rgba& a = colours[0];
    const Rgba& b = colours[1];
    const bool fourColours = !dxt1 || c0 > c1;
    for (int c = 0; c < 3; ++c) {
        // Four-colour blocks put colours 2 and 3 at one third and two thirds of the way from c0 to
        // c1, rounded; three-colour blocks put colour 2 at the midpoint.
        colours[2][c] = static_cast<std::uint8_t>(fourColours ? (2 * a[c] + b[c] + 1) / 3 : (a[c] + b[c]) / 2);
        colours[3][c] = static_cast<std::uint8_t>((a[c] + 2 * b[c] + 1) / 3);
    }
    colours[2][3] = 255;
    colours[3][3] = fourColours ? 255 : 0;
    return colours;
}

// The 16 alphas of a DXT4/5 alpha block, by texel.
std::array<std::uint8_t, 16> InterpolatedAlpha(const std::uint8_t* block) {
    // When a0 > a1, six levels lie between them, so 255 and 0 give 218 as the first; otherwise
    // four lie between them and the last two are 0 and 255.
    const int a0 = block[0], a1 = block[1];
    std::array<std::uint8_t, 8> levels{static_cast<std::uint8_t>(a0), static_cast<std::uint8_t>(a1)};
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) levels[i + 1] = static_cast<std::uint8_t>(((7 - i) * a0 + i * a1) / 7);
    } else {
        for (int i = 1; i < 5; ++i) levels[i + 1] = static_cast<std::uint8_t>(((5 - i) * a0 + i * a1) / 5);
        levels[6] = 0;
        levels[7] = 255;
    }
    std::uint64_t bits = 0;
    // Bytes 2 to 7 form one 48-bit little-endian number holding sixteen 3-bit indices, with texel
    // 0 in the lowest bits.
    for (int i = 5; i >= 0; --i) bits = bits << 8 | block[2 + i];
    std::array<std::uint8_t, 16> alpha;
    for (int t = 0; t < 16; ++t) alpha[t] = levels[bits >> (3 * t) & 7];
    return alpha;
}

void DecodeBlocks(const std::uint8_t* data, std::uint32_t fourCC, CDecodedImage& out) {
    const bool dxt1 = fourCC == FourCC("DXT1");
    const bool explicitAlpha = fourCC == FourCC("DXT2") || fourCC == FourCC("DXT3");
    // A DXT1 block has only 8 bytes of colour; the other codes put 8 bytes of alpha before them.
    const int blockBytes = dxt1 ? 8 : 16;
    for (std::int64_t by = 0; by < (out.height + 3) / 4; ++by) {
        for (std::int64_t bx = 0; bx < (out.width + 3) / 4; ++bx, data += blockBytes) {
            const std::uint8_t* colourBlock = dxt1 ? data : data + 8;
            const std::array<Rgba, 4> colours = Palette(colourBlock, dxt1);
            std::array<std::uint8_t, 16> alpha{};
            if (explicitAlpha) {
                for (int t = 0; t < 16; ++t) {
                    // Four bits per texel, the low half of each byte first; copying them into both
                    // halves maps 15 to 255 and 8 to 136.
                    const int a = data[t / 2] >> (t % 2 * 4) & 15;
                    alpha[t] = static_cast<std::uint8_t>(a | a << 4);
                }
            } else if (!dxt1) {
                // DXT4 and DXT5 both use interpolated alpha.
                alpha = InterpolatedAlpha(data);
            }
            // Two bits per texel pick one of the four palette colours.
            const std::uint32_t indices = CImageReader::U32(colourBlock + 4);
            for (int t = 0; t < 16; ++t) {
                // Blocks at the right and bottom edges are clipped to the picture.
                const std::int64_t x = bx * 4 + t % 4, y = by * 4 + t / 4;
                if (x >= out.width || y >= out.height) continue;
                const Rgba& colour = colours[indices >> (2 * t) & 3];
                std::uint8_t* pixel = out.Pixel(x, y);
                for (int c = 0; c < 3; ++c) pixel[c] = colour[c];
                // Only DXT1 takes alpha from the palette, where the transparent fourth colour
                // gives 0.
                pixel[3] = dxt1 ? colour[3] : alpha[t];
            }
        }
    }
}

// The mask must have a set bit; every caller checks for zero first.
int LowestBit(std::uint32_t mask) {
    int low = 0;
    while (!(mask >> low & 1)) ++low;
    return low;
}

// From the lowest to the highest set bit.
int MaskWidth(std::uint32_t mask) {
    if (mask == 0) return 0;
    int high = 31;
    while (!(mask >> high & 1)) --high;
    return high - LowestBit(mask) + 1;
}

// One channel of an uncompressed pixel as 8 bits: an empty mask gives 0, a narrower one is moved
// up, a wider one keeps its top 8 bits.
std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int bits = MaskWidth(mask);
    const std::uint32_t v = (value & mask) >> LowestBit(mask);
    // Example: a 5-bit mask at bit 11 with all bits set gives 31 << 3 = 248; a 10-bit mask keeps
    // its top 8 bits.
    return static_cast<std::uint8_t>(bits > 8 ? v >> (bits - 8) : v << (8 - bits));
}

}  // namespace

bool CDdsDecoder::Decode(CImageReader& input, CDecodedImage& out) {
    std::uint8_t header[128];
    if (!input.Read(header, sizeof header)) return false;
    // Skips the 4-byte magic; the offsets below are within the 124-byte header that follows.
    const std::uint8_t* h = header + 4;
    const std::int64_t height = CImageReader::U32(h + 8);
    const std::int64_t width = CImageReader::U32(h + 12);
    const std::uint32_t formatFlags = CImageReader::U32(h + 76);
    const std::uint32_t fourCC = CImageReader::U32(h + 80);
    const std::uint32_t bitCount = CImageReader::U32(h + 84);
    // The header and its pixel-format part must state their own sizes, 124 and 32.
    if (CImageReader::U32(h) != 124 || CImageReader::U32(h + 72) != 32) return false;
    if (!CDecodedImage::SidesFit(width, height)) return false;

    // Only the top level of the first slice is converted, and the data must hold all of it, whatever
    // the header's pitch or linear size says.
    std::int64_t needed = 0;
    if (formatFlags & kFourCC) {
        const std::uint32_t known[] = {FourCC("DXT1"), FourCC("DXT2"), FourCC("DXT3"), FourCC("DXT4"), FourCC("DXT5")};
        bool supported = false;
        for (std::uint32_t code : known) supported = supported || code == fourCC;
        if (!supported) return false;
        // Example: a 10 by 6 DXT1 picture has 3 by 2 blocks, or 48 bytes; the same picture
        // uncompressed at 24 bits needs 180.
        needed = (width + 3) / 4 * ((height + 3) / 4) * (fourCC == FourCC("DXT1") ? 8 : 16);
    } else {
        if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
        needed = width * height * (bitCount / 8);
    }
    std::vector<std::uint8_t> data;
    // A stream too short for the top level fails here, before out is allocated.
    if (!input.Read(data, needed) || !out.Allocate(width, height)) return false;

    if (formatFlags & kFourCC) {
        DecodeBlocks(data.data(), fourCC, out);
        return true;
    }
    const std::uint32_t masks[4] = {CImageReader::U32(h + 88), CImageReader::U32(h + 92), CImageReader::U32(h + 96),
                                    CImageReader::U32(h + 100)};
    const bool hasAlpha = formatFlags & kAlphaPixels;
    const int pixelBytes = static_cast<int>(bitCount / 8);
    const std::uint8_t* p = data.data();
    for (std::int64_t i = 0; i < width * height; ++i, p += pixelBytes) {
        // Each pixel is read by its own width, never past the data.
        std::uint32_t value = 0;
        // Bytes are little-endian.
        for (int b = pixelBytes - 1; b >= 0; --b) value = value << 8 | p[b];
        std::uint8_t* pixel = out.pixels.get() + i * 4;
        for (int c = 0; c < 3; ++c) pixel[c] = Channel(value, masks[c]);
        // Without the alpha flag every pixel is opaque.
        pixel[3] = 255;
        if (hasAlpha) {
            std::uint8_t a = Channel(value, masks[3]);
            const int bits = MaskWidth(masks[3]);
            // Channel leaves narrow alpha in the top bits. A single bit becomes 0 or 255, and 2 to
            // 4 bits are copied into the low bits, so a 4-bit 15 gives 240 | 15 = 255.
            if (bits == 1) {
                a = a ? 255 : 0;
            } else if (bits >= 2 && bits <= 4) {
                a = static_cast<std::uint8_t>(a | a >> 4);
            }
            pixel[3] = a;
        }
    }
    return true;
}

}  // namespace CBitmapIO
