// Edit boxes fed key by key as the window reports keys and characters: insertion at the caret, the
// keys that move and erase, the limits, the view that follows the caret by five characters, the
// caret's blink and the typing sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "tests/engine/gui_sound/gui/WidgetFixture.h"
#include "tests/support/FontFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using Names = std::vector<std::string>;

const Vector2 kInside{5.0f, 5.0f};

// Virtual-key codes as the window reports them.
constexpr std::uint16_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kEnd = 35,
                        kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46;

// The font: every glyph half as wide as high at size 1, so n characters measure 1.5 n - 1.
class EditBoxes : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Controls::Instance(new Controls);
        TestSupport::FontFileContent content;
        content.version = 202;  // the only version that keeps the glyphs' flag
        for (wchar_t c : std::wstring(L"abcdefghijklmnopqrstuvwxyz|!-.é")) {
            TestSupport::FontGlyph glyph;
            glyph.code = static_cast<std::uint16_t>(c);
            glyph.widthRatio = 0.5f;
            glyph.flag = c == L'q' ? 0 : 1;
            content.glyphs.push_back(glyph);
        }
        m_dir.Write("root/edit.fnt", TestSupport::BuildFontFile(content));
        fonts = std::make_unique<GUIFontManager>(&DefaultCamera());
        ASSERT_NE(fonts->LoadFont(false, "main", "edit.fnt", ShaderDescriptor{}), nullptr);
        box = std::make_unique<GUIEditBox>(Vector2{}, Vector2{100.0f, 10.0f}, guiSounds.get(), fonts.get(), nullptr,
                                           nullptr, nullptr, nullptr);
        box->SetFont(box->defaultRule.get(), "main");
        Clock().paused = true;
        Clock().time = 0.0;
        Frame();
    }
    void TearDown() override {
        box.reset();
        fonts.reset();
        Controls::Instance(new Controls);
        WidgetTest::TearDown();
    }

    static Timer& Clock() { return *TimerManager::Instance()->globalTimer; }

    // One frame of the box, with a key message when `key` is not 0.
    bool Frame(std::uint16_t key = 0, std::uint16_t character = 0) {
        Win().keyMessageSeen = key != 0;
        Win().lastKey = key;
        Win().lastChar = character;
        const bool result = box->Update(kInside, false, false);
        Controls::Instance()->ResetPressed();
        return result;
    }
    void Press(std::uint16_t key) { Frame(key); }
    // Each character with the key that makes it on a US layout.
    void Type(const std::wstring& characters) {
        for (wchar_t c : characters) {
            const std::uint16_t key = c >= L'a' && c <= L'z' ? static_cast<std::uint16_t>(c - L'a' + 'A') : 0xBD;
            Frame(c == L' ' ? 32 : key, static_cast<std::uint16_t>(c));
        }
    }
    // The label's text without its markup: the shown part with the caret.
    std::wstring Shown() const {
        box->GetTextBounds();
        std::wstring shown;
        for (const auto& c : box->characters) shown += static_cast<wchar_t>(c->code);
        return shown;
    }
    float Width(std::size_t characters) const { return 1.5f * static_cast<float>(characters) - 1.0f; }

    std::unique_ptr<GUIFontManager> fonts;
    std::unique_ptr<GUIEditBox> box;
};

TEST_F(EditBoxes, TypedCharactersGoInAtTheCaret) {
    Type(L"abc");
    EXPECT_EQ(box->inputText, L"abc");
    EXPECT_EQ(box->caret, 3);
    Press(kHome);
    Type(L"x");
    EXPECT_EQ(box->inputText, L"xabc");
    EXPECT_EQ(box->caret, 1);
    EXPECT_EQ(Shown(), L"x|abc");
    Press(kEnd);
    Type(L"y");
    EXPECT_EQ(box->inputText, L"xabcy");
    Press(kLeft);
    Press(kLeft);
    Type(L"z");
    EXPECT_EQ(box->inputText, L"xabzcy");
    EXPECT_EQ(Shown(), L"xabz|cy");

    // Overwriting replaces the character under the caret and appends at the end.
    Press(kInsert);
    EXPECT_TRUE(box->overwrite);
    Type(L"QR");
    EXPECT_EQ(box->inputText, L"xabzcy") << "'Q' is not in the font, 'R' neither";
    Type(L"pq");
    EXPECT_EQ(box->inputText, L"xabzpy") << "'q' has its glyph but not its flag";
    Type(L"st");
    EXPECT_EQ(box->inputText, L"xabzpst");
    EXPECT_EQ(box->caret, 7);
    Press(kInsert);
    EXPECT_FALSE(box->overwrite);
}

