/*
 * Converts one decoded frame, optionally with a second alpha frame, a grey mask or a still
 * picture, into a 32-bit texture image. Each public conversion checks its inputs with IsUsable and
 * Target, builds the lookup Tables, and walks the texture rows against the frame in pairs of
 * pixels. Frame maps a texture row to the frame's luma and chroma rows and each luma column to its
 * chroma column. Rgb, Red and Blue then add a luma term to a chroma share and clamp through the
 * tables. The tables are built anew on each call, and nothing is kept between calls.
 */
#include "gametools/video/VideoFrameConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/image/Image.h"

namespace GameTools {

using Halvorn::Image;

namespace {

// Sums of the terms below stay inside [-278, 534].
constexpr int kBias = 384;
// The clamp tables are indexed by a term sum plus kBias, so indices run from 106 to 918, all under
// 1024. For example luma 16 gives a y term of 0 and index 384, which is channel 0; any index at or
// above 639 gives 255.
constexpr int kClampSize = 1024;

// The conversion's terms, each shifted on its own (rounding toward minus infinity), and the clamps
// with every channel already in its byte.
struct Tables {
    Tables() {
        for (int i = 0; i < 256; ++i) {
            // Luma 16 maps to 0 and luma 235 to 254, so the video range widens to nearly 0..255.
            // Luma 0 gives -19 and luma 255 gives 278.
            y[i] = (298 * (i - 16)) >> 8;
            rv[i] = (409 * (i - 128)) >> 8;
            gu[i] = (-100 * (i - 128)) >> 8;
            gv[i] = (-208 * (i - 128)) >> 8;
            bu[i] = (517 * (i - 128)) >> 8;
        }
        for (int i = 0; i < kClampSize; ++i) {
            // Indices under 384 give 0, so a negative sum such as -278 clamps to black rather than
            // wrapping.
            const auto c = static_cast<std::uint32_t>(std::clamp(i - kBias, 0, 255));
            r[i] = c << 16;
            g[i] = c << 8;
            b[i] = c;
        }
    }
    int y[256], rv[256], gu[256], gv[256], bu[256];
    std::uint32_t r[kClampSize], g[kClampSize], b[kClampSize];
};

// One chroma sample's share of a pixel.
struct Chroma {
    int r, g, b;
};

// Reading one decoded frame: rows from the bottom, chroma by the planes' own sizes.
class Frame {
    const yuv_buffer& m_f;

public:
    explicit Frame(const yuv_buffer& buffer)
        : m_f(buffer),
          width(static_cast<std::uint32_t>(buffer.y_width)),
          height(static_cast<std::uint32_t>(buffer.y_height)),
          m_chromaColumns(width) {
        // Each luma column's chroma column, worked out once rather than divided out per pair.
        const auto uvWidth = static_cast<std::uint64_t>(m_f.uv_width);
        // With width 640 and uv_width 320 (4:2:0 or 4:2:2), column 5 maps to 5 x 320 / 640 = 2.
        // With 4:4:4 each column maps to itself.
        for (std::uint32_t x = 0; x < width; ++x)
            m_chromaColumns[x] = static_cast<std::ptrdiff_t>(std::min(std::uint64_t{x} * uvWidth / width, uvWidth - 1));
    }

    // Luma row `row` counted from the bottom.
    const std::uint8_t* Luma(std::uint32_t row) const {
        // Texture row 0 reads the frame's last row: with height 480 it is row 479, at 479 times
        // the luma stride.
        return m_f.y + static_cast<std::ptrdiff_t>(height - 1 - row) * m_f.y_stride;
    }
    // The chroma row that serves the luma row counted from the bottom.
    std::ptrdiff_t ChromaRow(std::uint32_t row) const {
        const std::uint64_t top = height - 1 - row;
        const auto uvHeight = static_cast<std::uint64_t>(m_f.uv_height);
        // The same flip, scaled to the chroma height: with height 480 and uv_height 240, texture
        // rows 0 and 1 (luma rows 479 and 478) both read chroma row 239.
        const std::uint64_t chromaRow = std::min(top * uvHeight / height, uvHeight - 1);
        return static_cast<std::ptrdiff_t>(chromaRow) * m_f.uv_stride;
    }
    Chroma At(const Tables& t, std::ptrdiff_t chromaRow, std::uint32_t lumaColumn) const {
        const std::ptrdiff_t column = m_chromaColumns[lumaColumn];
        const std::uint8_t u = m_f.u[chromaRow + column];
        const std::uint8_t v = m_f.v[chromaRow + column];
        // Only the chroma terms are returned; the caller adds each pixel's own luma term. Green
        // takes both chroma samples.
        return {t.rv[v], t.gu[u] + t.gv[v], t.bu[u]};
    }

