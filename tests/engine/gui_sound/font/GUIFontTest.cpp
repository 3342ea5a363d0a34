// Font files of every version through the font and its manager: glyph metrics, kerning, the notices
// and refusals in the log, lookups in sorted order, glyph pages and glyph quads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "engine/render/shader/Shader.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::BuildFontFile;
using TestSupport::FontFileContent;
using TestSupport::FontGlyph;

// Fixture for reading font files: each font is built from bytes written below "root/" in the test
// directory, and the tests read the log through LogErrors to see what the load reported.
class Fonts : public ModelTest {
protected:
    // Files go under "root/", while the font itself is constructed with the bare name, as the
    // manager test also passes it.
    void Root(const std::string& name, const std::string& bytes) { m_dir.Write("root/" + name, bytes); }

    // Writes the file, empties the log and builds the font, by default with an empty descriptor
    // and a single frame; the caller owns the returned font.
    std::unique_ptr<GUIFont> Load(const std::string& name, const std::string& bytes,
                                  const ShaderDescriptor& descriptor = ShaderDescriptor{}, bool multiFrame = false) {
        Root(name, bytes);
        // Emptying the log just before construction means every error counted afterwards came from
        // this load alone.
        MessageManager::Instance()->ClearMessages();
        return std::make_unique<GUIFont>(descriptor, multiFrame, &DefaultCamera(), name);
    }

    // Every field but the code, the width ratio and the advance is the same for all glyphs, so the
    // checks can compare u 0.25, v 0.5, du 0.125, dv 0.0625 and bearing 1.5 against these
    // constants.
    static FontGlyph Glyph(std::uint16_t code, float ratio, std::int32_t advance = 0) {
        FontGlyph glyph;
        glyph.code = code;
        glyph.u = 0.25f;
        glyph.v = 0.5f;
        glyph.du = 0.125f;
        glyph.dv = 0.0625f;
        glyph.widthRatio = ratio;
        glyph.bearing = 1.5f;
        glyph.advance = advance;
        return glyph;
    }
};

