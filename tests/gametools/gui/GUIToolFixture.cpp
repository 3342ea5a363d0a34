/*
 * Helpers behind GUIToolFixture write data files into the temporary directory's "root" folder,
 * turning backslashed data names into forward-slash paths. Text files always get input letters
 * "abc", so loading them logs no missing-letters error. Font folders get optional metrics, an
 * optional white DXT1 material and a glyph file. Logged filters the captured log lines by
 * substring.
 */
#include "tests/gametools/gui/GUIToolFixture.h"

#include "tests/support/FontFiles.h"
#include "tests/support/TextureFiles.h"

namespace GUIToolTest {

// The name is taken by value so it can be changed in place. For example, "data\\texts\\a.xml"
// becomes "root/data/texts/a.xml", a real subdirectory on any platform.
void WriteRootData(const TestSupport::TempDir& dir, std::string name, const std::string& bytes) {
    for (char& c : name)
        if (c == '\\') c = '/';
    dir.Write("root/" + name, bytes);
}

void GUIToolFixture::WriteData(std::string name, const std::string& bytes) { WriteRootData(m_dir, name, bytes); }

void GUIToolFixture::WriteTexts(const std::string& name, std::vector<TestSupport::XmlElement> texts) {
    TestSupport::TextFileContent content;
    // The pair {true, value} writes the element together with its value.
    content.inputLetters = {true, "abc"};
    content.texts = std::move(texts);
    WriteData("data\\texts\\" + name, TestSupport::BuildTextFile(content));
}

void GUIToolFixture::WriteFontFolder(const std::string& folder, const TestSupport::FontMetricsContent* metrics,
                                     bool material) {
    WriteFontFiles(m_dir, folder, metrics, material);
}

void WriteFontFiles(const TestSupport::TempDir& dir, const std::string& folder,
                    const TestSupport::FontMetricsContent* metrics, bool material) {
    auto write = [&dir](const std::string& name, const std::string& bytes) { WriteRootData(dir, name, bytes); };
    // base ends in a backslash, so the file names below join as "data\\fonts\\console\\font.xml".
    const std::string base = "data\\fonts\\" + folder + "\\";
    if (metrics) write(base + "font.xml", TestSupport::BuildFontMetrics(*metrics));
    if (material) {
        // The material's one texture is an 8 by 8 DXT1 image made of a single solid block
        // repeated.
        write(base + "white.dds",
              TestSupport::BuildCompressedDds({8, 8, "DXT1"},
                                              TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
        TestSupport::MaterialLayer layer;
        // The layer names the texture without the ".dds" extension.
        layer.textureName = base + "white";
        TestSupport::Material white;
        white.alphaBlend = true;
        white.blendSource = 4;
        white.blendDestination = 5;
        white.layers = {layer};
        write(base + "font.srf", TestSupport::BuildMaterialFile(white));
    }
    TestSupport::FontFileContent glyphs;
    glyphs.version = 250;
    // Glyph codes are the character codes of a, b, z and R. The edit-box test relies on z and R
    // having glyphs.
    for (char code : std::string("abzR")) {
        TestSupport::FontGlyph glyph;
        glyph.code = static_cast<std::uint16_t>(code);
        glyph.du = 1.0f;
        glyph.dv = 1.0f;
        glyph.widthRatio = 0.8f;
        glyphs.glyphs.push_back(glyph);
    }
    write(base + "font.fnt", TestSupport::BuildFontFile(glyphs));
}

// A line matches when it contains the text anywhere, so a test can count repeats of one message.
std::vector<std::wstring> GUIToolFixture::Logged(const std::wstring& text) const {
    std::vector<std::wstring> found;
    for (const std::wstring& line : LogLines())
        if (line.find(text) != std::wstring::npos) found.push_back(line);
    return found;
}

}  // namespace GUIToolTest
