/*
 * Sets up the interface's text pieces on the scene player tests' screen: a white 8 by 8 texture, a
 * font file of glyphs "a" to "z", and that font registered under two names. Texts writes a text
 * table and builds a fresh text tool that reads it. Step and Steps drive frames in the game's
 * order, with the test's update placed after the sprites and before the GUI's visuals. DrawNow
 * refreshes shaders and lights before drawing, so pixels can be read back. StartWideScreen must be
 * followed by registering the fonts again, which it does itself.
 */
#include "tests/game/ui/InterfaceTextFixture.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/sprites/SpriteManager.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TextureFiles.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {

void InterfaceTextFixture::SetUp() {
    PlayerFixture::SetUp();
    // The font's one layer names "data\font\white", so the texture has to exist before
    // RegisterFonts loads the font.
    WriteData("data\\font\\white.dds",
              TestSupport::BuildCompressedDds({8, 8, "DXT1"},
                                              TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
    TestSupport::FontFileContent content;
    content.version = 250;
    for (wchar_t code = L'a'; code <= L'z'; ++code) {
        TestSupport::FontGlyph glyph;
        glyph.code = static_cast<std::uint16_t>(code);
        // Each glyph takes the whole texture. With font size 10, a width ratio of 0.8 draws it 8
        // units wide.
        glyph.du = 1.0f;
        glyph.dv = 1.0f;
        glyph.widthRatio = 0.8f;
        content.glyphs.push_back(glyph);
    }
    WriteData("main.fnt", TestSupport::BuildFontFile(content));
    // Called last because the font file and its texture must already be written.
    RegisterFonts();
}

void InterfaceTextFixture::TearDown() {
    PlayerFixture::TearDown();
    m_texts.reset();
}

// Both names load the same "main.fnt" with the same descriptor. A failed load ends this function
// through ASSERT_NE before size or space is set.
void InterfaceTextFixture::RegisterFonts() {
    Halvorn::ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\font\\white", false, true);
    for (const char* name : {"main", "comment_box"}) {
        Halvorn::GUIFont* font = Gui().fontManager->LoadFont(false, name, "main.fnt", descriptor);
        ASSERT_NE(font, nullptr);
        font->size = 10.0f;
        font->space = 0.5f;
    }
}

void InterfaceTextFixture::StartWideScreen() {
    RenderTest::Screen screen;
    screen.designWidth = 1024;
    screen.designHeight = 768;
    screen.fullScreen = true;
    Start(screen);
    RegisterFonts();
}

GUITools::GUITextTool& InterfaceTextFixture::Texts(const std::vector<XmlElement>& texts) {
    TestSupport::TextFileContent content;
    content.inputLetters = {true, "abc"};
    content.texts = texts;
    WriteData("data\\texts\\texts.xml", TestSupport::BuildTextFile(content));
    // Built only after the file is written, so the new tool reads this call's elements. Any
    // earlier tool is replaced.
    m_texts = std::make_unique<GUITools::GUITextTool>();
    return *m_texts;
}

void InterfaceTextFixture::Step(const std::function<void()>& update, bool click) {
    Tick(kFrame);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    Manager().UpdateHitTests();
    Manager().Update();
    // The button is down only while `update` runs and is up again before the visuals and the input
    // reset. The hit tests and sprites earlier in the frame never see it.
    if (click) SetMouseButton(true);
    update();
    if (click) SetMouseButton(false);
    Gui().UpdateVisuals();
    // Clears this frame's pressed flags so the next Step starts clean.
    Input().ResetPressed();
}

void InterfaceTextFixture::Steps(int count, const std::function<void()>& update) {
    for (int i = 0; i < count; ++i) Step(update);
}

void InterfaceTextFixture::DrawNow() {
    // Shaders and lights are refreshed here because Step does not update them.
    Halvorn::ShaderManager::Instance()->Update();
    Halvorn::LightManager::Instance()->Update();
    Draw();
}

}  // namespace GameUiTest