    const std::uint32_t width;
    const std::uint32_t height;

private:
    std::vector<std::ptrdiff_t> m_chromaColumns;
};

std::uint32_t Rgb(const Tables& t, std::uint8_t luma, const Chroma& c) {
    const int y = t.y[luma] + kBias;
    // The three indices differ only in the chroma share. Each lookup already sits at its channel's
    // shift, so the result's top byte is zero and free for the caller's alpha.
    return t.r[y + c.r] | t.g[y + c.g] | t.b[y + c.b];
}

std::uint32_t Red(const Tables& t, std::uint8_t luma, const Chroma& c) { return t.r[t.y[luma] + kBias + c.r] >> 16; }

std::uint32_t Blue(const Tables& t, std::uint8_t luma, const Chroma& c) { return t.b[t.y[luma] + kBias + c.b]; }

// An alpha of 2 or less gives a pixel of all zero bytes, colour dropped too. For example, alpha
// 200 over 0x102030 gives 0xC8102030.
std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t a) { return a <= 2 ? 0 : rgb | a << 24; }

// The target's rows as 32-bit pixels; nothing when it is not a 32-bit picture.
class Target {
    Image& m_image;

public:
    // Each side of the written size is the smaller of the area and the image. An image without
    // data, or not 32-bit, makes usable false, and every conversion then returns without writing.
    Target(Image& image, VideoFrameConverter::Area area)
        : m_image(image),
          usable(image.data && image.bitsPerPixel == 32),
          width(std::min(area.width, image.width)),
          height(std::min(area.height, image.height)) {}
    void Set(std::uint32_t x, std::uint32_t row, std::uint32_t pixel) {
        // memcpy stores the four bytes without relying on the byte buffer's alignment.
        std::memcpy(Address(x, row), &pixel, sizeof pixel);
    }
    std::uint32_t Get(std::uint32_t x, std::uint32_t row) const {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, Address(x, row), sizeof pixel);
        return pixel;
    }

    const bool usable;
    const std::uint32_t width;
    const std::uint32_t height;

private:
    std::uint8_t* Address(std::uint32_t x, std::uint32_t row) const {
        // The row pitch is taken as the image's width times four bytes.
        return m_image.data + (static_cast<std::size_t>(row) * m_image.width + x) * 4;
    }
};

// The pixels a row of the frame produces: whole pairs, inside the target.
std::uint32_t RowPixels(const Frame& frame, const Target& target) {
    // An odd frame width drops its last column so every pair is whole: width 641 gives 640. An
    // odd, narrower target can still cut a pair, which the callers guard with their x + 1 and p <
    // pixels checks.
    return std::min(frame.width / 2 * 2, target.width);
}

// The alpha an alpha frame gives texture pixel (x, row); 0 outside the frame.
class AlphaSource {
public:
    AlphaSource(const Tables& t, const yuv_buffer& buffer, std::uint32_t offsetX)
        : m_t(t), m_frame(buffer), m_offset(offsetX) {}
    // Prepares the row; false when the frame has no such row.
    bool Row(std::uint32_t row) {
        // Rows are counted from the bottom of the alpha frame by its own height. Texture rows at
        // or past that height give alpha 0, which makes them transparent.
        if (row >= m_frame.height) return false;
        m_luma = m_frame.Luma(row);
        m_chromaRow = m_frame.ChromaRow(row);
        return true;
    }
    // The pair starting at `x` shares the chroma of its first pixel.
    std::uint32_t At(std::uint32_t x, std::uint32_t pairStart) const {
        const std::uint64_t column = std::uint64_t{x} + m_offset;
        // The offset shifts reading to the right. With offset 8 and width 640, texture columns 632
        // and up fall past the frame and give 0.
        if (column >= m_frame.width) return 0;
        const Chroma c = m_frame.At(m_t, m_chromaRow,
                                    static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                        std::uint64_t{pairStart} + m_offset, m_frame.width - 1)));
        return Red(m_t, m_luma[column], c);
    }

