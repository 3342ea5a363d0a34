// The wallpaper composer over a BMP wallpaper and a font of the test whose one page is a picture
// file: every glyph draws that whole picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/core/math/Color.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "game/app/CustomWallpaper.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/xml/XMLParser.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TestStrings.h"

namespace GameAppTest {
namespace {

using Halvorn::Image;
using TheGame::CustomWallpaper;

// Bounds are inclusive, so the defaults of right and bottom at -1 give an empty box a width and
// height of zero (-1 - 0 + 1).
struct LitArea {
    int left = 0, top = 0, right = -1, bottom = -1;  // top-down rows, inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Where the picture's red channel is lit, in rows counted from the top.
LitArea LitBox(const Image& image) {
    // Starts from the opposite extremes so the first lit pixel sets all four sides; when nothing
    // is lit, right and bottom stay -1, which the empty-text test relies on.
    LitArea box{static_cast<int>(image.width), static_cast<int>(image.height), -1, -1};
    const std::uint32_t n = image.BytesPerPixel();
    for (std::uint32_t row = 0; row < image.height; ++row)
        for (std::uint32_t x = 0; x < image.width; ++x) {
            // Only the first byte of each pixel is tested, so the black wallpaper counts as unlit
            // and any white text as lit.
            if (image.data[(row * image.width + x) * n] == 0) continue;
            // Data rows run from the bottom, so in a 100-high picture data row 0 becomes row 99
            // counted from the top.
            const int top = static_cast<int>(image.height - 1 - row);
            box.left = std::min(box.left, static_cast<int>(x));
            box.right = std::max(box.right, static_cast<int>(x));
            box.top = std::min(box.top, top);
            box.bottom = std::max(box.bottom, top);
        }
    return box;
}

class Wallpaper : public AppFixture {
protected:
    // Texts are looked up by the id in a variant's text element; "names" repeats one placeholder
    // to check that every occurrence is replaced, and "none" gives a text with no glyphs.
    void SetUp() override {
        AppFixture::SetUp();
        texts = std::make_unique<GUITools::GUITextTool>();
        texts->texts["hello"] = L"AB";
        texts->texts["names"] = L"%PROFILE_NAME% and %IMP_NAME% and %PROFILE_NAME%";
        texts->texts["one"] = L"A";
        texts->texts["wide"] = L"AAAAAAA";
        texts->texts["none"] = L"";
    }
    void TearDown() override {
        // Released before the base fixture tears down, the reverse of the order SetUp builds them
        // in.
        texts.reset();
        AppFixture::TearDown();
    }

