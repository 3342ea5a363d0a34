// Text labels drawn through the render system: the markup and what it does with faulty texts, the
// characters' fonts and glyph models, the layout (wrapping, breaks, alignment, fitting) read from the
// characters, the vertices and the pixels they draw.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/ModelManager.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/FontFiles.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::FontFileContent;
using TestSupport::FontGlyph;

// Glyphs of the test font: size 10, width ratio 0.8, so at scale 1 a glyph is 8 units wide and,
// in this version without advances, moves the pen by 9; a space is 5 wide and moves it by 6.
constexpr float kGlyph = 8.0f;
// With these constants "ab" is kStep + kGlyph = 17 wide, and two rows are kLine + 10 = 22 high.
constexpr float kStep = 9.0f;
constexpr float kLine = 12.0f;  // the height 10 times the font's line spacing 1.2

// Sets up an orthographic 320 by 240 camera and a font file of eleven glyphs over one texture
// page. Labels made by Label all use that font and live until TearDown.
class TextLabels : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ModelManager::Instance(new ModelManager);
        camera = Cameras().CreateCamera(true);
        camera->orthoWidth = 320;
        camera->orthoHeight = 240;
        camera->nearPlane = 1500;
        camera->farPlane = -1500;
        Cameras().Update();
        Cameras().Update();

        // One 8 by 8 texture of a single solid block serves every glyph, so each drawn glyph is a
        // plain rectangle in its rule's colour.
        m_dir.Write("root/data/font/white.dds",
                    TestSupport::BuildCompressedDds(
                        {8, 8, "DXT1"}, TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0xFFFF), 8, 8)));
        FontFileContent content;
        content.version = 250;
        // Only these eleven codes have glyphs; any other character, such as A or Z, is missing
        // from the font.
        for (wchar_t code : std::wstring(L"abcdRQeinpl")) {
            FontGlyph glyph;
            glyph.code = static_cast<std::uint16_t>(code);
            glyph.du = 1.0f;
            glyph.dv = 1.0f;
            glyph.widthRatio = 0.8f;
            content.glyphs.push_back(glyph);
        }
        m_dir.Write("root/main.fnt", TestSupport::BuildFontFile(content));
        fonts = std::make_unique<GUIFontManager>(camera);
        ShaderDescriptor descriptor;
        descriptor.AddLayer("data\\font\\white", false, true);
        font = fonts->LoadFont(false, "main", "main.fnt", descriptor);
        // Size and space are set on the loaded font rather than in the file: size 10 times space
        // 0.5 gives the 5-unit space.
        font->size = 10.0f;
        font->space = 0.5f;
        groups = std::make_unique<GUITextLabelGroupManager>();
        // Cleared so LogErrors sees only what the test's labels log.
        MessageManager::Instance()->ClearMessages();
    }
    void TearDown() override {
        // Labels go before the group and font managers they point to, and the model manager is
        // dropped before the base fixture tears down the render system.
        labels.clear();
        groups.reset();
        fonts.reset();
        ModelManager::Instance(nullptr);
        ModelTest::TearDown();
    }

    // The font is set on the default rule before the text is set; the text is parsed by the first
    // measure or visuals pass.
    GUITextLabel& Label(const std::wstring& text, float width = 300.0f, float height = 100.0f) {
        labels.push_back(std::make_unique<GUITextLabel>(nullptr, nullptr, nullptr, Vector2{0.0f, 0.0f},
                                                        Vector2{width, height}, nullptr, fonts.get(), groups.get()));
        GUITextLabel& label = *labels.back();
        label.SetFont(label.defaultRule.get(), "main");
        label.SetText(text);
        return label;
    }

    // The text's lines from top to bottom, read from where the characters stand, and the x of the
    // first character of each; characters without a font and newlines stand nowhere.
    static std::vector<std::wstring> Lines(const GUITextLabel& label, std::vector<float>* starts = nullptr) {
        // Rows are ordered by descending y because y grows upward: the first line has the largest
        // y.
        std::map<float, std::wstring, std::greater<float>> rows;
        std::map<float, float, std::greater<float>> firstX;
        for (const auto& c : label.characters) {
            if (!c->rule->font || c->code == 10) continue;
            // The first character met on a row gives its start, since characters are stored in
            // text order.
            if (rows[c->y].empty()) firstX[c->y] = c->x;
            rows[c->y] += static_cast<wchar_t>(c->code);
        }
        std::vector<std::wstring> lines;
        for (const auto& [y, line] : rows) lines.push_back(line);
        if (starts) {
            starts->clear();
            for (const auto& [y, x] : firstX) starts->push_back(x);
        }
        return lines;
    }

    Camera* camera = nullptr;
    std::unique_ptr<GUIFontManager> fonts;
    GUIFont* font = nullptr;
    std::unique_ptr<GUITextLabelGroupManager> groups;
    std::vector<std::unique_ptr<GUITextLabel>> labels;
};