private:
    const Tables& m_t;
    Frame m_frame;
    std::uint32_t m_offset;
    const std::uint8_t* m_luma = nullptr;
    std::ptrdiff_t m_chromaRow = 0;
};

}  // namespace

// Positive plane sizes keep Frame's division by height from dividing by zero, and keep its
// uv_width - 1 and uv_height - 1 bounds from wrapping.
bool VideoFrameConverter::IsUsable(const yuv_buffer& frame) {
    return frame.y && frame.u && frame.v && frame.y_width > 0 && frame.y_height > 0 && frame.uv_width > 0 &&
           frame.uv_height > 0;
}

void VideoFrameConverter::Opaque(const yuv_buffer& colour, Image& image, Area area) {
    Target target(image, area);
    if (!target.usable || !IsUsable(colour)) return;
    const Tables t;
    const Frame frame(colour);
    // Rows past the shorter of the target and the frame are left as they were.
    const std::uint32_t rows = std::min(target.height, frame.height);
    const std::uint32_t pixels = RowPixels(frame, target);
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* luma = frame.Luma(row);
        const std::ptrdiff_t chromaRow = frame.ChromaRow(row);
        for (std::uint32_t x = 0; x < pixels; x += 2) {
            const Chroma c = frame.At(t, chromaRow, x);
            // The pair's second pixel reuses the first one's chroma.
            target.Set(x, row, Rgb(t, luma[x], c) | 0xFF000000u);
            if (x + 1 < pixels) target.Set(x + 1, row, Rgb(t, luma[x + 1], c) | 0xFF000000u);
        }
    }
}

void VideoFrameConverter::WithAlphaVideo(const yuv_buffer& colour, const yuv_buffer& alpha, std::uint32_t alphaOffsetX,
                                         Image& image, Area area) {
    Target target(image, area);
    if (!target.usable || !IsUsable(colour) || !IsUsable(alpha)) return;
    const Tables t;
    const Frame frame(colour);
    AlphaSource alphaSource(t, alpha, alphaOffsetX);
    const std::uint32_t rows = std::min(target.height, frame.height);
    const std::uint32_t pixels = RowPixels(frame, target);
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* luma = frame.Luma(row);
        const std::ptrdiff_t chromaRow = frame.ChromaRow(row);
        const bool alphaRow = alphaSource.Row(row);
        for (std::uint32_t x = 0; x < pixels; x += 2) {
            const Chroma c = frame.At(t, chromaRow, x);
            for (std::uint32_t p = x; p < x + 2 && p < pixels; ++p) {
                // Texture rows beyond the alpha frame get alpha 0 and so become all zero.
                const std::uint32_t a = alphaRow ? alphaSource.At(p, x) : 0;
                target.Set(p, row, WithAlpha(Rgb(t, luma[p], c), a));
            }
        }
    }
}

void VideoFrameConverter::WithMask(const yuv_buffer& colour, const Image& mask, Image& image, Area area) {
    Target target(image, area);
    if (!target.usable || !IsUsable(colour) || !mask.data || mask.bitsPerPixel != 8) return;
    const Tables t;
    const Frame frame(colour);
    const std::uint32_t rows = std::min(target.height, frame.height);
    const std::uint32_t pixels = RowPixels(frame, target);
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* luma = frame.Luma(row);
        const std::ptrdiff_t chromaRow = frame.ChromaRow(row);
        // Mask rows are read at the texture row itself, one byte per pixel, with the mask's width
        // as the pitch. Rows or columns past the mask give alpha 0.
        const std::uint8_t* grey = row < mask.height ? mask.data + static_cast<std::size_t>(row) * mask.width : nullptr;
        for (std::uint32_t x = 0; x < pixels; x += 2) {
            const Chroma c = frame.At(t, chromaRow, x);
            for (std::uint32_t p = x; p < x + 2 && p < pixels; ++p) {
                // The scale maps 255 to 254 and 3 to 2, so grey values up to 3 make a pixel
                // transparent.
                const std::uint32_t a = grey && p < mask.width ? (grey[p] * 255u) >> 8 : 0;
                target.Set(p, row, WithAlpha(Rgb(t, luma[p], c), a));
            }
        }
    }
}

