/*
 * Builds the game UI scene that the screen tests run against and drives it frame by frame. SetUp
 * adds two credits fonts, the cursor pictures and cursor file, then writes the scene, which a test
 * may rewrite with other counts before calling Start. Start builds the UI, then the cursor in the
 * UI's cursor window, then the strategy and credits handlers that are given the UI, and TearDown
 * releases them in the reverse order. Step runs one frame with every part updated in a fixed
 * order, and ClickAt and DrawnPixel build clicks and pixel reads on it.
 */
#include "tests/game/app/GameUIScreensFixture.h"

#include <gtest/gtest.h>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/sprites/SpriteManager.h"
#include "tests/support/JpegWriter.h"

namespace GameAppTest {

namespace {

const ScenePlayerTest::Attributes kText{{"type", "text_label"}};
const ScenePlayerTest::Attributes kButton{{"type", "button"}};

// Formats a position as scene text: Pair(40, 0) gives "40 0".
std::string Pair(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace

// The window sits at -150 -150, so at(0, 0) gives "150 150" and lands on the screen's origin;
// chapter buttons step 40 apart, and icons alternate between the two kIconX columns, each later
// pair shifted 5 more, so icon_3 sits at kIconX[1] + 5.
XmlElement StrategyWindowLayer(std::size_t chapterButtons, std::size_t icons) {
    using namespace GuideLayout;
    // Children of the strategy window sit 150 units right and up of where the screen shows them.
    const auto at = [](int x, int y) { return Pair(x + 150, y + 150); };
    std::vector<XmlElement> buttons;
    for (std::size_t n = 0; n < chapterButtons; ++n)
        buttons.push_back(Box("button_" + std::to_string(n), Pair(static_cast<int>(40 * n), 0), "30 15", kButton,
                              {Box("text", "0 0", "30 15", kText)}));
    // Each 20-unit arrow box starts 10 before its guide point, so the point is its centre; the
    // back button below is placed the same way.
    std::vector<XmlElement> inner = {
        Box("common_text", "30 0", "260 50", kText),
        Box("common_text_full", "30 0", "260 50", kText),
        Box("pages", "280 215", "40 20", {}, {Box("text", "0 0", "40 20", kText)}),
        Box("arrow_left", Pair(kArrowLeft[0] - 10, kArrowLeft[1] - 10), "20 20", kButton),
        Box("arrow_right", Pair(kArrowRight[0] - 10, kArrowRight[1] - 10), "20 20", kButton),
    };
    for (std::size_t n = 0; n < icons; ++n)
        inner.push_back(
            Box("icon_" + std::to_string(n), Pair(kIconX[n % 2] + static_cast<int>(n / 2) * 5, kIconY), "150 150"));
    return Box("window_strategy", "-150 -150", "640 480", {},
               {Box("chapters_menu", at(0, kChapterButtonY), "320 15", {}, std::move(buttons)),
                Box("inner_menu", at(0, 0), "320 220", {}, std::move(inner)),
                Box("button_back", at(kBack[0] - 10, kBack[1] - 10), "20 20", kButton)});
}

void GameUIScreensFixture::SetUp() {
    MenuScreensFixture::SetUp();
    Halvorn::ShaderDescriptor descriptor;
    descriptor.AddLayer("data\\font\\white", false, true);
    for (const char* name : {"credits_line", "credits_title"}) {
        Halvorn::GUIFont* font = Gui().fontManager->LoadFont(false, name, "main.fnt", descriptor);
        ASSERT_NE(font, nullptr);
        font->size = 10.0f;
    }

    AddShader("ui/cursors/default", SpriteTest::Page::Red);
    AddShader("ui/cursors/loupe", SpriteTest::Page::Blue);
    WriteXml(
        TheGame::GUIGameCursor::kCursorFile,
        XmlElement{
            "cursors", {}, {XmlElement{"default", {{"size", "4 4"}}, {}}, XmlElement{"loupe", {{"size", "4 4"}}, {}}}});
    WriteGuiScene();
}

// Handlers go before the cursor and UI they were given, so none outlives what it points at.
void GameUIScreensFixture::TearDown() {
    credits.reset();
    strategy.reset();
    cursor.reset();
    ui.reset();
    MenuScreensFixture::TearDown();
}

void GameUIScreensFixture::WriteGuiScene(std::size_t chapterButtons, std::size_t icons) {
    std::vector<XmlElement> layers;
    for (const char* layer :
         {"window_game_logic_bottom", "window_game_logic_upper", "window_cursor", "window_main_menu_bottom"})
        layers.push_back(Box(layer, "0 0", "10 10"));
    layers.push_back(Box("window_credits", "-500 0", "10 10"));
    layers.push_back(StrategyWindowLayer(chapterButtons, icons));
    WriteSceneFile(TheGame::GUIGameUI::kSceneFile, {.name = "game_ui", .layers = layers});
}

void GameUIScreensFixture::Start() {
    ui = std::make_unique<TheGame::GUIGameUI>(nullptr, texts.get(), &variables, nullptr, &Keeper());
    cursor = std::make_unique<TheGame::GUIGameCursor>(&Keeper(), ui->windowCursor);
    cursor->CreateCursorWindows();
    strategy = std::make_unique<TheGame::GameHandlerGameStrategy>(ui.get(), texts.get(), cursor.get());
    credits = std::make_unique<TheGame::GameHandlerGameCredits>(ui.get(), &Keeper(), nullptr, nullptr, texts.get());
}

// The button is held for this frame only, and the UI updates after the hit tests and before the
// strategy, cursor and credits handlers.
void GameUIScreensFixture::Step(double seconds, bool mouseDown) {
    if (mouseDown) SetMouseButton(true);
    Tick(seconds);
    Halvorn::CameraManager::Instance()->Update();
    Gui().Update();
    Manager().UpdateHitTests();
    Manager().Update();
    ui->Update();
    strategy->Update();
    cursor->Update();
    credits->Update();
    Gui().UpdateVisuals();
    Input().ResetPressed();
    if (mouseDown) SetMouseButton(false);
}

// The pointer moves in one frame, the button is down for the next 0.02-second frame and the third
// frame sees it up.
void GameUIScreensFixture::ClickAt(int x, int y) {
    PointerAt(x, y);
    Step();
    Step(0.02, true);
    Step();
}

std::uint32_t GameUIScreensFixture::DrawnPixel(int x, int y) {
    Halvorn::ShaderManager::Instance()->Update();
    Halvorn::LightManager::Instance()->Update();
    Draw();
    return GuiPixel(static_cast<float>(x), static_cast<float>(y));
}

// A 32 by 32 picture of one colour, three bytes per pixel.
void GameUIScreensFixture::WritePicture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    constexpr std::uint32_t kSide = 32;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {r, g, b});
    WriteData(name, TestSupport::EncodeJpeg(kSide, kSide, TestSupport::JpegColours::Rgb, pixels));
}

}  // namespace GameAppTest
