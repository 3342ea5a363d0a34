#include "tests/support/GlyphReference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace TestSupport {

namespace {

// FreeType's handles, released whatever throws.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

struct SetGlyph {
    int pen = 0, left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;
};

// Pixels around the text that still count: scraps of other glyphs drawn under or beside the line
// land there.
constexpr int kMargin = 3;
// Coverage read from a pixel may be this far off FreeType's before the pixel counts as wrong.
constexpr double kWrongCoverage = 0.5;

int Median(std::vector<int>& values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The bitmap's coverage at a point between pixels, 0..1.
double Sample(const AlphaBitmap& text, double x, double y) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const double top = text.At(x0, y0) * (1.0 - fx) + text.At(x0 + 1, y0) * fx;
    const double bottom = text.At(x0, y0 + 1) * (1.0 - fx) + text.At(x0 + 1, y0 + 1) * fx;
    return (top * (1.0 - fy) + bottom * fy) / 255.0;
}

}  // namespace

AlphaBitmap DrawString(const std::string& faceFile, int pixelSize, const std::u32string& text) {
    Face ft;
    if (FT_Init_FreeType(&ft.library) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(ft.library, faceFile.c_str(), 0, &ft.face) != 0)
        throw std::runtime_error("not a font face: " + faceFile);
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        throw std::runtime_error("no size " + std::to_string(pixelSize) + " in " + faceFile);
    const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>((ft.face->size->metrics.ascender - ft.face->size->metrics.descender) >> 6);

    std::vector<SetGlyph> glyphs;
    int pen = 0;
    int minX = 0;
    int maxX = 0;
    for (char32_t code : text) {
        if (FT_Load_Char(ft.face, code, FT_LOAD_RENDER) != 0)
            throw std::runtime_error("FreeType cannot render a glyph of " + faceFile);
        const FT_GlyphSlot slot = ft.face->glyph;
        SetGlyph glyph;
        glyph.pen = pen;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column)
                glyph.coverage.push_back(
                    slot->bitmap.buffer[static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch + column]);
        const int advance = std::max(1, static_cast<int>(slot->advance.x >> 6));
        minX = std::min(minX, pen + std::min(0, glyph.left));
        maxX = std::max(maxX, pen + std::max(advance, glyph.left + glyph.width));
        pen += advance;
        glyphs.push_back(std::move(glyph));
    }

    AlphaBitmap bitmap;
    bitmap.width = maxX - minX;
    bitmap.height = lineHeight;
    bitmap.originX = -minX;
    bitmap.baseline = ascender;
    bitmap.alpha.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    for (const SetGlyph& glyph : glyphs) {
        for (int row = 0; row < glyph.rows; ++row) {
            const int y = ascender - glyph.top + row;
            if (y < 0 || y >= bitmap.height) continue;  // beyond the line, as a font page cuts it
            for (int column = 0; column < glyph.width; ++column) {
                const int x = bitmap.originX + glyph.pen + glyph.left + column;
                std::uint8_t& target = bitmap.alpha[static_cast<std::size_t>(y) * bitmap.width + x];
                const int source = glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
                // Overlapping ink blends as alpha over alpha.
                target = static_cast<std::uint8_t>(target + source * (255 - target) / 255);
            }
        }
    }
    return bitmap;
}

std::string TextMatch::Describe() const {
    std::ostringstream out;
    out << (found ? "found" : "not found") << ": mean coverage error " << meanError << ", " << wrongPixels
        << " wrong pixels of " << inkedPixels << " inked, shift (" << dx << ", " << dy << "), background ("
        << background.r << ", " << background.g << ", " << background.b << ")";
    return out.str();
}