TEST_F(EditBoxes, KeysMoveAndEraseAsInAOneLineBox) {
    box->SetText(L"abcdef");
    Frame();
    EXPECT_EQ(box->caret, 6);
    Press(kBackspace);
    EXPECT_EQ(box->inputText, L"abcde");
    Press(kLeft);
    Press(kBackspace);
    EXPECT_EQ(box->inputText, L"abce") << "before the last character, the one before the caret goes";
    EXPECT_EQ(box->caret, 3);
    Press(kDelete);
    EXPECT_EQ(box->inputText, L"abc");
    EXPECT_EQ(box->caret, 3);
    Press(kDelete);
    EXPECT_EQ(box->inputText, L"abc") << "nothing after the caret";
    Press(kHome);
    Press(kBackspace);
    EXPECT_EQ(box->inputText, L"abc") << "nothing before the caret";
    Press(kDelete);
    EXPECT_EQ(box->inputText, L"bc");
    EXPECT_EQ(box->caret, 0);
    Press(kRight);
    EXPECT_EQ(box->caret, 1);
    Press(kRight);
    Press(kRight);
    EXPECT_EQ(box->caret, 2) << "not past the end";
    Press(kLeft);
    Press(kLeft);
    Press(kLeft);
    EXPECT_EQ(box->caret, 0) << "not before the start";

    // Page and line keys have nothing to move to; none of the keys types its character.
    Press(kEnd);
    for (const std::uint16_t key : {kPageUp, kPageDown, kUp, kDown}) {
        Frame(key, key);
        EXPECT_EQ(box->inputText, L"bc");
        EXPECT_EQ(box->caret, 2);
    }
    for (const std::uint16_t key : {kHome, kLeft, kRight, kEnd, kInsert, kDelete}) Frame(key, key);
    EXPECT_EQ(box->inputText, L"bc");
    Press(kInsert);
    EXPECT_FALSE(box->overwrite) << "toggled twice";

    // Tab, Enter, Escape and Backspace arrive as characters too and are never typed.
    for (const std::uint16_t key : {kTab, kEnter, kEscape}) Frame(key, key);
    EXPECT_EQ(box->inputText, L"bc");
    // The characters of those codes come from other keys and are typed.
    Type(L"!-.");
    EXPECT_EQ(box->inputText, L"bc!-.");
}

TEST_F(EditBoxes, RefusedCharactersAreDroppedSilently) {
    box->allowedLetters = L"abc ";
    Type(L"abd c");
    EXPECT_EQ(box->inputText, L"ab c");
    // Overwriting passes the same letter check as inserting.
    Press(kHome);
    Press(kInsert);
    Heard();
    Type(L"d");
    EXPECT_EQ(box->inputText, L"ab c") << "'d' is not an allowed letter";
    EXPECT_EQ(box->caret, 0);
    EXPECT_TRUE(Heard().empty());
    Type(L"c");
    EXPECT_EQ(box->inputText, L"cb c");
    Press(kInsert);
    Press(kEnd);
    box->acceptAnyLetter = true;
    Type(L"d");
    EXPECT_EQ(box->inputText, L"cb cd");

    // Alt held (AltGr layouts) types nothing.
    Controls::Instance()->SetKeyState(Key::Ralt, true);
    Type(L"e");
    Controls::Instance()->SetKeyState(Key::Ralt, false);
    Controls::Instance()->SetKeyState(Key::Lalt, true);
    Type(L"e");
    Controls::Instance()->SetKeyState(Key::Lalt, false);
    EXPECT_EQ(box->inputText, L"cb cd");

    // The whole text may be as wide as the limit, no wider.
    box->SetText(L"");
    box->maxTextWidth = Width(4);
    Type(L"abcde");
    EXPECT_EQ(box->inputText, L"abcd");
    Heard();
    Press(kEnd);
    Frame(kDelete);
    EXPECT_TRUE(Heard().empty()) << "nothing typed, nothing heard";

    // Input that is disabled reaches no box.
    box->SetText(L"");
    Controls::Instance()->inputDisabled = true;
    Type(L"a");
    Controls::Instance()->inputDisabled = false;
    EXPECT_EQ(box->inputText, L"");
}

