/*
 * Sets up, for each test, a text table written to data\texts\texts.xml, a text tool that the
 * animation context is given, an 8 by 8 white DXT1 texture and the font "main" built from eleven
 * glyphs and loaded through the GUI font manager. The helpers build label layers, look up a
 * layer's text label, parse elements into nodes held in m_nodes, and play a one-element "change"
 * animation on a layer while keeping its description in m_descriptions. Those two vectors keep
 * every node and description alive for the whole test. TearDown drops them only after the base
 * fixture has removed the scene.
 */
#include "tests/scenetools/animations/WidgetAnimationFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneAnimationDescription.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TextureFiles.h"

namespace SceneAnimationTest {

WidgetAnimationFixture::WidgetAnimationFixture() = default;
WidgetAnimationFixture::~WidgetAnimationFixture() = default;

void WidgetAnimationFixture::SetUp() {
    AnimationFixture::SetUp();
    TestSupport::TextFileContent texts;
    texts.inputLetters = {true, "abc"};
    texts.texts = {TestSupport::Text("greeting", "Hello"), TestSupport::Text("score", "Score #points#")};
    // The file is written before the text tool is created and given to the animation context.
    WriteData("data\\texts\\texts.xml", TestSupport::BuildTextFile(texts));
    m_texts = std::make_unique<GUITools::GUITextTool>();
    m_animationContext.textTool = m_texts.get();

    // The texture data is one solid DXT1 block, repeated by RepeatBlock with the arguments 8 and
    // 8.
    WriteData("data\\font\\white.dds",
              TestSupport::BuildCompressedDds({8, 8, "DXT1"},
                                              TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
    TestSupport::FontFileContent content;
    content.version = 250;
    // Each character gets a glyph with du and dv of 1 and a width ratio of 0.8. With the font size
    // set to 10 below, that gives the 8-unit-wide squares the header describes.
    for (wchar_t code : std::wstring(L"abcdelnoHRQ")) {
        TestSupport::FontGlyph glyph;
        glyph.code = static_cast<std::uint16_t>(code);
        glyph.du = 1.0f;
        glyph.dv = 1.0f;
        glyph.widthRatio = 0.8f;
        content.glyphs.push_back(glyph);
    }
    WriteData("main.fnt", TestSupport::BuildFontFile(content));
    Halvorn::ShaderDescriptor descriptor;
    // The font's shader has one layer, naming the white texture by its path without an extension.
    descriptor.AddLayer("data\\font\\white", false, true);
    Halvorn::GUIFont* font = Gui().fontManager->LoadFont(false, "main", "main.fnt", descriptor);
    // If the font fails to load, ASSERT_NE ends SetUp before the size and space are set.
    ASSERT_NE(font, nullptr);
    font->size = 10.0f;
    font->space = 0.5f;
}

void WidgetAnimationFixture::TearDown() {
    // The layers go before the descriptions and nodes they were changed with.
    AnimationFixture::TearDown();
    // These go only after the base TearDown, because changes applied to the layers refer to the
    // descriptions and nodes.
    m_descriptions.clear();
    m_nodes.clear();
    m_texts.reset();
}

XmlElement WidgetAnimationFixture::Label(const std::string& name, const std::string& position, const std::string& size,
                                         Attributes more, const char* type) {
    // Type and font come first, and the caller's attributes are appended after them.
    Attributes attributes{{"type", type}, {"font", "main"}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return Box(name, position, size, std::move(attributes));
}

Halvorn::GUITextLabel& WidgetAnimationFixture::LabelOf(const Scene& scene, const std::string& path) {
    // dynamic_cast yields null when the layer's window is some other kind of control. The EXPECT
    // records the path, and the throw ends the test, because no reference can be returned.
    auto* label = dynamic_cast<Halvorn::GUITextLabel*>(Find(*scene.layers, path).GetWindow());
    EXPECT_NE(label, nullptr) << path;
    if (!label) throw std::runtime_error("no text label " + path);
    return *label;
}

GameTools::XMLNode<char>& WidgetAnimationFixture::Node(XmlElement element) {
    // The element is turned into XML text and parsed back. If the parser leaves the root null, the
    // helper throws.
    const std::string text = TestSupport::BuildXml(element);
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().Parse(text.data(), text.size(), L"element.xml", root);
    if (!root) throw std::runtime_error("unreadable element");
    // Each node sits behind its own unique_ptr, so the returned reference stays valid as the
    // vector grows.
    m_nodes.push_back(std::move(root));
    return *m_nodes.back();
}

void WidgetAnimationFixture::Apply(Scene& scene, const std::string& path, XmlElement element) {
    // The description is built from a "change" element whose only child is the given element.
    GameTools::XMLNode<char>& node = Node(XmlElement{"change", {}, {std::move(element)}});
    m_descriptions.push_back(std::make_unique<SceneTools::SceneAnimationDescription>(node));
    SceneTools::SceneLayer& layer = Find(*scene.layers, path);
    // The change runs on the layer's own clock, with both float arguments 0 and the flag false. It
    // refers to a description that m_descriptions keeps alive until TearDown.
    layer.GetAnimation()->Change(*m_descriptions.back(), layer.clock, 0.0f, 0.0f, false);
}

}  // namespace SceneAnimationTest
