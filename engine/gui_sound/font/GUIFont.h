// A bitmap font: the metrics of its glyphs and its kerning pairs, read from an HVFNT file, and the
// material whose texture holds the glyph images. Text is drawn with glyph models, one per texture
// page, whose quads the text layout writes one by one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/Color.h"

namespace Halvorn {

class Camera;
class FileBinary;
class Model;
class Shader;
class ShaderDescriptor;
class VertexBuffer;

struct GUIFontGlyph {
    std::uint32_t page = 0;
    float u = 0.0f;
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    float widthRatio = 0.0f;
    bool flag = true;
    std::int32_t advance = 0;
    float bearing = 0.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
};

// Gives the font's use of its material back to the shader manager.
struct FontShaderRelease {
    void operator()(Shader* shader) const;
};

class GUIFont {
public:
    static constexpr std::uint32_t kCurrentVersion = 300;
    // Font files are read whole into memory up to this size.
    static constexpr std::uint32_t kWholeFileLimit = 0x800000;
    static constexpr std::uint32_t kGlyphModelFlags = 0x200C29;

    // Reads the file; a file that cannot be read is logged and leaves the font with what was read.
    GUIFont(const ShaderDescriptor& descriptor, bool multiFrame, Camera* camera, const std::string& fileName);
    virtual ~GUIFont();
    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;

    // Codes are characters; the file holds UTF-16 units, so characters beyond them have no glyph,
    // no advance and no kerning.
    const GUIFontGlyph* GetGlyph(std::uint32_t code) const;
    std::int32_t GetAdvance(std::uint32_t code) const;
    std::int32_t GetKerning(std::uint32_t first, std::uint32_t second) const;

    // A registered model of `quadCount` glyph quads sampling texture page `page`.
    Model* CreateGlyphsModel(std::uint32_t quadCount, std::uint32_t page) const;
    // The caller locks the buffer before the first quad; the last quad unlocks it and measures the
    // model's box. A quad index outside the buffer writes nothing.
    static void WriteGlyphQuad(VertexBuffer& buffer, const GUIFontGlyph& glyph, Model& model, std::uint32_t quad,
                               float x, float y, float w, float h, const Color& color);

    Camera* camera;
    std::unique_ptr<Shader, FontShaderRelease> shader;
    std::uint32_t glyphCount = 0;
    std::vector<std::pair<std::uint32_t, std::unique_ptr<GUIFontGlyph>>> glyphs;
    float size = 1.0f;
    float space = 1.0f;
    float shiftRatio = 1.0f;
    float virtualSizeRatio = 1.0f;
    std::uint32_t value5 = 0;
    std::uint32_t values1to4[4] = {};
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::int32_t> kerning;
    float lineSpacing = 1.2f;
    std::uint32_t value6 = 0;
    float maxWidthRatio = 0.0f;
    std::vector<std::int32_t> pageGlyphCounts;
    std::vector<std::int32_t> pageNextIndex;
    std::vector<Model*> pageModels;
    std::uint32_t values7and8[2] = {};
    std::uint32_t version = 0;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

private:
    void ReadFile(FileBinary& file, const std::string& fileName, std::uint32_t pageCount);
    void ReadKerning(FileBinary& file, const std::string& fileName, std::uint32_t fileVersion);
    void SortGlyphs();
};

}  // namespace Halvorn