TEST_F(EditBoxes, ARestrictedBoxRefusesFileNamePunctuationButTakesASpace) {
    // The font has "!", "-", "." and "|"; like every font it keeps no glyph for the space, which it
    // sets with its space width.
    Type(L"a!-.| b");
    EXPECT_EQ(box->inputText, L"a!-.| b");
    box->SetText(L"");
    box->restrictedInput = true;
    Type(L"a!-.| b");
    EXPECT_EQ(box->inputText, L"a b") << "a name of two words";
    for (wchar_t c : std::wstring(L"~!@#$%^&*()[]{};:-=+_|\\/><.,?\u2116`")) EXPECT_FALSE(box->CanInsert(c)) << int(c);
    EXPECT_TRUE(box->CanInsert(L'z'));
    // Without a font nothing could show the space.
    box->defaultRule->font = nullptr;
    EXPECT_FALSE(box->CanInsert(L' '));
}

TEST_F(EditBoxes, TheLimitKeepsOnePlaceForTheTerminatorAsTheFormatRequires) {
    box->maxLength = 4;
    Heard();
    Type(L"abcd");
    EXPECT_EQ(box->inputText, L"abc") << "the last place is kept free";
    EXPECT_EQ(box->caret, 3);
    EXPECT_EQ(Heard(), (Names{"gui_default_edit_box_print"}));

    // A narrow view keeps the shown text, and so the test, short.
    box->maxLength = 1024;
    box->SetMaxVisibleWidth(Width(10));
    box->maxTextWidth = 1.0e6f;
    box->SetText(std::wstring(1021, L'a'));
    Type(L"bcd");
    EXPECT_EQ(box->inputText.size(), 1023u) << "the 1023rd character goes in, the 1024th does not";
    EXPECT_EQ(box->inputText.back(), L'c');
}

TEST_F(EditBoxes, TheCaretReachesTheEndOfATextSetLongerThanTheLimit) {
    box->SetMaxVisibleWidth(Width(10));
    box->maxTextWidth = 1.0e6f;
    box->SetText(std::wstring(1029, L'a') + L"z");
    EXPECT_EQ(box->caret, 1030);
    Frame();
    EXPECT_EQ(Shown().back(), L'|') << "the view shows the end";
    Press(kLeft);
    Press(kLeft);
    EXPECT_EQ(box->caret, 1028);
    Press(kRight);
    Press(kRight);
    Press(kRight);
    EXPECT_EQ(box->caret, 1030) << "the right arrow walks to the end, not past it";
    Press(kHome);
    Press(kEnd);
    EXPECT_EQ(box->caret, 1030);
    Press(kBackspace);
    EXPECT_EQ(box->inputText, std::wstring(1029, L'a')) << "the last character goes first";
    Type(L"b");
    EXPECT_EQ(box->inputText.size(), 1029u) << "typing waits until the text is short enough";
}

TEST_F(EditBoxes, TheViewStepsByFiveCharacters) {
    box->SetMaxVisibleWidth(Width(11));  // eleven characters fit, ten and the caret are shown
    box->SetText(std::wstring(L"abcdefghijklmnopqrstuvwxyzabcd"));
    Frame();
    EXPECT_EQ(box->firstVisible, 21) << "the end of the text in view";
    Press(kHome);
    EXPECT_EQ(box->firstVisible, 0);
    std::vector<int> firsts;
    for (int i = 0; i < 30; ++i) {
        Press(kRight);
        firsts.push_back(box->firstVisible);
    }
    const std::vector<int> forward = {0,  0,  0,  0,  0,  0,  0,  0,  0,  5,  5,  5,  5,  5,  10,
                                      10, 10, 10, 10, 15, 15, 15, 15, 15, 20, 20, 20, 20, 20, 20};
    EXPECT_EQ(firsts, forward);
    EXPECT_EQ(Shown(), L"uvwxyzabcd|");

    firsts.clear();
    for (int i = 0; i < 30; ++i) {
        Press(kLeft);
        firsts.push_back(box->firstVisible);
    }
    const std::vector<int> back = {20, 20, 20, 20, 20, 20, 20, 20, 20, 15, 15, 15, 15, 15, 10,
                                   10, 10, 10, 10, 5,  5,  5,  5,  5,  0,  0,  0,  0,  0,  0};
    EXPECT_EQ(firsts, back);
    EXPECT_EQ(Shown(), L"|abcdefghijk");
}