TextMatch FindString(const RgbFrame& frame, const AlphaBitmap& text, int x, int y, Rgb color) {
    TextMatch best;
    const int left = std::max(0, x - kMargin);
    const int top = std::max(0, y - kMargin);
    const int right = std::min(frame.width, x + text.width + kMargin);
    const int bottom = std::min(frame.height, y + text.height + kMargin);
    if (left >= right || top >= bottom) return best;
    const auto pixel = [&](int px, int py, int channel) {
        return static_cast<int>(frame.rgb[(static_cast<std::size_t>(py) * frame.width + px) * 3 + channel]);
    };

    // The background: the middle colour of the pixels that no glyph comes near, wherever the text is.
    std::vector<int> channels[3];
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px) {
            bool clear = true;
            for (int oy = -2; oy <= 2 && clear; ++oy)
                for (int ox = -2; ox <= 2 && clear; ++ox) clear = text.At(px - x + ox, py - y + oy) == 0;
            if (!clear) continue;
            for (int c = 0; c < 3; ++c) channels[c].push_back(pixel(px, py, c));
        }
    best.background = {Median(channels[0]), Median(channels[1]), Median(channels[2])};
    const double d[3] = {static_cast<double>(color.r - best.background.r),
                         static_cast<double>(color.g - best.background.g),
                         static_cast<double>(color.b - best.background.b)};
    const double contrast = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Text as dark as its background cannot be told from it.
    if (contrast < 32.0 * 32.0) return best;

    for (int i = 0; i < static_cast<int>(text.alpha.size()); ++i)
        if (text.alpha[static_cast<std::size_t>(i)] > 127) ++best.inkedPixels;

    // The coverage seen does not depend on the shift: read once, then matched at every shift.
    const int columns = right - left;
    const int rows = bottom - top;
    std::vector<double> seen(static_cast<std::size_t>(columns) * rows);
    for (int py = top; py < bottom; ++py)
        for (int px = left; px < right; ++px) {
            double coverage = 0.0;
            for (int c = 0; c < 3; ++c)
                coverage += (pixel(px, py, c) - (c == 0   ? best.background.r
                                                 : c == 1 ? best.background.g
                                                          : best.background.b)) *
                            d[c];
            seen[static_cast<std::size_t>(py - top) * columns + (px - left)] =
                std::clamp(coverage / contrast, -0.5, 1.5);
        }

    // The shifts are whole half pixels, so FreeType's coverage is sampled once on a half-pixel grid
    // that covers every shift; (hx, hy) is the point (left - x - 1 + hx / 2, top - y - 1 + hy / 2).
    const int gridColumns = 2 * columns + 3;
    const int gridRows = 2 * rows + 3;
    std::vector<double> grid(static_cast<std::size_t>(gridColumns) * gridRows);
    for (int hy = 0; hy < gridRows; ++hy)
        for (int hx = 0; hx < gridColumns; ++hx)
            grid[static_cast<std::size_t>(hy) * gridColumns + hx] =
                Sample(text, (2 * (left - x) - 2 + hx) / 2.0, (2 * (top - y) - 2 + hy) / 2.0);

    const int inked = best.inkedPixels;
    best.inkedPixels = 0;
    // A shift of (sx, sy) = (-1 + i / 2, -1 + j / 2) samples pixel (px, py) at grid point
    // (2 (px - left) + 4 - i, 2 (py - top) + 4 - j).
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i) {
            double error = 0.0;
            int wrong = 0;
            for (int row = 0; row < rows; ++row) {
                const double* seenRow = &seen[static_cast<std::size_t>(row) * columns];
                const double* gridRow = &grid[static_cast<std::size_t>(2 * row + 4 - j) * gridColumns + 4 - i];
                for (int column = 0; column < columns; ++column) {
                    const double off = std::abs(seenRow[column] - gridRow[2 * column]);
                    error += off;
                    if (off > kWrongCoverage) ++wrong;
                }
            }
            error /= static_cast<double>(columns) * rows;
            if (best.inkedPixels == 0 || wrong < best.wrongPixels ||
                (wrong == best.wrongPixels && error < best.meanError)) {
                best.meanError = error;
                best.wrongPixels = wrong;
                best.inkedPixels = inked;
                best.dx = -1.0 + 0.5 * i;
                best.dy = -1.0 + 0.5 * j;
            }
        }
    // A few pixels may differ where edges blend at another phase; one wrong letter of a word, a
    // missing glyph or scraps under the line cost far more than one pixel in fifty of the ink.
    best.found = inked > 0 && best.wrongPixels * 50 <= inked && best.meanError < 0.1;
    return best;
}

}  // namespace TestSupport
