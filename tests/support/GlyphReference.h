// What a string looks like when FreeType sets it, and a look for it in a frame read back from the
// screen: a label drawn with the wrong glyphs, with none, or with scraps of other glyphs under it
// does not match, while the blending of its edges over the background does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// Coverage, one byte a pixel, rows top-down. The box runs from the face's ascender to its descender
// and from the leftmost to the rightmost of the pen and the ink; the pen starts at `originX`.
struct AlphaBitmap {
    int width = 0;
    int height = 0;
    int originX = 0;
    int baseline = 0;  // rows from the top to the base line
    std::vector<std::uint8_t> alpha;

    std::uint8_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return alpha[static_cast<std::size_t>(y) * width + x];
    }
};

// The string set by FreeType from the face file at the pixel size: each glyph rendered with the
// default load flags, the pen moved by the glyph's whole-pixel advance, without kerning. Throws
// std::runtime_error when the face cannot be read.
AlphaBitmap DrawString(const std::string& faceFile, int pixelSize, const std::u32string& text);

// A frame as read back from the screen: 3 bytes a pixel (red, green, blue), rows top-down.
struct RgbFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct TextMatch {
    bool found = false;
    // At the best shift: the mean difference between the coverage seen and FreeType's (0..1), and
    // the pixels whose coverage is off by more than a half, against FreeType's inked pixels.
    double meanError = 1.0;
    int wrongPixels = 0;
    int inkedPixels = 0;
    double dx = 0.0, dy = 0.0;
    Rgb background;
    std::string Describe() const;
};

// Looks for `text` with its box's top-left corner at (x, y) of the frame (pixels from the top left),
// drawn in `color` over a background of one colour, shifted by up to one pixel either way in half
// pixels. The coverage seen is read from each pixel as its blend between the background (the
// middle colour of the uninked pixels around the text) and `color`.
TextMatch FindString(const RgbFrame& frame, const AlphaBitmap& text, int x, int y, Rgb color);

}  // namespace TestSupport