TEST_F(EditBoxes, TypingAtTheEndKeepsTheEndInView) {
    box->SetMaxVisibleWidth(Width(11));
    Type(std::wstring(14, L'a'));
    EXPECT_EQ(box->firstVisible, 4);
    EXPECT_EQ(Shown(), std::wstring(10, L'a') + L"|");
    Press(kBackspace);
    EXPECT_EQ(box->firstVisible, 4);
}

TEST_F(EditBoxes, AJumpOfTheViewNeverPassesTheCaret) {
    // So narrow that a jump of five would pass the caret: the view stops at it.
    box->SetMaxVisibleWidth(Width(4));
    box->SetText(L"abcdefghij");
    Frame();
    Press(kHome);
    Press(kRight);
    Press(kRight);
    EXPECT_EQ(box->firstVisible, 0);
    Press(kRight);
    EXPECT_EQ(box->caret, 3);
    EXPECT_EQ(box->firstVisible, 3);
    EXPECT_EQ(Shown(), L"|defg");
    Type(L"x");
    EXPECT_EQ(box->inputText, L"abcxdefghij");
    EXPECT_EQ(Shown(), L"x|def");
    Press(kDelete);
    Press(kDelete);
    EXPECT_EQ(box->inputText, L"abcxfghij");
    EXPECT_EQ(Shown(), L"x|fgh");
    Press(kEnd);
    EXPECT_EQ(Shown(), L"ij|");

    // A view too narrow for any character starts at the caret; Backspace brings it back along.
    box->SetMaxVisibleWidth(0.0f);
    box->SetText(L"");
    Type(L"ab");
    EXPECT_EQ(box->firstVisible, 2);
    Press(kBackspace);
    EXPECT_EQ(box->inputText, L"a");
    EXPECT_EQ(box->firstVisible, 1);
    EXPECT_EQ(Shown(), L"|");
}

TEST_F(EditBoxes, TheCaretBlinksEveryHalfSecond) {
    Type(L"ab");
    const Color shown = box->defaultRule->color;
    const struct {
        double time;
        bool visible;
    } cases[] = {{10.2, true}, {10.7, false}, {0.0, true}, {0.49, true}, {0.5, false}, {1.0, true}, {3.6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Clock().time = c.time;
        Frame();
        ASSERT_EQ(box->visuals.size(), 3u);
        const Color caret = box->visuals[2]->color;
        EXPECT_FLOAT_EQ(caret.a, c.visible ? shown.a : 0.0f);
        EXPECT_FLOAT_EQ(caret.r, c.visible ? shown.r : 0.0f);
        EXPECT_FLOAT_EQ(box->visuals[0]->color.a, shown.a) << "the text itself never blinks";
    }

    // A disabled box never shows it, and takes no keys.
    Clock().time = 10.2;
    Frame();
    box->enabled = false;
    box->UpdateEnabled();
    EXPECT_FALSE(Frame('C', 'c'));
    EXPECT_FLOAT_EQ(box->visuals[2]->color.a, 0.0f);
    EXPECT_EQ(box->inputText, L"ab");
}

TEST_F(EditBoxes, EveryChangeByTypingSounds) {
    Heard();
    const struct {
        std::uint16_t key, character;
        bool sounds;
    } cases[] = {{'A', 'a', true},    {'Q', 'q', false}, {kLeft, 0, false},     {kDelete, 0, true},
                 {kDelete, 0, false}, {'B', 'b', true},  {kBackspace, 8, true}, {kBackspace, 8, false},
                 {kInsert, 0, false}, {kHome, 0, false}, {kEnd, 0, false},      {kRight, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Frame(c.key, c.character);
        EXPECT_EQ(Heard(), c.sounds ? Names{"gui_default_edit_box_print"} : Names{});
    }
}

TEST_F(EditBoxes, SetTextPutsTheCaretAtTheEnd) {
    box->SetText(L"hello");
    EXPECT_EQ(box->caret, 5);
    EXPECT_EQ(box->firstVisible, 0);
    Frame();
    EXPECT_EQ(Shown(), L"hello|");
    box->SetMaxVisibleWidth(Width(4));
    EXPECT_EQ(box->firstVisible, 3);
    Frame();
    EXPECT_EQ(Shown(), L"lo|");
    box->SetText(L"");
    Frame();
    EXPECT_EQ(Shown(), L"|");
}

}  // namespace
}  // namespace RenderTest