// Each case gives the text, what the characters show after parsing, and which rule draws each
// shown character. Unclosed or unknown markup is cut or kept as literal text and raises no error.
TEST_F(TextLabels, MarkupGivesRunsTheirRulesAndFaultyMarkupNeverFails) {
    const struct Case {
        const wchar_t* text;
        const wchar_t* shown;
        const char* ruled;  // per shown character: '.' the default rule, else the block's number
    } cases[] = {
        {L"{rule color(1, 0, 0, 1)}{Red} and plain", L"Red and plain", "000.........."},
        {L"a{rule scale(2)}{b}c{rule id(x)}{d}", L"abcd", ".0.1"},
        {L"{rule}{a{b}c}", L"a{bc}", "000.."},
        {L"{rule}{{rule}{a}}", L"{rule{a}}", "00000...."},
        {L"{rule}{abc", L"ab", "00"},
        {L"{rule}", L"", ""},
        {L"{rule", L"", ""},
        {L"x{rule", L"x", "."},
        {L"x{rule}", L"x", "."},
        {L"{rule}{", L"", ""},
        {L"{Rule}{a}", L"{Rule}{a}", "........."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        GUITextLabel& label = Label(c.text);
        label.GetTextBounds();
        std::wstring shown;
        std::string ruled;
        for (const auto& character : label.characters) {
            shown += static_cast<wchar_t>(character->code);
            std::size_t block = 0;
            while (block < label.rules.size() && label.rules[block].get() != character->rule) ++block;
            ruled += character->rule == label.defaultRule.get() ? '.' : static_cast<char>('0' + block);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(ruled, c.ruled);
        // Every character has one visual, including characters that have no glyph.
        EXPECT_EQ(label.visuals.size(), label.characters.size());
    }
}

// Rule attributes are parsed while a decimal-comma locale is set, and the numbers must still be
// read with a point.
TEST_F(TextLabels, RuleAttributesAreReadWhateverTheLocale) {
    if (!TestSupport::LocaleAvailable(TestSupport::kCommaLocale))
        GTEST_SKIP() << "no locale with a decimal comma to check against";
    // Passing null only queries the locale; the name is copied because the next setlocale call may
    // overwrite the returned buffer.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, TestSupport::kCommaLocale), nullptr);
    GUITextLabel& label = Label(
        L"{rule scale(0.5) color(0.25, .5,1) font(main) id(title) font(other)}{ab}"
        L"{rule font(big) scale(2)}{c}");
    // The parse runs here, inside the comma locale, and the locale is restored before any
    // assertion can return early.
    label.GetTextBounds();
    std::setlocale(LC_ALL, saved.c_str());

    ASSERT_EQ(label.rules.size(), 2u);
    const TextRule& first = *label.rules[0];
    EXPECT_FLOAT_EQ(first.scale, 0.5f);
    EXPECT_FLOAT_EQ(first.color.r, 0.25f);
    EXPECT_FLOAT_EQ(first.color.g, 0.5f);
    EXPECT_FLOAT_EQ(first.color.b, 1.0f);
    EXPECT_FLOAT_EQ(first.color.a, 0.0f) << "missing components are 0";
    EXPECT_EQ(first.font, font) << "the first font( counts";
    EXPECT_EQ(first.id, "title");
    // At scale 0.5 the second character starts at 0.5 * 9 = 4.5.
    EXPECT_FLOAT_EQ(label.characters[1]->x, 0.5f * kStep) << "the block's characters take its scale";
    // big is not a loaded font, so the second block's rule has no font, while its scale is still
    // read.
    EXPECT_EQ(label.rules[1]->font, nullptr);
    EXPECT_FLOAT_EQ(label.rules[1]->scale, 2.0f);
}

TEST_F(TextLabels, CharactersThatNoFontDrawsTakeNoRoomAndAreLogged) {
    GUITextLabel& unknownFont = Label(L"a{rule font(big) scale(2)}{A}b");
    unknownFont.UpdateVisuals();
    ASSERT_EQ(unknownFont.characters.size(), 3u);
    EXPECT_FLOAT_EQ(unknownFont.characters[2]->x, kStep) << "the A took no room";
    EXPECT_EQ(unknownFont.characters[1]->model, nullptr);

    GUITextLabel& noGlyph = Label(L"{rule id(x)}{Z}");
    noGlyph.UpdateVisuals();
    // The first error shows nothing after "in font:" and the second shows x; each quotes its
    // label's whole text.
    const std::vector<std::wstring> errors = LogErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              L"\nGUITextLabel::UpdateCharacters: unknown character 'A' (code: 0x41) in font:  text: "
              L"a{rule font(big) scale(2)}{A}b!");
    EXPECT_EQ(errors[1],
              L"\nGUITextLabel::UpdateCharacters: unknown character 'Z' (code: 0x5a) in font: x text: "
              L"{rule id(x)}{Z}!");
    EXPECT_TRUE(noGlyph.glyphModels.empty());

    // The space and tab are not glyphs of the font either.
    GUITextLabel& spaces = Label(L"a \tb");
    spaces.UpdateVisuals();
    EXPECT_EQ(LogErrors().size(), 2u) << "spaces and control characters are not reported";
}

// A log line quotes only the first 64 characters of the text, and each missing code is logged once
// per text, in the order it is first met.
TEST_F(TextLabels, AMissingCharacterIsLoggedOnceForEachTextWithTheTextsStart) {
    // "Z" and the accented e are missing; the text is much longer than its quote.
    const std::wstring text = L"a" + std::wstring(70, L'Z') + L"\u00e9b" + std::wstring(100, L'Z');
    const std::wstring quote = text.substr(0, 64);
    GUITextLabel& label = Label(text);
    label.UpdateVisuals();
    EXPECT_EQ(
        LogErrors(),
        (std::vector<std::wstring>{
            L"\nGUITextLabel::UpdateCharacters: unknown character 'Z' (code: 0x5a) in font:  text: " + quote + L"!",
            L"\nGUITextLabel::UpdateCharacters: unknown character '\u00e9' (code: 0xe9) in font:  text: " + quote +
                L"!"}));
    // The characters are built again for the same text: nothing new to report.
    label.charactersDirty = true;
    label.UpdateVisuals();
    EXPECT_EQ(LogErrors().size(), 2u);
    // A new text reports again.
    label.SetText(L"aZZ");
    label.UpdateVisuals();
    const std::vector<std::wstring> errors = LogErrors();
    ASSERT_EQ(errors.size(), 3u);
    // The short text is quoted whole, and the second Z of aZZ adds no error.
    EXPECT_EQ(errors[2], L"\nGUITextLabel::UpdateCharacters: unknown character 'Z' (code: 0x5a) in font:  text: aZZ!");
}

// Whether no font is set or the rule names a font that is not loaded, the bounds collapse to the
// origin and one line is counted, whatever the alignment.
TEST_F(TextLabels, NothingLaidOutIsAnEmptyBoxAtTheOriginOfOneLine) {
    const struct {
        const char* what;
        std::wstring text;
        bool withFont;
        std::uint32_t align;
    } cases[] = {
        {"no font", L"abc", false, 0},
        {"no font, aligned to the top", L"abc", false, GUITextLabel::kAlignTop},
        {"no font, centred", L"a\nb", false, GUITextLabel::kAlignVerticalCentre},
        {"a font named by no rule", L"{rule font(none)}{abc}", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built by hand rather than through Label, so a case can leave the default rule without a
        // font.
        labels.push_back(std::make_unique<GUITextLabel>(nullptr, nullptr, nullptr, Vector2{0.0f, 0.0f},
                                                        Vector2{300.0f, 100.0f}, nullptr, fonts.get(), groups.get()));
        GUITextLabel& label = *labels.back();
        if (c.withFont) label.SetFont(label.defaultRule.get(), "main");
        // The alignment is set before the text, so the first layout already uses it.
        label.alignFlags = c.align;
        label.SetText(c.text);
        const BoundingBox& bounds = label.GetTextBounds();
        EXPECT_FLOAT_EQ(bounds.min.x, 0.0f);
        EXPECT_FLOAT_EQ(bounds.min.y, 0.0f);
        EXPECT_FLOAT_EQ(bounds.max.x, 0.0f);
        EXPECT_FLOAT_EQ(bounds.max.y, 0.0f);
        EXPECT_EQ(label.lineCount, 1);
    }
}

// "ab cd" has four glyphs, so four quads of four vertices make 16; the space has no quad, so c,
// character 3, takes quad index 2.
TEST_F(TextLabels, OneGlyphModelDrawsEveryCharacterOfAPage) {
    GUITextLabel& label = Label(L"ab cd");
    label.UpdateVisuals();
    ASSERT_EQ(label.glyphModels.size(), 1u);
    Model& model = *label.glyphModels[0];
    EXPECT_EQ(model.vertexBuffer->vertexCount, 16u);
    EXPECT_EQ(label.characters[3]->model, &model);
    EXPECT_EQ(label.characters[3]->quadIndex, 2u);
    EXPECT_EQ(label.characters[2]->model, nullptr) << "a space has no glyph";
    EXPECT_NE(model.flags & Model::kFlagVisible, 0u);
    // Vertex 8 is the first of the third quad; c starts at 0 + 9 + 9 + 6 = 24.
    EXPECT_FLOAT_EQ(ReadVertex(*model.vertexBuffer, 8).position[0], 2 * kStep + 6.0f) << "c's quad behind the space";

    label.visible = false;
    label.UpdateVisible();
    EXPECT_EQ(model.flags & Model::kFlagVisible, 0u);
    // Counted while the label holds one glyph model, so a rebuilt model must replace that model
    // and not add another.
    const std::size_t registered = ModelManager::Instance()->models.Count();
    label.SetText(L"abcd");
    label.GetTextBounds();
    EXPECT_EQ(ModelManager::Instance()->models.Count(), registered) << "the old model went with the new parse";
    EXPECT_EQ(label.glyphModels[0]->flags & Model::kFlagVisible, 0u) << "a hidden label's new model is hidden";
    label.charactersDirty = true;
    label.GetTextBounds();
    EXPECT_EQ(ModelManager::Instance()->models.Count(), registered) << "measured again without a parse";
    ASSERT_EQ(label.glyphModels.size(), 1u);
    EXPECT_EQ(label.characters[0]->model, label.glyphModels[0]);
    // Destroying the labels unregisters their glyph model, leaving one fewer than counted.
    labels.clear();
    EXPECT_EQ(ModelManager::Instance()->models.Count(), registered - 1);
}

TEST_F(TextLabels, ATableOfLayouts) {
    const struct Case {
        const char* name;
        const wchar_t* text;
        float width;
        bool multilined;
        bool hardLineBreak;
        const wchar_t* noBreakLetters;
        std::vector<std::wstring> lines;
        std::int32_t lineCount;
    } cases[] = {
        {"wraps after the space", L"aaa bbb", 40, true, false, L"", {L"aaa ", L"bbb"}, 2},
        {"one line unless multilined", L"aaa bbb", 40, false, false, L"", {L"aaa bbb"}, 1},
        {"a long word overflows", L"aaaaaaaa", 40, true, false, L"", {L"aaaaaaaa"}, 1},
        {"a hard line break cuts before the overflow", L"aaaaaaaa", 40, true, true, L"", {L"aaaa", L"aaaa"}, 2},
        {"newlines", L"ab\ncd", 300, false, false, L"", {L"ab", L"cd"}, 2},
        {"a closing newline", L"ab\n", 300, false, false, L"", {L"ab", L" "}, 2},
        {"two newlines keep an empty line", L"a\n\nb", 300, false, false, L"", {L"a", L" ", L"b"}, 3},
        {"the third newline's line has no height", L"a\n\n\nb", 300, false, false, L"", {L"a", L" ", L"b"}, 4},
        {"carriage returns go", L"a\r\nb", 300, false, false, L"", {L"a", L"b"}, 2},
        {"a no-break space offers no break",
         L"aa\x00A0"
         L"bb",
         30,
         true,
         false,
         L"",
         {L"aa\x00A0"
          L"bb"},
         1},
        {"no break before a listed letter", L"abcd", 20, true, false, L"c", {L"abc", L"d"}, 2},
        {"every other letter offers a break", L"abcd", 20, true, false, L"x", {L"ab", L"cd"}, 2},
        {"one pixel wide with hard breaks", L"aaaa", 1, true, true, L"", {L"aa", L"a", L"a"}, 3},
        {"one pixel wide with no-break letters", L"aaaa", 1, true, false, L"x", {L"aa", L"a", L"a"}, 3},
        {"one pixel wide, a space in the word", L"ab cd", 1, true, true, L"", {L"ab ", L"c", L"d"}, 3},
    };
    // For example, in "aaa bbb" at width 40 the space ends at 27 + 5 = 32 and bbb would end at 33
    // + 26 = 59, so the line breaks after the space. With hard breaks, the fifth a of "aaaaaaaa"
    // would end at 36 + 8 = 44 and is cut to the next line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUITextLabel& label = Label(c.text, c.width);
        label.multilined = c.multilined;
        label.hardLineBreak = c.hardLineBreak;
        label.noBreakLetters = c.noBreakLetters;
        label.GetTextBounds();
        std::vector<float> starts;
        EXPECT_EQ(Lines(label, &starts), c.lines);
        for (float x : starts) EXPECT_FLOAT_EQ(x, 0.0f) << "left aligned";
        EXPECT_EQ(label.lineCount, c.lineCount);
    }
}

TEST_F(TextLabels, LinesStackByTheLineSpacingAndTheBoundsHoldThem) {
    GUITextLabel& label = Label(L"a\n\n\nbb");
    const BoundingBox& bounds = label.GetTextBounds();
    // Rows a, space and bb; the empty line between the second and third newline adds nothing.
    EXPECT_FLOAT_EQ(label.characters[0]->y, 2 * kLine);
    EXPECT_FLOAT_EQ(label.characters[2]->y, kLine);
    EXPECT_FLOAT_EQ(label.characters[5]->y, 0.0f);
    EXPECT_FLOAT_EQ(bounds.min.y, 0.0f);
    // The top row's y plus the glyph height 10: 24 + 10 = 34.
    EXPECT_FLOAT_EQ(bounds.max.y, 2 * kLine + 10.0f);
    EXPECT_FLOAT_EQ(bounds.min.x, 0.0f);
    // bb is the widest row: 9 + 8 = 17.
    EXPECT_FLOAT_EQ(bounds.max.x, kStep + kGlyph);

    // With spacing 2 the rows are 10 * 2 = 20 apart, so a moves up to 2 * 20 = 40.
    label.SetLineSpacing(2.0f);
    label.GetTextBounds();
    EXPECT_FLOAT_EQ(label.characters[0]->y, 40.0f);
}

// Right alignment gives 100 - 17 = 83, centring gives 83 / 2 = 41.5, and the vertical cases give
// 50 - 10 = 40 or half of that, 20.
TEST_F(TextLabels, EachAlignmentPlacesTheText) {
    // "ab" is 17 wide and 10 high in a label of 100 by 50.
    const struct Case {
        std::uint32_t flags;
        float x;
        float y;
    } cases[] = {
        {0, 0, 0},    {0x4, 0, 0},   {0x8, 83, 0}, {0x1, 41.5f, 0}, {0x9, 83, 0},
        {0x20, 0, 0}, {0x10, 0, 40}, {0x2, 0, 20}, {0x12, 0, 40},   {0x11, 41.5f, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        GUITextLabel& label = Label(L"ab", 100, 50);
        label.InvalidateGroup();
        label.alignFlags = c.flags;
        // The layout is run directly with the new flags, and the visuals must move with the
        // characters.
        label.UpdateLayout();
        EXPECT_FLOAT_EQ(label.characters[0]->x, c.x);
        EXPECT_FLOAT_EQ(label.characters[0]->y, c.y);
        EXPECT_FLOAT_EQ(label.visuals[0]->x, c.x) << "the visuals follow";
    }
    GUITextLabel& twoLines = Label(L"ab\nb", 100, 50);
    twoLines.alignFlags = GUITextLabel::kAlignRight;
    twoLines.GetTextBounds();
    EXPECT_FLOAT_EQ(twoLines.characters[0]->x, 83.0f);
    // The b of the second line is aligned alone: 100 - 8 = 92.
    EXPECT_FLOAT_EQ(twoLines.characters[3]->x, 92.0f) << "each line is aligned on its own";
}

// 40 / 65 is about 0.615, which rounds down to 61 %, and 20 / 40 gives 50 %. A width of 5 would
// need less than the 20 % bound, so the bound is taken. The scale-0 rule lifts the bound, and 20 /
// 131 for aaaa gives 15 %.
TEST_F(TextLabels, FittingTakesTheLargestWholePercentDownToTheLowerBound) {
    font->size = 40.0f;  // "aa" is 65 wide and 40 high; the lower bound is 8 / 40, 20 %
    const struct Case {
        const char* name;
        const wchar_t* text;
        float width;
        float height;
        bool multilined;
        float scale;
    } cases[] = {
        {"fits as it is", L"aa", 70, 50, false, 1.0f},
        {"too wide", L"aa", 40, 50, false, 0.61f},
        {"too high", L"aa", 300, 20, false, 0.5f},
        {"far too wide: the lower bound", L"aa", 5, 50, false, 0.2f},
        {"multilined labels only fit their height", L"aa", 5, 50, true, 1.0f},
        {"a rule of scale 0 leaves no lower bound", L"aaaa{rule scale(0)}{}", 20, 50, false, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GUITextLabel& label = Label(c.text, c.width, c.height);
        label.multilined = c.multilined;
        // inscribable turns fitting on, and fitScale starts at 1, so each case's result comes from
        // this fit alone.
        label.inscribable = true;
        label.fitScale = 1.0f;
        const BoundingBox& bounds = label.GetTextBounds();
        EXPECT_FLOAT_EQ(label.fitScale, c.scale);
        EXPECT_EQ(label.lineCount, 1) << "the lines of the layout that stands";
        // Below the bound the text may still overflow, so the width check is skipped there and for
        // multilined labels.
        if (!c.multilined && c.scale > 0.2f) {
            EXPECT_LE(bounds.max.x - bounds.min.x, c.width);
        }
    }
}

// The two members of menu share the smaller of their own fits: a fits at 100 % and aa needs 61 %,
// so both end at 61 %. The third label, outside the group, keeps 1.
TEST_F(TextLabels, AGroupEndsAtItsCommonScale) {
    font->size = 40.0f;
    GUITextLabel& fits = Label(L"a", 40, 50);
    GUITextLabel& tooWide = Label(L"aa", 40, 50);
    GUITextLabel& alone = Label(L"aa", 40, 50);
    fits.SetInscribableGroup("menu");
    tooWide.SetInscribableGroup("menu");
    EXPECT_TRUE(fits.groupFitPending);
    // A label fitted by another's group fit is laid out again by its own passes, in the next frame.
    for (int frame = 0; frame < 2; ++frame) {
        for (GUITextLabel* label : {&fits, &tooWide, &alone}) label->UpdateVisuals();
    }
    for (GUITextLabel* label : {&fits, &tooWide}) {
        EXPECT_FLOAT_EQ(label->fitScale, 0.61f);
        // After the group fit the members are no longer fitted on their own.
        EXPECT_FALSE(label->inscribable);
        EXPECT_FLOAT_EQ(label->characters[0]->height, 0.61f * 40.0f) << "laid out at the common scale";
    }
    EXPECT_FLOAT_EQ(alone.fitScale, 1.0f);

    tooWide.SetText(L"aaa");
    EXPECT_TRUE(fits.groupFitPending) << "a change invalidates the whole group";
    fits.GetTextBounds();
    // aaa needs 40 / 98, about 40.8 %, which rounds down to 40 %, and the whole group now takes
    // it.
    EXPECT_FLOAT_EQ(fits.fitScale, 0.4f);

    tooWide.SetInscribableGroup("");
    EXPECT_TRUE(groups->GetGroup("menu").size() == 1u);
    // Outside the group, a pending flag and a new text leave the scale where the group fit put it.
    tooWide.groupFitPending = true;
    tooWide.SetText(L"a");
    tooWide.GetTextBounds();
    EXPECT_FLOAT_EQ(tooWide.fitScale, 0.4f) << "out of the group nothing is fitted";
}

// At size 20 each glyph is sampled 8 units in, half way up its 20-unit height: R at 0, d at 34, a
// at 51 + 11 = 62. The last n follows ten glyphs and two spaces, at 170 + 22 = 192.
TEST_F(TextLabels, RedAndWhiteGlyphsAreDrawn) {
    font->size = 20.0f;
    GUITextLabel& label = Label(L"{rule color(1,0,0,1)}{Red} and plain");
    label.SetPosition(Vector2{20.0f, 110.0f});
    label.UpdateVisuals();
    ASSERT_EQ(label.glyphModels.size(), 1u);
    EXPECT_FLOAT_EQ(label.glyphModels[0]->depthKey, label.depth - 0.005f);
    DrawFrame(label.glyphModels);
    // Glyphs are 16 wide at a step of 17; a space is 10 wide at a step of 11.
    EXPECT_EQ(Pixel(20 + 8, 120) & 0xFFFFFF, 0xFF0000u) << "R";
    EXPECT_EQ(Pixel(20 + 34 + 8, 120) & 0xFFFFFF, 0xFF0000u) << "d";
    EXPECT_EQ(Pixel(20 + 56, 120) & 0xFFFFFF, 0u) << "the space";
    EXPECT_EQ(Pixel(20 + 62 + 8, 120) & 0xFFFFFF, 0xFFFFFFu) << "a";
    EXPECT_EQ(Pixel(20 + 192 + 8, 120) & 0xFFFFFF, 0xFFFFFFu) << "the last n";
    EXPECT_EQ(Pixel(20 + 8, 60) & 0xFFFFFF, 0u) << "below the line";
}

// A vertex's packed colour keeps alpha in its top byte, so alpha 0.5 reads as about 127.
TEST_F(TextLabels, AnAlphaChangeRewritesTheColoursOnly) {
    GUITextLabel& label = Label(L"ab");
    label.UpdateVisuals();
    VertexBuffer& vertices = *label.glyphModels[0]->vertexBuffer;
    auto alphaOf = [&vertices](std::uint32_t vertex) {
        std::uint32_t packed = 0;
        // The four colour bytes are copied out at the vertex's stride offset, which avoids an
        // unaligned read.
        std::memcpy(&packed, vertices.vertices.get() + vertex * vertices.stride + VertexBuffer::kColorOffset, 4);
        return packed >> 24;
    };
    EXPECT_EQ(alphaOf(0), 0xFFu);
    label.characters[1]->x = 50.0f;  // a new layout would put it back
    label.SetAlpha(0.5f);
    label.UpdateVisuals();
    // Vertex 4 is the first of b's quad.
    EXPECT_NEAR(static_cast<double>(alphaOf(4)), 127.0, 1.0);
    EXPECT_FLOAT_EQ(label.characters[1]->x, 50.0f);
    EXPECT_FLOAT_EQ(label.textDrawnAlpha, 0.5f);

    label.SetAlpha(0.0f);
    label.UpdateVisuals();
    EXPECT_EQ(label.glyphModels[0]->flags & Model::kFlagVisible, 0u);
    EXPECT_EQ(alphaOf(0), 0u) << "the fade's last step is written too";
}

// Setting the rule's current colour marks nothing dirty; a new colour marks only the visuals, and
// every character of the default rule takes it at once.
TEST_F(TextLabels, AColourChangeRecoloursTheRulesCharactersAndTheSameColourDoesNothing) {
    GUITextLabel& label = Label(L"ab");
    label.UpdateVisuals();
    label.SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f}, label.defaultRule.get());
    EXPECT_FALSE(label.visualsDirty);
    label.SetColor(Color{0.0f, 1.0f, 0.0f, 1.0f}, label.defaultRule.get());
    EXPECT_TRUE(label.visualsDirty);
    EXPECT_FALSE(label.layoutDirty);
    for (const auto& visual : label.visuals) {
        EXPECT_FLOAT_EQ(visual->color.r, 0.0f);
        EXPECT_FLOAT_EQ(visual->color.g, 1.0f);
    }
}

// With a null rule, the colour, font and scale setters set no flag, and the font, scale and colour
// stay as they were.
TEST_F(TextLabels, SettersGivenNoRuleLeaveTheLabelAlone) {
    GUITextLabel& label = Label(L"ab");
    label.UpdateVisuals();
    label.GetTextBounds();
    const GUIFont* before = label.defaultRule->font;
    label.SetColor(Color{}, nullptr);
    label.SetFont(nullptr, "missing");
    label.SetRuleScale(nullptr, 2.0f);
    EXPECT_FALSE(label.visualsDirty);
    EXPECT_FALSE(label.layoutDirty);
    EXPECT_FALSE(label.parseDirty);
    EXPECT_EQ(label.defaultRule->font, before);
    EXPECT_FLOAT_EQ(label.defaultRule->scale, 1.0f);
    EXPECT_FLOAT_EQ(label.visuals[1]->color.r, 1.0f);
}

// Doubling the default rule's scale moves b from 9 to 18.
TEST_F(TextLabels, ARuleScaleLaysTheTextOutAgainAtThatScale) {
    GUITextLabel& label = Label(L"ab");
    label.GetTextBounds();
    EXPECT_FLOAT_EQ(label.characters[1]->x, kStep);
    label.SetRuleScale(label.defaultRule.get(), 2.0f);
    EXPECT_TRUE(label.layoutDirty);
    label.GetTextBounds();
    EXPECT_FLOAT_EQ(label.characters[1]->x, 2 * kStep);
    label.SetRuleScale(label.defaultRule.get(), 2.0f);
    EXPECT_FALSE(label.layoutDirty) << "the same scale again";
}

// The rule pointer is taken after SetText but before any parse, so it still belongs to the old
// text.
TEST_F(TextLabels, AScaleForAMarkupRuleOfTheReplacedTextIsDropped) {
    GUITextLabel& markup = Label(L"{rule}{a}");
    markup.GetTextBounds();
    markup.SetText(L"{rule}{b}");
    TextRule* old = markup.rules[0].get();
    markup.SetRuleScale(old, 3.0f);  // the parse that is due deletes the old block's rule
    ASSERT_EQ(markup.rules.size(), 1u);
    EXPECT_FLOAT_EQ(markup.rules[0]->scale, 1.0f);
    markup.GetTextBounds();
    EXPECT_EQ(Lines(markup), std::vector<std::wstring>{L"b"});
}

// An equal size leaves the layout alone, while a different width marks it dirty.
TEST_F(TextLabels, OnlyANewSizeLaysTheTextOutAgain) {
    GUITextLabel& label = Label(L"ab");
    label.GetTextBounds();
    label.SetSize(Vector2{300.0f, 100.0f});
    EXPECT_FALSE(label.layoutDirty);
    label.SetSize(Vector2{200.0f, 100.0f});
    EXPECT_TRUE(label.layoutDirty);
}

// The label's line spacing follows its font: 1.5 from main, then back to 1.2 once the font name is
// unknown.
TEST_F(TextLabels, AnUnknownFontNameLeavesTheRuleWithoutAFontAndTheDefaultSpacing) {
    font->lineSpacing = 1.5f;
    GUITextLabel& label = Label(L"ab");
    EXPECT_FLOAT_EQ(label.lineSpacing, 1.5f);
    label.SetFont(label.defaultRule.get(), "missing");
    EXPECT_EQ(label.defaultRule->font, nullptr);
    EXPECT_FLOAT_EQ(label.lineSpacing, 1.2f);
    EXPECT_TRUE(label.parseDirty);
}

// The label takes the clip box its parent window has when the label is made. Changing the box or
// the camera updates the glyph models at once, and a null camera falls back to the default one.
TEST_F(TextLabels, GlyphModelsTakeTheLabelsClipBoxAndCamera) {
    ClipBox box(BoundingBox({0, 0, -1}, {50, 50, 1}));
    GUIWindow parent(nullptr, nullptr, nullptr, Vector2{}, Vector2{50.0f, 50.0f}, nullptr);
    parent.SetClipBox(&box);
    labels.push_back(std::make_unique<GUITextLabel>(&parent, nullptr, nullptr, Vector2{}, Vector2{50.0f, 50.0f},
                                                    nullptr, fonts.get(), groups.get()));
    GUITextLabel& label = *labels.back();
    label.SetFont(label.defaultRule.get(), "main");
    label.SetText(L"ab");
    label.GetTextBounds();
    ASSERT_EQ(label.glyphModels.size(), 1u);
    EXPECT_EQ(label.glyphModels[0]->clipBox, &box) << "the box the label got from its parent when it was made";

    label.SetClipBox(nullptr);
    EXPECT_EQ(label.glyphModels[0]->clipBox, nullptr) << "rebuilt at once";
    Camera* own = Cameras().CreateCamera(true);
    label.SetCamera(own);
    EXPECT_EQ(label.glyphModels[0]->camera, own);
    label.SetText(L"abc");
    label.GetTextBounds();
    EXPECT_EQ(label.glyphModels[0]->camera, own) << "a new text keeps the label's camera";
    label.SetCamera(nullptr);
    EXPECT_EQ(label.glyphModels[0]->camera, &DefaultCamera());
}

// abc is 9 + 9 + 8 = 26 wide and its two rows are 12 + 10 = 22 high, while the label's text,
// characters and models stay as they were.
TEST_F(TextLabels, MeasuringLeavesTheLabelAndItsModelsAlone) {
    GUITextLabel& label = Label(L"ab");
    label.UpdateVisuals();
    const std::size_t registered = ModelManager::Instance()->models.Count();
    const BoundingBox measured = label.MeasureText(L"abc\nab");
    EXPECT_FLOAT_EQ(measured.max.x - measured.min.x, 2 * kStep + kGlyph);
    EXPECT_FLOAT_EQ(measured.max.y - measured.min.y, kLine + 10.0f);
    EXPECT_EQ(ModelManager::Instance()->models.Count(), registered);
    EXPECT_EQ(label.text, L"ab");
    EXPECT_EQ(label.characters.size(), 2u);
}

}  // namespace
}  // namespace RenderTest
