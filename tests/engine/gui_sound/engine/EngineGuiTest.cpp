// The first program over the whole engine: built from settings, a GUI window with a text label and a
// button made through the GUI manager, and frames run as the game framework runs them. The frame's
// pixels are read back, and a click injected as the display server would deliver it is heard.
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISoundManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TextureFiles.h"

namespace {

using namespace Halvorn;

constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

class EngineGui : public EngineObjectTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        settings.videoMode = "320x240x32";
        WriteFont();
        const std::vector<int> tone = SoundTest::Tones(22050, {440.0}, 1.0, 0.5);
        m_dir.Write("root/sounds/click.wav", Bytes(BassTest::Wav(1, 1, 22050, 16, tone)));
        Start();

        GUIManager& gui = *GUIManager::Instance();
        gui.SetGUIExtent(320.0f, 240.0f);
        ShaderDescriptor glyphs;
        glyphs.AddLayer("font", false, true);
        GUIFont* font = gui.fontManager->LoadFont(false, "body", "font.fnt", glyphs);
        font->size = 40.0f;
        gui.soundManager->AddSound("gui_default_button_click", "sounds\\click.wav", true);

        window = gui.CreateWindow(Vector2{20, 100}, Vector2{140, 100}, nullptr, &m_plain, gui.middleLayer);
        window->SetColor(Color{0.0f, 0.0f, 1.0f, 1.0f});
        label = gui.CreateTextLabel(Vector2{0, 0}, window->size, nullptr, nullptr, window);
        label->SetFont(label->defaultRule.get(), "body");
        label->alignFlags = GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignVerticalCentre;
        label->SetText(L"ok");
        button = gui.CreateButton(Vector2{200, 20}, Vector2{100, 60}, nullptr, &m_plain);
        button->SetParent(gui.middleLayer);
        button->SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
    }

    // One white glyph per letter, so that drawn text shows as white on its window.
    void WriteFont() {
        TestSupport::FontFileContent content;
        for (wchar_t letter : std::wstring(L"ko")) {
            TestSupport::FontGlyph glyph;
            glyph.code = static_cast<std::uint16_t>(letter);
            glyph.du = 1.0f;
            glyph.dv = 1.0f;
            glyph.widthRatio = 0.8f;
            glyph.advance = 36;
            content.glyphs.push_back(glyph);
        }
        m_dir.Write("root/font.fnt", TestSupport::BuildFontFile(content));
        m_dir.Write("root/font.dds",
                    TestSupport::BuildCompressedDds(
                        {8, 8, "DXT1"}, TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
    }

    static std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // The frame up to its drawing, read back before it is presented, then its end.
    std::vector<D3DCOLOR> DrawnFrame() {
        engine->Update();
        engine->UpdateObjects();
        engine->Draw();
        std::vector<D3DCOLOR> pixels;
        UINT width = 0, height = 0;
        EXPECT_EQ(D3D8GetDiagnostics(RenderSystem_D3D8::Get()->device.get())->ReadBackBuffer(pixels, width, height),
                  D3D_OK);
        EXPECT_EQ(width, 320u);
        EXPECT_EQ(height, 240u);
        engine->EndFrame();
        return pixels;
    }
    // GUI units grow upward from the lower-left corner; rows of the back buffer and the client area
    // run downward.
    static std::uint32_t At(const std::vector<D3DCOLOR>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(239 - y) * 320 + static_cast<std::size_t>(x)] & 0xFFFFFF;
    }
    // The pointer arrives, then the button goes down there and comes up a frame later.
    void Click(int x, int y) {
        PushMotion(Handle(), x, 239 - y);
        Frame();
        PushButton(Handle(), SDL_BUTTON_LEFT, true);
        Frame();
        PushButton(Handle(), SDL_BUTTON_LEFT, false);
    }

    ShaderDescriptor m_plain;
    GUIWindow* window = nullptr;
    GUITextLabel* label = nullptr;
    GUIButton* button = nullptr;
};

TEST_F(EngineGui, AFrameDrawsTheWindowItsLabelAndTheButton) {
    Frame();
    const std::vector<D3DCOLOR> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 320u * 240u);
    EXPECT_EQ(At(pixels, 25, 105), kBlue) << "the window's corner";
    EXPECT_EQ(At(pixels, 250, 50), kRed) << "the button";
    EXPECT_EQ(At(pixels, 10, 10), 0u) << "the cleared background";
    // The label's text lies in the middle of its window, white on blue.
    int white = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 20; x < 160; ++x) white += At(pixels, x, y) == 0xFFFFFF;
    EXPECT_GT(white, 200);
    EXPECT_LT(white, 140 * 100 / 2);
    EXPECT_GT(label->lineCount, 0);
}

// The very first frame after the extent is set already draws everything in its place: nothing
// spreads from the screen's middle over the rest.
TEST_F(EngineGui, TheFirstFrameDrawsEachWidgetInItsPlace) {
    const std::vector<D3DCOLOR> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 320u * 240u);
    EXPECT_EQ(At(pixels, 25, 105), kBlue) << "the window's corner";
    EXPECT_EQ(At(pixels, 250, 50), kRed) << "the button";
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{300, 230}, std::pair{170, 100}, std::pair{300, 5}})
        EXPECT_EQ(At(pixels, x, y), 0u) << "the background at " << x << "," << y;
}

TEST_F(EngineGui, AClickOnTheButtonPlaysItsSoundAndAClickBesideItDoesNot) {
    Frame();
    EXPECT_EQ(BassTest::Rms(RenderSound(4410), 0, 4410), 0.0);

    Click(100, 20);
    Frame();
    EXPECT_FALSE(button->clicked);
    EXPECT_EQ(BassTest::Rms(RenderSound(4410), 0, 4410), 0.0) << "a click beside the button";

    Click(250, 50);
    Frame();
    EXPECT_TRUE(button->clicked);
    EXPECT_GT(BassTest::Rms(RenderSound(4410), 0, 4410), 1000.0) << "the button's click sound";
}

}  // namespace
