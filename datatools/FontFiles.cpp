/*
 * Serializes a FontFileContent into the engine's font layout. The body holds the "HVFNT" magic,
 * the version, the glyph count and the glyph records, plus the kerning block and trailer for
 * versions 300 and 301. A u32 length goes in front of the body.
 */
#include "datatools/FontFiles.h"

#include "datatools/LittleEndian.h"

namespace DataTools {

std::string BuildFontFile(const FontFileContent& content) {
    // Only versions 300 and 301 add per-glyph metrics and the kerning block. Version 202 instead
    // adds one flag byte per glyph, and any other version writes only the base glyph fields.
    const bool metrics = content.version == 300 || content.version == 301;
    std::string body = "HVFNT";
    PutU32(body, content.version);
    PutU32(body, static_cast<std::uint32_t>(content.glyphs.size()));
    for (const FontGlyph& glyph : content.glyphs) {
        PutU16(body, glyph.code);
        for (float value : {glyph.u, glyph.v, glyph.du, glyph.dv, glyph.widthRatio}) PutF32(body, value);
        if (metrics) {
            for (float value : {glyph.bearing, glyph.extra1, glyph.extra2}) PutF32(body, value);
            PutU32(body, static_cast<std::uint32_t>(glyph.advance));
        }
        if (content.version == 202) body.push_back(static_cast<char>(glyph.flag));
    }
    if (metrics) {
        const auto pairs = static_cast<std::uint32_t>(content.kerning.size());
        if (content.version == 300) {
            PutU32(body, pairs);
            for (const FontKerning& pair : content.kerning) {
                // Each pair is written as a two-byte short text, so only the low byte of each code
                // survives. For example, codes 0x141 and 0x42 become a length of 3, then 0x41,
                // 0x42 and a zero.
                PutText(body, std::string{static_cast<char>(pair.first), static_cast<char>(pair.second)});
            }
        } else {
            // Version 301 counts u32 values rather than pairs: 5 pairs give 10.
            PutU32(body, 2 * pairs);
            for (const FontKerning& pair : content.kerning) {
                PutU32(body, pair.first);
                PutU32(body, pair.second);
            }
        }
        // Both versions write the amounts as a separate counted list, in pair order, after the
        // codes.
        PutU32(body, pairs);
        for (const FontKerning& pair : content.kerning) PutU32(body, static_cast<std::uint32_t>(pair.amount));
        for (std::uint32_t value : content.values1to4) PutU32(body, value);
        PutU32(body, content.value5);
        PutU32(body, content.value6);
        for (std::uint32_t value : content.values7and8) PutU32(body, value);
    }
    std::string file;
    // The length counts its own four bytes, so a 100-byte body gives 104.
    PutU32(file, static_cast<std::uint32_t>(body.size() + 4));
    return file + body;
}

}  // namespace DataTools