// Versions 202 and 203 load with a deprecation notice and without metrics, 300 and 301 load
// everything silently, and 250 loads silently without metrics.
TEST_F(Fonts, EveryVersionGivesItsGlyphMetricsKerningAndNotice) {
    const struct {
        std::uint32_t version;
        bool deprecated;
        bool metrics;  // bearing, advance, kerning and trailer
    } cases[] = {{202, true, false}, {203, true, false}, {300, false, true}, {301, false, true}, {250, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        FontFileContent content;
        content.version = c.version;
        // 'V' holds the largest width ratio, 0.75, and 0x416 is a code wider than one byte.
        content.glyphs = {Glyph('V', 0.75f, 9), Glyph('A', 0.5f, 7), Glyph(0x416, 0.25f, 3)};
        // With the flag of 'A' written as 0, only version 202 is expected to read 0 back; every
        // other version reports the flag as set.
        content.glyphs[1].flag = 0;
        // One pair kerns tighter and one wider, so both signs must survive the read.
        content.kerning = {{'A', 'V', -3}, {'T', 'o', 2}};
        const auto font = Load("f.fnt", BuildFontFile(content));

        EXPECT_EQ(font->version, c.version);
        EXPECT_EQ(font->glyphCount, 3u);
        // The widest ratio among the glyphs, the 0.75 of 'V', not the ratio of the last one read.
        EXPECT_FLOAT_EQ(font->maxWidthRatio, 0.75f);
        const GUIFontGlyph* a = font->GetGlyph('A');
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->u, 0.25f);
        EXPECT_FLOAT_EQ(a->v, 0.5f);
        EXPECT_FLOAT_EQ(a->du, 0.125f);
        EXPECT_FLOAT_EQ(a->dv, 0.0625f);
        EXPECT_FLOAT_EQ(a->widthRatio, 0.5f);
        EXPECT_EQ(a->page, 0u);
        EXPECT_EQ(a->flag, c.version != 202) << "only version 202 stores the flag";
        EXPECT_EQ(font->GetAdvance('A'), c.metrics ? 7 : 0);
        EXPECT_FLOAT_EQ(a->bearing, c.metrics ? 1.5f : 0.0f);
        ASSERT_NE(font->GetGlyph(0x416), nullptr);
        EXPECT_EQ(font->GetKerning('A', 'V'), c.metrics ? -3 : 0);
        EXPECT_EQ(font->GetKerning('T', 'o'), c.metrics ? 2 : 0);
        // Looking the pair up reversed finds nothing: a pair is kept as first code, then second
        // code.
        EXPECT_EQ(font->GetKerning('V', 'A'), 0) << "pairs are ordered";
        // These trailer fields read back as 6 and 8 only where the version has metrics, and stay 0
        // otherwise.
        EXPECT_EQ(font->value6, c.metrics ? 6u : 0u);
        EXPECT_EQ(font->values7and8[1], c.metrics ? 8u : 0u);

        const std::vector<std::wstring> errors = LogErrors();
        if (c.deprecated) {
            ASSERT_EQ(errors.size(), 1u);
            // The log keeps the leading newline that the notice is written with.
            EXPECT_EQ(errors[0], L"\nDeprecated 'f.fnt' format version, current is 300!") << "as the log writes errors";
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

// Version 300 stores a kerning code as a signed byte: 0xE9 is -23 as a byte, and widened to 16
// bits it becomes 0xFFE9, so only that code finds the pair.
TEST_F(Fonts, Version300KerningWidensSingleBytesWithTheirSign) {
    FontFileContent content;
    content.version = 300;
    content.kerning = {{0xE9, 'e', -4}};
    const auto font = Load("k.fnt", BuildFontFile(content));
    EXPECT_EQ(font->GetKerning(0xFFE9, 'e'), -4);
    EXPECT_EQ(font->GetKerning(0xE9, 'e'), 0);
}

// Each damaged copy changes one thing in a valid two-glyph file with one kerning pair; every one
// must give exactly one format error and leave the version at 0 and no kerning.
TEST_F(Fonts, DamagedFilesAreRefusedWithTheFormatLine) {
    FontFileContent content;
    content.glyphs = {Glyph('B', 0.5f), Glyph('A', 0.5f)};
    content.kerning = {{'A', 'B', -1}};
    const std::string good = BuildFontFile(content);

    // Dropping the last byte makes the file shorter than the size stored in its first four bytes.
    std::string oneShort = good.substr(0, good.size() - 1);
    std::string sizeOff = good;
    // Raising the lowest byte of the stored size makes it one more than the real length.
    sizeOff[0] = static_cast<char>(sizeOff[0] + 1);
    std::string badMagic = good;
    // Byte 4 is the first byte after the four-byte size, inside the five-byte magic.
    badMagic[4] = 'X';
    // The kerning count sits after the header, the glyph count and two 38-byte records.
    const std::size_t kerningCount = 4 + 5 + 4 + 4 + 2 * 38;
    // 4 + 5 + 4 + 4 + 76 = 93; setting the highest byte of that count, in the same
    // lowest-byte-first order the stored size uses, gives a count of billions that the file cannot
    // hold.
    std::string hugeKerning = good;
    hugeKerning[kerningCount + 3] = '\x7F';
    std::string oddCodes = good;
    // Setting the count's lowest byte to 3 leaves it claiming three pairs where only one follows.
    oddCodes[kerningCount] = 3;
    std::string hugeGlyphs = good;
    // Byte 16 is the highest byte of the glyph count, which follows the size, the magic and the
    // version.
    hugeGlyphs[4 + 5 + 4 + 3] = '\x7F';

    const struct {
        const char* what;
        std::string bytes;
        std::size_t glyphsKept;
    } cases[] = {
        {"one byte short", oneShort, 0},
        {"stored size off", sizeOff, 0},
        {"wrong magic", badMagic, 0},
        {"kerning count past the end", hugeKerning, 2},
        {"odd kerning codes", oddCodes, 2},
        // Two records, then one made of the kerning block, before the bytes run out.
        {"glyph count past the end", hugeGlyphs, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto font = Load("bad.fnt", c.bytes);
        const std::vector<std::wstring> errors = LogErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], L"\nIncorrect 'bad.fnt' file format!");
        // Glyph records read before the failure stay in the font.
        EXPECT_EQ(font->glyphs.size(), c.glyphsKept);
        EXPECT_EQ(font->version, 0u) << "the version is stored only once the whole file was read";
        EXPECT_TRUE(font->kerning.empty());
        // Even a refused file has its kept glyphs sorted, so GetGlyph finds 'A' although 'B' came
        // first in the file.
        EXPECT_EQ(font->GetGlyph('A') != nullptr, c.glyphsKept != 0) << "what was read is sorted for the lookup";
    }
}

// The record size differs by version: 23 bytes for 202, 22 for 203 and 250, 38 for 301.
TEST_F(Fonts, AFileCutInsideAGlyphRecordKeepsTheGlyphsBeforeTheCut) {
    const struct {
        std::uint32_t version;
        std::size_t recordBytes;
    } cases[] = {{202, 23}, {203, 22}, {250, 22}, {301, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        FontFileContent content;
        content.version = c.version;
        content.glyphs = {Glyph('A', 0.5f), Glyph('B', 0.25f), Glyph('C', 0.75f), Glyph('D', 0.5f)};
        // Cut halfway into the third record, the stored size telling the cut length.
        std::string bytes = BuildFontFile(content).substr(0, 4 + 5 + 4 + 4 + 2 * c.recordBytes + c.recordBytes / 2);
        // For version 301 the cut length is 17 + 76 + 19 = 112 bytes.
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // Writes the cut length into the first four bytes, lowest byte first, so the size check
        // passes and the read fails only inside the third record.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        const auto font = Load("cut.fnt", bytes);

        // The two whole records stay; the half record is dropped.
        ASSERT_EQ(font->glyphs.size(), 2u);
        ASSERT_NE(font->GetGlyph('A'), nullptr);
        EXPECT_FLOAT_EQ(font->GetGlyph('B')->widthRatio, 0.25f);
        EXPECT_EQ(font->GetGlyph('C'), nullptr);
        const std::vector<std::wstring> errors = LogErrors();
        // The format error is expected as the last message, whatever comes before it.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back(), L"\nIncorrect 'cut.fnt' file format!");
    }
}

// Spaces count toward the glyph total and the widest ratio but get no entry for lookup.
TEST_F(Fonts, SpacesAreCountedButNotKeptAndEqualCodesKeepFileOrder) {
    FontFileContent spaces;
    spaces.glyphs = {Glyph(' ', 0.25f), Glyph(' ', 0.875f)};
    const auto empty = Load("spaces.fnt", BuildFontFile(spaces));
    EXPECT_TRUE(empty->glyphs.empty());
    EXPECT_EQ(empty->glyphCount, 2u);
    // 0.875 comes from the second space, which is not kept.
    EXPECT_FLOAT_EQ(empty->maxWidthRatio, 0.875f);

    FontFileContent twins;
    twins.glyphs = {Glyph('b', 0.1f), Glyph('a', 0.2f), Glyph('a', 0.3f), Glyph('a', 0.4f)};
    const auto font = Load("twins.fnt", BuildFontFile(twins));
    ASSERT_NE(font->GetGlyph('a'), nullptr);
    // Three records share 'a' and the lookup returns the first of them in the file, 0.2, so
    // sorting keeps equal codes in their file order.
    EXPECT_FLOAT_EQ(font->GetGlyph('a')->widthRatio, 0.2f);
}

// Only codes that fit a 16-bit unit can match a glyph or a kerning pair.
TEST_F(Fonts, CharactersBeyondUtf16UnitsHaveNoGlyph) {
    FontFileContent content;
    content.glyphs = {Glyph(0xF600, 0.5f, 4)};
    content.kerning = {{0xF600, 0xF600, 5}};
    const auto font = Load("bmp.fnt", BuildFontFile(content));
    EXPECT_NE(font->GetGlyph(0xF600), nullptr);
    // 0x1F600 shares its low 16 bits with 0xF600, yet finds nothing rather than being cut down to
    // it.
    EXPECT_EQ(font->GetGlyph(0x1F600), nullptr) << "not the unit its low bits would name";
    EXPECT_EQ(font->GetAdvance(0x1F600), 0);
    EXPECT_EQ(font->GetKerning(0x1F600, 0xF600), 0);
    EXPECT_EQ(font->GetKerning(0xF600, 0xF600), 5);
}

// Adds page textures, one DDS file per frame, under "root/data/font".
class FontPages : public Fonts {
protected:
    // A sequence of `frames` pages, each an 8 x 8 picture of one colour.
    ShaderDescriptor Pages(std::uint16_t frames) {
        // The pages cycle through four solid colours by index.
        const std::uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
        for (std::uint16_t i = 0; i < frames; ++i) {
            Root("data/font/page" + std::to_string(i) + ".dds",
                 TestSupport::BuildCompressedDds(
                     {8, 8, "DXT1"}, TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(colours[i % 4]), 8, 8)));
        }
        ShaderDescriptor descriptor;
        // The layer names the first page with backslashes and no extension, and gives how many
        // frames follow it.
        descriptor.AddSequenceLayer("data\\font\\page0", frames, 0.0f, false, true);
        return descriptor;
    }
};

// In a many-frame font a glyph's page is its record's position in the file, spaces included: 'd'
// is 0, the space 1, 'b' 2 and 'a' 3.
TEST_F(FontPages, EveryGlyphOfAManyFrameTextureHasItsOwnPage) {
    FontFileContent content;
    content.glyphs = {Glyph('d', 0.5f), Glyph(' ', 0.5f), Glyph('b', 0.5f), Glyph('a', 0.5f)};
    const auto font = Load("pages.fnt", BuildFontFile(content), Pages(4), true);
    ASSERT_EQ(font->glyphs.size(), 3u);
    EXPECT_EQ(font->GetGlyph('d')->page, 0u);
    EXPECT_EQ(font->GetGlyph('b')->page, 2u);
    EXPECT_EQ(font->GetGlyph('a')->page, 3u);
    // One glyph count and one model for each of the texture's four frames.
    EXPECT_EQ(font->pageGlyphCounts.size(), 4u);
    EXPECT_EQ(font->pageModels.size(), 4u);

    content.glyphs.push_back(Glyph('e', 0.5f));
    // A fifth record would need page 4 of a four-frame texture, so the file is refused.
    const auto tooMany = Load("pages.fnt", BuildFontFile(content), Pages(4), true);
    // LogErrors is read twice with no clear in between, so both calls see the same single error.
    ASSERT_EQ(LogErrors().size(), 1u);
    EXPECT_EQ(LogErrors()[0], L"\nIncorrect 'pages.fnt' file format!");
    EXPECT_EQ(tooMany->GetGlyph('e'), nullptr) << "no glyph names a page the texture lacks";
}

TEST_F(FontPages, AGlyphQuadDrawsFromItsPage) {
    ModelManager::Instance(new ModelManager);
    FontFileContent content;
    content.glyphs = {Glyph('a', 0.5f), Glyph('b', 0.5f), Glyph('c', 0.5f)};
    const auto font = Load("draw.fnt", BuildFontFile(content), Pages(3), true);
    const GUIFontGlyph& glyph = *font->GetGlyph('b');
    // Two quads of six indices each give 12; the model's first layer shows frame 1, the page of
    // 'b' as the second record.
    Model* model = font->CreateGlyphsModel(2, glyph.page);
    EXPECT_EQ(model->flags & GUIFont::kGlyphModelFlags, GUIFont::kGlyphModelFlags);
    EXPECT_EQ(model->indexBuffer->indexCount, 12u);
    ASSERT_FALSE(model->shader->layerStates.empty());
    EXPECT_EQ(model->shader->layerStates[0]->frame, 1u) << "the model samples the glyph's page";

    VertexBuffer& buffer = *model->vertexBuffer;
    // The whole buffer is locked before writing; WriteGlyphQuad unlocks it itself after the quad
    // with the model's last index, 1 of 2.
    buffer.Lock(0, buffer.vertexCount);
    GUIFont::WriteGlyphQuad(buffer, glyph, *model, 0, 10.7f, 20.2f, 5.0f, 6.0f, Color{1, 1, 1, 1});
    EXPECT_TRUE(buffer.locked) << "unlocked after the last quad only";
    GUIFont::WriteGlyphQuad(buffer, glyph, *model, 1, -3.7f, 0.0f, 2.0f, 2.0f, Color{1, 1, 1, 1});
    EXPECT_FALSE(buffer.locked);
    const VertexData first = ReadVertex(buffer, 0);
    // 10.7 becomes 10, and the top edge from 20.2 with height 6 becomes 26: positions are cut to
    // whole units.
    EXPECT_FLOAT_EQ(first.position[0], 10.0f);
    EXPECT_FLOAT_EQ(first.position[1], 26.0f);
    // v plus dv, 0.5 + 0.0625; below, vertex 3 carries u plus du, 0.25 + 0.125.
    EXPECT_FLOAT_EQ(first.uv[1], 0.5625f);
    // Vertex 4 opens the second quad, at four vertices per quad.
    EXPECT_FLOAT_EQ(ReadVertex(buffer, 4).position[0], -3.0f) << "truncated toward zero";
    EXPECT_FLOAT_EQ(ReadVertex(buffer, 3).uv[0], 0.375f);
    // The box spans both quads: x from -3, y up to 26.
    EXPECT_FLOAT_EQ(model->boundingBox.worldMin.x, -3.0f);
    EXPECT_FLOAT_EQ(model->boundingBox.worldMax.y, 26.0f);

    // A position no integer holds (a broken scale in a label's markup) is kept, not converted.
    buffer.Lock(0, buffer.vertexCount);
    GUIFont::WriteGlyphQuad(buffer, glyph, *model, 0, 1e30f, -1e30f, 1.0f, 1.0f, Color{1, 1, 1, 1});
    EXPECT_FLOAT_EQ(ReadVertex(buffer, 0).position[0], 1e30f);
    EXPECT_FLOAT_EQ(ReadVertex(buffer, 1).position[1], -1e30f);
    ModelManager::Instance(new ModelManager);  // its glyph model goes while the shaders exist
}

// Fonts are shared by file and registered by name: a second name for the same file gets the same
// font, and a taken name with another file is refused.
TEST_F(Fonts, TheManagerSharesOneFontPerFile) {
    FontFileContent content;
    content.glyphs = {Glyph('a', 0.5f)};
    Root("shared.fnt", BuildFontFile(content));
    GUIFontManager manager(&DefaultCamera());
    GUIFont* first = manager.LoadFont(false, "title", "shared.fnt", ShaderDescriptor{});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->camera, &DefaultCamera());
    EXPECT_EQ(manager.LoadFont(false, "title", "other.fnt", ShaderDescriptor{}), nullptr);
    EXPECT_EQ(manager.GetFont("title"), first) << "the first registration stays";
    EXPECT_EQ(manager.LoadFont(false, "body", "shared.fnt", ShaderDescriptor{}), first);

    // Releasing one of two names keeps the font; releasing an unknown name changes nothing.
    manager.ReleaseFont("title");
    manager.ReleaseFont("nobody");
    EXPECT_EQ(manager.GetFont("body"), first);
    EXPECT_EQ(manager.fontsByFile.size(), 1u);
    // The last release drops the file's entry, so a later load reads the file again.
    manager.ReleaseFont("body");
    EXPECT_TRUE(manager.fontsByFile.empty());
    EXPECT_EQ(manager.GetFont("body"), nullptr);

    content.glyphs = {Glyph('z', 0.5f)};
    Root("shared.fnt", BuildFontFile(content));
    GUIFont* again = manager.LoadFont(false, "title", "shared.fnt", ShaderDescriptor{});
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetGlyph('z'), nullptr) << "the file is read anew";
}

}  // namespace
}  // namespace RenderTest
