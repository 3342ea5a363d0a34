// Writes font files (HVFNT) exactly as the engine reads them, for the demo data, tests and fuzzing seeds: the
// header, the glyph records in the layout of the version and, for versions 300 and 301, the kerning
// block in that version's form and the trailer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DataTools {

struct FontGlyph {
    std::uint16_t code = 0;
    float u = 0.0f, v = 0.0f, du = 0.0f, dv = 0.0f;
    float widthRatio = 0.0f;
    float bearing = 0.0f, extra1 = 0.0f, extra2 = 0.0f;  // 300, 301
    std::int32_t advance = 0;                            // 300, 301
    std::uint8_t flag = 1;                               // 202
};

struct FontKerning {
    std::uint16_t first = 0;  // version 300 keeps the low byte of each code
    std::uint16_t second = 0;
    std::int32_t amount = 0;
};

struct FontFileContent {
    std::uint32_t version = 301;
    std::vector<FontGlyph> glyphs;
    std::vector<FontKerning> kerning;
    std::uint32_t values1to4[4] = {1, 2, 3, 4};
    std::uint32_t value5 = 5;
    std::uint32_t value6 = 6;
    std::uint32_t values7and8[2] = {7, 8};
};

std::string BuildFontFile(const FontFileContent& content);

}  // namespace DataTools