    // The font "wall": glyphs A and B, `size` high, `widthRatio` wide, drawing a white picture of
    // width x height.
    void MakeFont(std::uint32_t width, std::uint32_t height, float size, float widthRatio) {
        Image page;
        // The page is saved under root/data/font so that the descriptor's layer path
        // "data\font\glyph" finds it; du and dv of 1 map each glyph onto the whole page.
        page.Create(width, height, 32, true, 0, Image::FormatRGBA);
        page.Fill(Halvorn::Color{1.0f, 1.0f, 1.0f, 1.0f});
        ASSERT_TRUE(Image::Save(TestSupport::W(m_dir / "root/data/font/glyph.tga"), page));
        TestSupport::FontFileContent content;
        content.version = 250;
        for (wchar_t code : {L'A', L'B'}) {
            TestSupport::FontGlyph glyph;
            glyph.code = static_cast<std::uint16_t>(code);
            glyph.du = 1.0f;
            glyph.dv = 1.0f;
            glyph.widthRatio = widthRatio;
            content.glyphs.push_back(glyph);
        }
        WriteData("wall.fnt", TestSupport::BuildFontFile(content));
        Halvorn::ShaderDescriptor descriptor;
        descriptor.AddLayer("data\\font\\glyph", false, true);
        Halvorn::GUIFont* font = Gui().fontManager->LoadFont(false, "wall", "wall.fnt", descriptor);
        ASSERT_NE(font, nullptr);
        // Set after loading, so the test's size is the one in force when the text is drawn.
        font->size = size;
    }
    // A black 24-bit BMP wallpaper on disk.
    std::wstring MakeBase(std::uint32_t width, std::uint32_t height) {
        Image base;
        base.Create(width, height, 24, true, 0, Image::FormatRGB);
        // Black, so every lit pixel LitBox finds comes from the text.
        base.Fill(Halvorn::Color{0.0f, 0.0f, 0.0f, 1.0f});
        const std::wstring path = TestSupport::W(m_dir / "base.bmp");
        EXPECT_TRUE(Image::Save(path, base));
        return path;
    }
    std::unique_ptr<CustomWallpaper> Make(const std::wstring& base, const std::string& variant) {
        // The parsed variant lands in m_node, which the wallpaper is built from; the profile is
        // passed only when a test has made one, otherwise null.
        GameTools::XMLParser().Parse(variant.data(), variant.size(), L"variant", m_node);
        return std::make_unique<CustomWallpaper>(base, texts.get(), *m_node,
                                                 m_profiles ? m_profiles->GetCurrentGameProfile() : nullptr);
    }
    static std::string Variant(const std::string& text, const std::string& colour, const std::string& position,
                               const std::string& scale) {
        // Font and line spacing are fixed; the last test leaves out line_spacing to make a variant
        // incomplete.
        return "<id_0><text>" + text + "</text><font>wall</font><color>" + colour +
               "</color><line_spacing>1.2</line_spacing><position>" + position + "</position><scale>" + scale +
               "</scale></id_0>";
    }

    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::XMLNode<char>> m_node;
};

TEST_F(Wallpaper, TheTextLandsCentredOnThePosition) {
    MakeFont(8, 8, 20.0f, 0.5f);
    auto wallpaper = Make(MakeBase(200, 100), Variant("hello", "1 1 1 1", "100 50", "1"));
    wallpaper->Build();
    const LitArea box = LitBox(wallpaper->GetBase());
    // The lit width matching the text picture's width shows the whole picture landed inside the
    // 200 by 100 wallpaper.
    ASSERT_EQ(box.Width(), static_cast<int>(wallpaper->GetTextPicture().width));
    EXPECT_EQ(box.Height(), 8);
    // The centre of the inclusive span is (left + right + 1) / 2: a box from 92 to 107 gives (92 +
    // 107 + 1) / 2 = 100.
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, 100.0, 1.0);
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, 50.0, 1.0);
    EXPECT_EQ(wallpaper->GetTextPicture().height, 8u);