void VideoFrameConverter::PackedAlpha(const yuv_buffer& colour, Image& image, Area area) {
    Target target(image, area);
    if (!target.usable || !IsUsable(colour)) return;
    const Tables t;
    const Frame frame(colour);
    const std::uint32_t rows = std::min(target.height, frame.height);
    const std::uint32_t pixels = RowPixels(frame, target);
    // The colour half is half the frame's width, rounded down to an even count so that no pair
    // straddles it: width 640 gives 320, 642 gives 320, and 644 gives 322.
    const std::uint32_t leftEnd = frame.width / 4 * 2;
    // The alpha half starts at half the area's width. With both widths 640, pixel 400 gives its
    // alpha to pixel 80.
    const std::uint32_t half = area.width / 2;
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* luma = frame.Luma(row);
        const std::ptrdiff_t chromaRow = frame.ChromaRow(row);
        for (std::uint32_t x = 0; x < pixels; x += 2) {
            const Chroma c = frame.At(t, chromaRow, x);
            for (std::uint32_t p = x; p < x + 2 && p < pixels; ++p) {
                // The pair start decides the side. Since leftEnd is even, both pixels of a pair
                // fall on the same side.
                if (x < leftEnd) {
                    target.Set(p, row, Rgb(t, luma[p], c) | 0xFF000000u);
                    continue;
                }
                if (p >= half && p - half < leftEnd) {
                    // The left pixel was written earlier in this row, because p - half is below p,
                    // so its colour stays and only its top byte is replaced. The 2-or-less rule
                    // does not apply here, and a left pixel with no partner keeps alpha 255.
                    const std::uint32_t left = target.Get(p - half, row);
                    target.Set(p - half, row, (left & 0x00FFFFFFu) | Blue(t, luma[p], c) << 24);
                }
                // Every right-half pixel becomes zero, including one whose alpha target is out of
                // range.
                target.Set(p, row, 0);
            }
        }
    }
}

void VideoFrameConverter::PictureWithAlphaVideo(const Image& picture, const yuv_buffer& alpha,
                                                std::uint32_t alphaOffsetX, Image& image, Area area) {
    Target target(image, area);
    const std::uint32_t n = picture.BytesPerPixel();
    if (!target.usable || !IsUsable(alpha) || !picture.data || (n != 1 && n != 3 && n != 4)) return;
    const Tables t;
    AlphaSource alphaSource(t, alpha, alphaOffsetX);
    // Three-byte pictures are read as red, green, blue. Four-byte ones swap red and blue only when
    // marked BGRA, and a grey byte fills all three channels.
    const bool bgra = n == 4 && picture.format == Image::FormatBGRA;
    for (std::uint32_t row = 0; row < target.height; ++row) {
        const bool alphaRow = alphaSource.Row(row);
        for (std::uint32_t x = 0; x < target.width; ++x) {
            std::uint32_t rgb = 0;
            // The loop covers the whole target rather than a frame. Pixels outside the picture get
            // black colour, and the alpha video alone decides whether they show.
            if (row < picture.height && x < picture.width) {
                const std::uint8_t* p = picture.data + (static_cast<std::size_t>(row) * picture.width + x) * n;
                const std::uint32_t red = n == 1 ? p[0] : p[bgra ? 2 : 0];
                const std::uint32_t green = n == 1 ? p[0] : p[1];
                const std::uint32_t blue = n == 1 ? p[0] : p[bgra ? 0 : 2];
                rgb = red << 16 | green << 8 | blue;
            }
            // x & ~1 is the pair start, so x 7 takes the chroma of 6, as in the video conversions.
            const std::uint32_t a = alphaRow ? alphaSource.At(x, x & ~1u) : 0;
            target.Set(x, row, WithAlpha(rgb, a));
        }
    }
}

}  // namespace GameTools
