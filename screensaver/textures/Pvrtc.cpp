#include "screensaver/textures/Pvrtc.h"

#include <stdexcept>
#include <vector>

namespace ScenePlayer {

namespace {

// Red, green and blue at 5 bits, alpha at 4 bits.
struct Colour {
    std::uint32_t r, g, b, a;
};

constexpr std::uint32_t Widen4To5(std::uint32_t v) { return (v << 1) | (v >> 3); }
constexpr std::uint32_t Widen3To5(std::uint32_t v) { return (v << 2) | (v >> 1); }

// Colour A lies in bits 1 to 15 of the colour word (bit 0 is the block's mode): with its top bit set
// it is opaque RGB 5:5:4, else ARGB 3:4:4:3.
Colour UnpackColourA(std::uint32_t word) {
    const std::uint32_t c = word & 0xFFFF;
    if (c & 0x8000) return {(c >> 10) & 31, (c >> 5) & 31, Widen4To5((c >> 1) & 15), 15};
    return {Widen4To5((c >> 8) & 15), Widen4To5((c >> 4) & 15), Widen3To5((c >> 1) & 7), ((c >> 12) & 7) << 1};
}

// Colour B lies in bits 16 to 31: with its top bit set opaque RGB 5:5:5, else ARGB 3:4:4:4.
Colour UnpackColourB(std::uint32_t word) {
    const std::uint32_t c = word >> 16;
    if (c & 0x8000) return {(c >> 10) & 31, (c >> 5) & 31, c & 31, 15};
    return {Widen4To5((c >> 8) & 15), Widen4To5((c >> 4) & 15), Widen4To5(c & 15), ((c >> 12) & 7) << 1};
}

constexpr bool IsPowerOfTwo(std::uint32_t n) { return n && !(n & (n - 1)); }

// The block's place in Morton order: the bits of y and x interleaved, y in the lower place of each
// pair, as far as the shorter side goes; the longer side's remaining bits above them.
std::uint64_t MortonIndex(std::uint32_t x, std::uint32_t y, std::uint32_t blocksX, std::uint32_t blocksY) {
    const std::uint32_t shorter = blocksX < blocksY ? blocksX : blocksY;
    std::uint64_t index = 0;
    std::uint32_t shift = 0;
    for (std::uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift) {
        if (y & bit) index |= std::uint64_t{1} << (2 * shift);
        if (x & bit) index |= std::uint64_t{1} << (2 * shift + 1);
    }
    const std::uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
    return index | (std::uint64_t{rest} << (2 * shift));
}

std::uint32_t Word(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Modulation values as weights of colour B out of 8.
constexpr std::uint32_t kStandardWeights[4] = {0, 3, 5, 8};
// 4 bpp punch-through blocks: value 2 is the mean of A and B, fully transparent.
constexpr std::uint32_t kPunchThroughWeights[4] = {0, 4, 4, 8};

class Decoder {
public:
    Decoder(PvrtcMode mode, const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height)
        : m_twoBits(mode == PvrtcMode::TwoBitsPerPixel),
          m_blockWidth(m_twoBits ? 8 : 4),
          m_width(width),
          m_height(height),
          m_blocksX(width / m_blockWidth),
          m_blocksY(height / kBlockHeight) {
        // Row by row, so that the neighbours of a pixel are found without the Morton walk.
        const std::size_t count = static_cast<std::size_t>(m_blocksX) * m_blocksY;
        m_modulation.resize(count);
        m_colourWord.resize(count);
        m_a.resize(count);
        m_b.resize(count);
        for (std::uint32_t y = 0; y < m_blocksY; ++y) {
            for (std::uint32_t x = 0; x < m_blocksX; ++x) {
                const std::uint8_t* block = blocks + 8 * MortonIndex(x, y, m_blocksX, m_blocksY);
                const std::size_t i = static_cast<std::size_t>(y) * m_blocksX + x;
                m_modulation[i] = Word(block);
                m_colourWord[i] = Word(block + 4);
                m_a[i] = UnpackColourA(m_colourWord[i]);
                m_b[i] = UnpackColourB(m_colourWord[i]);
            }
        }
    }

    void Decode(std::uint8_t* rgba) const {
        const std::uint32_t area = m_blockWidth * kBlockHeight;
        for (std::uint32_t y = 0; y < m_height; ++y) {
            // Between the centres of the blocks above and below the pixel, wrapping at the edges.
            const std::uint32_t py = (y + m_height - kBlockHeight / 2) % m_height;
            const std::uint32_t top = py / kBlockHeight;
            const std::uint32_t bottom = (top + 1) % m_blocksY;
            const std::uint32_t fy = py % kBlockHeight;
            for (std::uint32_t x = 0; x < m_width; ++x, rgba += 4) {
                const std::uint32_t px = (x + m_width - m_blockWidth / 2) % m_width;
                const std::uint32_t left = px / m_blockWidth;
                const std::uint32_t right = (left + 1) % m_blocksX;
                const std::uint32_t fx = px % m_blockWidth;
                const std::size_t corners[4] = {Index(left, top), Index(right, top), Index(left, bottom),
                                                Index(right, bottom)};
                const std::uint32_t weights[4] = {(m_blockWidth - fx) * (kBlockHeight - fy), fx * (kBlockHeight - fy),
                                                  (m_blockWidth - fx) * fy, fx * fy};
                Colour a{0, 0, 0, 0}, b{0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    Accumulate(a, m_a[corners[k]], weights[k]);
                    Accumulate(b, m_b[corners[k]], weights[k]);
                }
                bool transparent = false;
                const std::uint32_t m = Weight(x, y, transparent);
                // Each channel sums to (its largest value) x area x 8 at full intensity.
                const auto blend = [&](std::uint32_t ca, std::uint32_t cb, std::uint32_t largest) {
                    const std::uint64_t mixed = std::uint64_t{ca} * (8 - m) + std::uint64_t{cb} * m;
                    const std::uint64_t whole = std::uint64_t{largest} * area * 8;
                    return static_cast<std::uint8_t>((mixed * 255 + whole / 2) / whole);
                };
                rgba[0] = blend(a.r, b.r, 31);
                rgba[1] = blend(a.g, b.g, 31);
                rgba[2] = blend(a.b, b.b, 31);
                rgba[3] = transparent ? 0 : blend(a.a, b.a, 15);
            }
        }
    }

private:
    static constexpr std::uint32_t kBlockHeight = 4;

    std::size_t Index(std::uint32_t bx, std::uint32_t by) const {
        return static_cast<std::size_t>(by) * m_blocksX + bx;
    }

    static void Accumulate(Colour& sum, const Colour& c, std::uint32_t weight) {
        sum.r += c.r * weight;
        sum.g += c.g * weight;
        sum.b += c.b * weight;
        sum.a += c.a * weight;
    }

    // The pixel's weight of colour B out of 8; `transparent` for a punched-through pixel.
    std::uint32_t Weight(std::uint32_t x, std::uint32_t y, bool& transparent) const {
        const std::size_t i = Index(x / m_blockWidth, y / kBlockHeight);
        const std::uint32_t lx = x % m_blockWidth;
        const std::uint32_t ly = y % kBlockHeight;
        const std::uint32_t modulation = m_modulation[i];
        const bool modeFlag = m_colourWord[i] & 1;
        if (!m_twoBits) {
            const std::uint32_t value = (modulation >> (2 * (ly * 4 + lx))) & 3;
            if (!modeFlag) return kStandardWeights[value];
            transparent = value == 2;
            return kPunchThroughWeights[value];
        }
        // 2 bpp: one bit a pixel, or two bits for every other pixel with the others between their
        // stored neighbours.
        if (!modeFlag || (lx + ly) % 2 == 0) return StoredWeight(x, y);
        const std::uint32_t l = StoredWeight((x + m_width - 1) % m_width, y);
        const std::uint32_t r = StoredWeight((x + 1) % m_width, y);
        const std::uint32_t u = StoredWeight(x, (y + m_height - 1) % m_height);
        const std::uint32_t d = StoredWeight(x, (y + 1) % m_height);
        // The first pixel's low bit chooses all four neighbours, else the centre pixel's low bit
        // chooses between the pixels above and below (set) and those left and right (clear).
        if (!(modulation & 1)) return (l + r + u + d + 2) / 4;
        if (modulation & (1u << 20)) return (u + d + 1) / 2;
        return (l + r + 1) / 2;
    }

    // 2 bpp: the weight a pixel holds itself (every pixel of a one-bit block, the pixels with x + y
    // even in an interpolating block).
    std::uint32_t StoredWeight(std::uint32_t x, std::uint32_t y) const {
        const std::size_t i = Index(x / m_blockWidth, y / kBlockHeight);
        const std::uint32_t lx = x % m_blockWidth;
        const std::uint32_t ly = y % kBlockHeight;
        const std::uint32_t modulation = m_modulation[i];
        if (!(m_colourWord[i] & 1)) return (modulation >> (ly * 8 + lx)) & 1 ? 8 : 0;
        const std::uint32_t slot = ly * 4 + lx / 2;
        std::uint32_t value = (modulation >> (2 * slot)) & 3;
        // The low bits that choose the interpolation are not part of those two values: each repeats
        // its high bit instead.
        if (slot == 0 || (slot == 10 && (modulation & 1))) value = (value & 2) | (value >> 1);
        return kStandardWeights[value];
    }

    bool m_twoBits;
    std::uint32_t m_blockWidth;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint32_t m_blocksX;
    std::uint32_t m_blocksY;
    std::vector<std::uint32_t> m_modulation;
    std::vector<std::uint32_t> m_colourWord;
    std::vector<Colour> m_a;
    std::vector<Colour> m_b;
};

}  // namespace

std::uint64_t PvrtcLevelBytes(PvrtcMode mode, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t w = width < PvrtcMinimumWidth(mode) ? PvrtcMinimumWidth(mode) : width;
    const std::uint64_t h = height < PvrtcMinimumHeight(mode) ? PvrtcMinimumHeight(mode) : height;
    const std::uint64_t bits = mode == PvrtcMode::TwoBitsPerPixel ? 2 : 4;
    return (bits * w * h + 7) / 8;
}

void DecodePvrtc(PvrtcMode mode, const std::uint8_t* blocks, std::uint64_t blockBytes, std::uint32_t width,
                 std::uint32_t height, std::uint8_t* rgba) {
    if (!blocks || !rgba || width < PvrtcMinimumWidth(mode) || height < PvrtcMinimumHeight(mode) ||
        !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || blockBytes != PvrtcLevelBytes(mode, width, height))
        throw std::invalid_argument("PVRTC blocks that do not make a level of their size");
    Decoder(mode, blocks, width, height).Decode(rgba);
}

}  // namespace ScenePlayer