    const std::wstring saved = TestSupport::W(m_dir / "out/image.bmp");
    // Reloading the saved file checks that it keeps the wallpaper's 200-pixel width.
    ASSERT_TRUE(wallpaper->Save(saved));
    Image back;
    ASSERT_TRUE(Image::LoadFromDisk(saved, back));
    EXPECT_EQ(back.width, 200u);
}

TEST_F(Wallpaper, ColoursMultiplyEachByteAndClampInsteadOfWrapping) {
    MakeFont(8, 8, 20.0f, 0.5f);
    const struct {
        const char* colour;
        std::uint8_t rgb;
        std::uint8_t alpha;
    } cases[] = {{"1 1 1 0.5", 255, 127}, {"2 2 2 1", 255, 255}, {"0.5 1 1 1", 127, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        auto wallpaper = Make(MakeBase(100, 50), Variant("one", c.colour, "50 25", "1"));
        wallpaper->Build();
        const Image& text = wallpaper->GetTextPicture();
        // An 8 by 8 glyph picture gives 64 RGBA pixels; bytes 0, 1 and 3 are red, green and alpha.
        ASSERT_EQ(text.width * text.height, 64u);
        for (std::uint32_t i = 0; i < 64; ++i) {
            EXPECT_EQ(text.data[4 * i], c.rgb);
            EXPECT_EQ(text.data[4 * i + 1], 255);
            EXPECT_EQ(text.data[4 * i + 3], c.alpha);
        }
    }
}

TEST_F(Wallpaper, AScaleBelowOneShrinksTheTextAboutItsCentre) {
    MakeFont(200, 40, 40.0f, 1.0f);
    const struct {
        const char* scale;
        std::uint32_t width, height;
        std::int32_t x, y;
    } cases[] = {{"0.5", 100, 20, 50, 70}, {"1.0", 200, 40, 100, 80}, {"0", 200, 40, 100, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        auto wallpaper = Make(MakeBase(400, 200), Variant("one", "1 1 1 1", "200 100", c.scale));
        wallpaper->Build();
        EXPECT_EQ(wallpaper->GetTextPicture().width, c.width);
        EXPECT_EQ(wallpaper->GetTextPicture().height, c.height);
        EXPECT_EQ(wallpaper->GetX(), c.x);
        EXPECT_EQ(wallpaper->GetY(), c.y);
        const LitArea box = LitBox(wallpaper->GetBase());
        // GetX and GetY are the top-left corner of the text, in rows counted from the top, which
        // is how LitBox counts.
        EXPECT_EQ(box.left, c.x);
        EXPECT_EQ(box.top, c.y);
    }
}

TEST_F(Wallpaper, TextRunningOffEveryEdgeIsCutToThePicture) {
    // At size 400, seven glyphs are far wider and taller than the 50 by 30 wallpaper, so the lit
    // box must stop at columns 0 and 49 and at row 0.
    MakeFont(200, 40, 400.0f, 0.5f);
    auto wallpaper = Make(MakeBase(50, 30), Variant("wide", "1 1 1 1", "10 5", "1"));
    wallpaper->Build();
    const LitArea box = LitBox(wallpaper->GetBase());
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 49);
    EXPECT_EQ(box.top, 0);
}

TEST_F(Wallpaper, NamesAreFilledInAndAnEmptyTextLeavesTheWallpaper) {
    MakeFont(8, 8, 20.0f, 0.5f);
    MakeProfile();
    m_profiles->GetCurrentGameProfile()->impName = L"Pip";
    auto named = Make(MakeBase(100, 50), Variant("names", "1 1 1 1", "50 25", "1"));
    named->Build();
    // Both %PROFILE_NAME% occurrences take the name of the profile MakeProfile creates, and
    // %IMP_NAME% takes the impName set just above.
    EXPECT_EQ(named->GetText(), L"Anna and Pip and Anna");

    auto empty = Make(MakeBase(100, 50), Variant("none", "1 1 1 1", "50 25", "1"));
    empty->Build();
    EXPECT_EQ(empty->GetTextPicture().width, 0u);
    // A right edge of -1 means no pixel of the wallpaper was lit.
    EXPECT_EQ(LitBox(empty->GetBase()).right, -1);
}

TEST_F(Wallpaper, AVariantLackingAnElementOrAWallpaperIsAnError) {
    MakeFont(8, 8, 20.0f, 0.5f);
    const std::string variant =
        "<id_0><text>one</text><font>wall</font><color>1 1 1 1</color>"
        "<position>1 1</position><scale>1</scale></id_0>";
    // The variant lacks line_spacing, so building the wallpaper from it throws.
    EXPECT_THROW(Make(MakeBase(10, 10), variant), Halvorn::Error);
    auto missing = Make(TestSupport::W(m_dir / "nowhere.bmp"), Variant("one", "1 1 1 1", "1 1", "1"));
    // A base file that does not exist is only found at Build, which throws; Save afterwards
    // returns false and logs exactly one such error.
    EXPECT_THROW(missing->Build(), Halvorn::Error);
    EXPECT_FALSE(missing->Save(TestSupport::W(m_dir / "never.bmp")));
    EXPECT_EQ(Errors(L"Custom Wallpaper not builded").size(), 1u);
}

}  // namespace
}  // namespace GameAppTest
