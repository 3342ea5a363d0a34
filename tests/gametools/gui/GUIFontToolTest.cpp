// The font table over font folders under a temporary root: the fonts list or the folders, the
// metrics and colours applied, duplicates and damaged entries, the release at the end, and labels
// drawn in a listed font.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/shader/Shader.h"
#include "gametools/gui/GUIFontTool.h"
#include "tests/gametools/gui/GUIToolFixture.h"

namespace GUIToolTest {
namespace {

using GUITools::GUIFontTool;
using Halvorn::Color;
using Halvorn::GUIFont;
using TestSupport::FontListEntry;
using TestSupport::FontMetricsContent;
using Names = std::vector<std::string>;

class FontTool : public GUIToolFixture {
protected:
    GUIFont* Font(const std::string& name) const { return Halvorn::GUIManager::Instance()->fontManager->GetFont(name); }

    void WriteList(const std::vector<FontListEntry>& entries) {
        WriteData(GUIFontTool::kFontListPath, TestSupport::BuildFontList(entries));
    }

    static FontMetricsContent Size(const char* size, const char* virtualSize = nullptr) {
        FontMetricsContent metrics;
        metrics.size = size;
        if (virtualSize) metrics.virtualSize = virtualSize;
        return metrics;
    }

    // Pixels of the back buffer in the rectangle (pixels, y down) that are not black.
    std::vector<std::uint32_t> LitPixels(int left, int top, int right, int bottom) {
        std::vector<std::uint32_t> lit;
        for (int y = top; y < bottom; y += 2)
            for (int x = left; x < right; x += 2)
                if (const std::uint32_t pixel = Pixel(x, y) & 0xFFFFFF) lit.push_back(pixel);
        return lit;
    }
};

TEST_F(FontTool, WithoutAListEveryFolderIsAFontOfItsName) {
    const FontMetricsContent metrics = Size("20");
    WriteFontFolder("console", &metrics);
    WriteFontFolder("menu", &metrics);
    {
        const GUIFontTool tool;
        EXPECT_EQ(tool.fontNames, (Names{"console", "menu"}));
        const GUIFont& console = *Font("console");
        // Only the size is in the file: the rest keep their defaults, the virtual scale the font's own.
        EXPECT_EQ(console.size, 20.0f);
        EXPECT_EQ(console.space, 1.0f);
        EXPECT_EQ(console.shiftRatio, 1.0f);
        EXPECT_FLOAT_EQ(console.lineSpacing, 1.2f);
        EXPECT_EQ(console.virtualSizeRatio, 1.0f);
        ASSERT_EQ(console.shader->layers.size(), 1u);
        EXPECT_TRUE(LogErrors().empty());
    }
    // The tool's end releases its names.
    EXPECT_EQ(Font("console"), nullptr);
    EXPECT_EQ(Font("menu"), nullptr);
}

TEST_F(FontTool, MetricsAndColoursFromTheList) {
    struct Case {
        const char* name;
        FontMetricsContent metrics;
        std::optional<std::string> color;
        float size, virtualScale, space, shift, lineSpacing;
        Color expected;
    };
    FontMetricsContent all;
    all.size = "16";
    all.space = "0.5";
    all.shiftRatio = "1.25";
    all.lineSpacing = "2";
    const std::vector<Case> cases = {
        {"scaled", Size("20", "40"), "1 0.5 0 1", 20, 2, 1, 1, 1.2f, {1, 0.5f, 0, 1}},
        // Three numbers leave the alpha at 0.
        {"three", Size("20", "10"), "0.25 0.5 1", 20, 0.5f, 1, 1, 1.2f, {0.25f, 0.5f, 1, 0}},
        // A size of 0 gives no scale: the font keeps its own.
        {"zero", Size("0", "40"), std::nullopt, 0, 1, 1, 1, 1.2f, {1, 1, 1, 1}},
        {"tiny_virtual", Size("20", "0.00001"), std::nullopt, 20, 1, 1, 1, 1.2f, {1, 1, 1, 1}},
        {"all", all, std::nullopt, 16, 1, 0.5f, 1.25f, 2, {1, 1, 1, 1}},
        // A root without attributes: every default, the size 10.
        {"bare", FontMetricsContent{}, std::nullopt, 10, 1, 1, 1, 1.2f, {1, 1, 1, 1}},
    };
    std::vector<FontListEntry> entries;
    for (const Case& c : cases) {
        WriteFontFolder(std::string("f_") + c.name, &c.metrics);
        entries.push_back({c.name, std::string("f_") + c.name, c.color});
    }
    WriteList(entries);
    const GUIFontTool tool;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GUIFont* font = Font(c.name);
        ASSERT_NE(font, nullptr);
        EXPECT_FLOAT_EQ(font->size, c.size);
        EXPECT_FLOAT_EQ(font->virtualSizeRatio, c.virtualScale);
        EXPECT_FLOAT_EQ(font->space, c.space);
        EXPECT_FLOAT_EQ(font->shiftRatio, c.shift);
        EXPECT_FLOAT_EQ(font->lineSpacing, c.lineSpacing);
        EXPECT_FALSE(font->color != c.expected);
    }
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(FontTool, DuplicatesAndBrokenEntriesChangeNoOtherFont) {
    const FontMetricsContent metrics = Size("20");
    WriteFontFolder("console", &metrics);
    WriteFontFolder("other", &metrics);
    WriteFontFolder("no_metrics", nullptr);
    WriteFontFolder("no_material", &metrics, false);
    WriteList({
        {"console", "console", "1 0 0 1"},
        // The same name again: no font, and the colour of the first stays.
        {"console", "other", "0 1 0 1"},
        // A font that does not load takes no colour, and none lands on another font.
        {"broken", "no_metrics", "0 0 1 1"},
        {"console", "no_metrics", "0 0 1 1"},
        {std::nullopt, "other", std::nullopt},
        {"nameless_folder", std::nullopt, std::nullopt},
        {"", "other", std::nullopt},
        {"plain", "no_material", std::nullopt},
    });
    const GUIFontTool tool;
    EXPECT_EQ(tool.fontNames, (Names{"console", "plain"}));
    EXPECT_FALSE(Font("console")->color != (Color{1, 0, 0, 1}));
    EXPECT_EQ(Font("broken"), nullptr);
    EXPECT_EQ(Font("nameless_folder"), nullptr);
    // A font without its material loads without a texture.
    ASSERT_NE(Font("plain"), nullptr);
    EXPECT_TRUE(Font("plain")->shader->layers.empty());
    EXPECT_EQ(Logged(L"lacks its name or its folder").size(), 3u);
    EXPECT_FALSE(Logged(L"no_metrics").empty()) << "the missing metrics file is named";
    EXPECT_FALSE(Logged(L"no_material").empty()) << "the missing material is named";
}

TEST_F(FontTool, AnUnreadableListLoadsNoFont) {
    const FontMetricsContent metrics = Size("20");
    WriteFontFolder("console", &metrics);
    WriteData(GUIFontTool::kFontListPath, "<fonts><font name=\"console\" font_folder=\"console\">");
    const GUIFontTool tool;
    EXPECT_TRUE(tool.fontNames.empty());
    EXPECT_EQ(Font("console"), nullptr);
    EXPECT_EQ(LogErrors().size(), 1u);
}

TEST_F(FontTool, ALabelInAListedColourDrawsIt) {
    const FontMetricsContent metrics = Size("20");
    WriteFontFolder("console", &metrics);
    WriteList({{"console", "console", "1 0 0 1"}, {"missing", "absent", "1 0 0 1"}});
    const GUIFontTool tool;
    EXPECT_EQ(Logged(L"absent").size(), 1u) << "the missing metrics file is logged";

    Halvorn::GUIManager& gui = Gui();
    Halvorn::GUITextLabel* red = gui.CreateTextLabel({100, 600}, {300, 40}, nullptr, nullptr, gui.rootWindow);
    red->SetFont(red->defaultRule.get(), "console");
    red->SetText(L"RRRR");
    Halvorn::GUITextLabel* none = gui.CreateTextLabel({100, 200}, {300, 40}, nullptr, nullptr, gui.rootWindow);
    none->SetFont(none->defaultRule.get(), "missing");
    none->SetText(L"RRRR");
    Frame();
    Draw();
    // The design is the window's size: GUI units are pixels, y grows upward from the bottom row.
    const std::vector<std::uint32_t> lit = LitPixels(100, 768 - 640, 400, 768 - 600);
    ASSERT_FALSE(lit.empty());
    for (std::uint32_t pixel : lit) EXPECT_EQ(pixel, 0xFF0000u);
    EXPECT_TRUE(LitPixels(100, 768 - 240, 400, 768 - 200).empty());
}

}  // namespace
}  // namespace GUIToolTest
