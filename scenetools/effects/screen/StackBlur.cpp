#include "scenetools/effects/screen/StackBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/image/Image.h"

namespace SceneTools {

namespace {

// floor(s / d) for every weighted sum s of one channel (below 2^24) by one multiplication: with
// m = ceil(2^40 / d) and d below 2^16 the product's top bits are exact for all such s, so no table
// of 256 × (r + 1)² quotients is needed.
class Divider {
public:
    explicit Divider(std::uint32_t divisor) : m_factor(((std::uint64_t{1} << 40) + divisor - 1) / divisor) {}
    std::uint32_t operator()(std::uint32_t sum) const { return static_cast<std::uint32_t>((sum * m_factor) >> 40); }

private:
    std::uint64_t m_factor;
};

// One channel of a line of n samples, each `stride` apart, read through `at`. The weighted sum of
// sample x is kept as it slides: moving from x to x + 1 drops once each sample of [x - r, x] (the
// outgoing half) and adds once each sample of [x + 1, x + r + 1] (the incoming half).
struct Sums {
    std::uint32_t weighted = 0;
    std::uint32_t outgoing = 0;  // samples x - r .. x
    std::uint32_t incoming = 0;  // samples x + 1 .. x + r
};

// The sums of sample 0, whose left half is the edge sample repeated.
template <class At>
Sums StartSums(At at, std::int32_t n, std::int32_t r) {
    Sums s;
    const std::uint32_t edge = at(0);
    s.outgoing = edge * static_cast<std::uint32_t>(r + 1);
    s.weighted = edge * static_cast<std::uint32_t>((r + 1) * (r + 2) / 2);
    for (std::int32_t i = 1; i <= r; ++i) {
        const std::uint32_t v = at(std::min(i, n - 1));
        s.incoming += v;
        s.weighted += v * static_cast<std::uint32_t>(r + 1 - i);
    }
    return s;
}

// Moves the sums from sample x to x + 1.
template <class At>
void Slide(Sums& s, At at, std::int32_t x, std::int32_t n, std::int32_t r) {
    const std::uint32_t entering = at(std::min(x + r + 1, n - 1));
    s.weighted = s.weighted - s.outgoing + s.incoming + entering;
    const std::uint32_t next = at(std::min(x + 1, n - 1));
    s.outgoing = s.outgoing - at(std::max(x - r, 0)) + next;
    s.incoming = s.incoming - next + entering;
}

}  // namespace

void StackBlur(Halvorn::Image& picture, std::int32_t radius) {
    if (radius < 1 || picture.bitsPerPixel != 32 || !picture.data) return;
    const std::int32_t r = std::min(radius, kMaxStackBlurRadius);
    const auto w = static_cast<std::int32_t>(picture.width);
    const auto h = static_cast<std::int32_t>(picture.height);
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    if (pixels == 0 || picture.size < pixels * 4) return;
    const Divider divide(static_cast<std::uint32_t>((r + 1) * (r + 1)));
    std::uint8_t* const data = picture.data;

    // Rows into three planes of bytes (a quotient never exceeds its largest sample).
    std::vector<std::uint8_t> planes(pixels * 3);
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = data + static_cast<std::size_t>(y) * w * 4;
        for (std::int32_t c = 0; c < 3; ++c) {
            // Byte c of the little-endian value is channel c: bits 8c to 8c + 7.
            const auto at = [row, c](std::int32_t x) {
                return std::uint32_t{row[static_cast<std::size_t>(x) * 4 + c]};
            };
            std::uint8_t* out = planes.data() + static_cast<std::size_t>(c) * pixels + static_cast<std::size_t>(y) * w;
            Sums s = StartSums(at, w, r);
            for (std::int32_t x = 0; x < w; ++x) {
                out[x] = static_cast<std::uint8_t>(divide(s.weighted));
                if (x + 1 < w) Slide(s, at, x, w, r);
            }
        }
    }

    // Columns, all of them side by side so that memory is read row after row.
    std::vector<Sums> sums(static_cast<std::size_t>(w) * 3);
    for (std::int32_t c = 0; c < 3; ++c) {
        const std::uint8_t* plane = planes.data() + static_cast<std::size_t>(c) * pixels;
        for (std::int32_t x = 0; x < w; ++x) {
            const auto at = [plane, x, w](std::int32_t y) {
                return std::uint32_t{plane[static_cast<std::size_t>(y) * w + x]};
            };
            sums[static_cast<std::size_t>(c) * w + x] = StartSums(at, h, r);
        }
    }
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* row = data + static_cast<std::size_t>(y) * w * 4;
        for (std::int32_t c = 0; c < 3; ++c) {
            const std::uint8_t* plane = planes.data() + static_cast<std::size_t>(c) * pixels;
            Sums* columnSums = sums.data() + static_cast<std::size_t>(c) * w;
            for (std::int32_t x = 0; x < w; ++x) {
                row[static_cast<std::size_t>(x) * 4 + c] = static_cast<std::uint8_t>(divide(columnSums[x].weighted));
                if (y + 1 < h) {
                    const auto at = [plane, x, w](std::int32_t yy) {
                        return std::uint32_t{plane[static_cast<std::size_t>(yy) * w + x]};
                    };
                    Slide(columnSums[x], at, y, h, r);
                }
            }
        }
        for (std::int32_t x = 0; x < w; ++x) row[static_cast<std::size_t>(x) * 4 + 3] = 255;
    }
}

}  // namespace SceneTools
