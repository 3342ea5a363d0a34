// The text table read from text files under a temporary root: which files are read, the ids and
// texts, look-ups, and the language settings handed to the GUI manager and the run-time library.
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "gametools/gui/GUIFontTool.h"
#include "gametools/gui/GUITextTool.h"
#include "tests/gametools/gui/GUIToolFixture.h"

namespace GUIToolTest {
namespace {

using GUITools::GUITextTool;
using Halvorn::GUIManager;
using TestSupport::Text;
using TestSupport::TextFileContent;
using Ids = std::vector<std::string>;

class TextTool : public GUIToolFixture {
protected:
    void SetUp() override {
        GUIToolFixture::SetUp();
        // setlocale with a null name only queries. The result is copied into a std::string because
        // the C library may overwrite the buffer it returns on a later setlocale call.
        m_ctype = std::setlocale(LC_CTYPE, nullptr);
        m_collate = std::setlocale(LC_COLLATE, nullptr);
    }
    void TearDown() override {
        std::setlocale(LC_CTYPE, m_ctype.c_str());
        std::setlocale(LC_COLLATE, m_collate.c_str());
        GUIToolFixture::TearDown();
    }

    static Ids AllIds(const GUITextTool& tool) {
        Ids ids;
        for (const auto& [id, text] : tool.texts) ids.push_back(id);
        return ids;
    }

    std::string m_ctype;
    std::string m_collate;
};

// WriteTexts always writes the input-letters element, so "input_letters" also shows up as an id.
// other.xml sits in the same folder but is never read, because without a configuration only
// texts.xml is loaded.
TEST_F(TextTool, WithoutAConfigurationOnlyTheDefaultFileIsRead) {
    WriteTexts("texts.xml", {Text("title", "Halls", {Text("ce_full", "Halls CE")}), Text("empty", "")});
    WriteTexts("other.xml", {Text("other", "never")});
    const GUITextTool tool;
    // An element with attributes and children gives its own text and one for each child.
    EXPECT_EQ(AllIds(tool), (Ids{"empty", "input_letters", "title", "title/ce_full"}));
    EXPECT_EQ(tool.GetText("title"), L"Halls");
    EXPECT_EQ(tool.GetText("title/ce_full"), L"Halls CE");
    EXPECT_EQ(tool.GetText("empty"), L"");
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(TextTool, TheConfigurationListsTheFilesAndTheFirstTextOfAnIdWins) {
    WriteData(GUITextTool::kConfigPath, TestSupport::BuildTextsConfig({std::nullopt, "first.xml", "", "second.xml"}));
    // Two "shared" entries compete: first.xml comes before second.xml in the list, so its text is
    // kept. texts.xml is left unread even though it exists, because a configuration replaces the
    // default file.
    WriteTexts("first.xml", {Text("shared", "first"), Text("one", "1")});
    WriteTexts("second.xml", {Text("shared", "second"), Text("two", "2")});
    WriteTexts("texts.xml", {Text("default", "not read")});
    const GUITextTool tool;
    EXPECT_EQ(tool.GetText("shared"), L"first");
    EXPECT_EQ(tool.GetText("one"), L"1");
    EXPECT_EQ(tool.GetText("two"), L"2");
    // Entries without a file name are skipped silently.
    EXPECT_TRUE(LogErrors().empty());
    EXPECT_EQ(tool.texts.count("default"), 0u);
}

// The empty id is answered with emptyText and no log line. An unknown id gives "***" and logs one
// error on every call.
TEST_F(TextTool, LookUpsOfEmptyAndUnknownIds) {
    WriteTexts("texts.xml", {Text("known", "yes")});
    const GUITextTool tool;
    EXPECT_EQ(&tool.GetText(""), &tool.emptyText);
    EXPECT_TRUE(tool.GetText("").empty());
    EXPECT_TRUE(LogErrors().empty());
    EXPECT_EQ(tool.GetText("nope"), L"***");
    EXPECT_EQ(Logged(L"(GUITextTool::GetText): There is no 'nope' text").size(), 1u);
    // Comparing addresses shows that GetText returns a reference into the table rather than a new
    // string.
    EXPECT_EQ(&tool.GetText("known"), &tool.GetText("known")) << "the text itself, not a copy";
    // Where a missing text must not show, it is empty, and still reported.
    EXPECT_EQ(&tool.GetTextOrEmpty("nope"), &tool.emptyText);
    EXPECT_EQ(Logged(L"(GUITextTool::GetText): There is no 'nope' text").size(), 2u);
    EXPECT_EQ(&tool.GetTextOrEmpty("known"), &tool.GetText("known"));
}

// Nested elements give ids joined by "/". GetTextsByPrefix appends the part after the prefix for
// each id below it, keeping what the vector already held. A trailing "/" on the prefix makes no
// difference. "dialogs_old" and "dialogsx" only share letters with the prefix and are not matched,
// and the prefix's own id is not listed.
TEST_F(TextTool, IdsBelowAPrefix) {
    WriteTexts("texts.xml", {Text("gameplay", "g",
                                  {Text("dialogs", "d", {Text("ask", "a"), Text("tell", "t", {Text("more", "m")})}),
                                   Text("dialogs_old", "o", {Text("ask", "x")}), Text("dialogsx", "x")})});
    const GUITextTool tool;
    for (const char* prefix : {"gameplay/dialogs", "gameplay/dialogs/"}) {
        SCOPED_TRACE(prefix);
        Ids found{"kept"};
        tool.GetTextsByPrefix(prefix, found);
        EXPECT_EQ(found, (Ids{"kept", "ask", "tell", "tell/more"}));
    }
    // An empty prefix, and a prefix that ends in the middle of a name, both add nothing.
    Ids none;
    tool.GetTextsByPrefix("", none);
    tool.GetTextsByPrefix("gameplay/dia", none);
    EXPECT_TRUE(none.empty());
}

// bad.xml is cut off: the x element is never closed, so parsing fails. Two errors are logged in
// order, and its input letters "a" never reach the manager, which keeps "abc" from good.xml.
TEST_F(TextTool, AMalformedFileIsLoggedAndContributesNothing) {
    WriteData(GUITextTool::kConfigPath, TestSupport::BuildTextsConfig({"bad.xml", "good.xml"}));
    WriteData("data\\texts\\bad.xml", "<texts language=\"english\"><input_letters letters=\"a\"/><x text=\"1\">");
    WriteTexts("good.xml", {Text("good", "fine")});
    const GUITextTool tool;
    EXPECT_EQ(tool.GetText("good"), L"fine");
    EXPECT_EQ(tool.texts.count("x"), 0u);
    const std::vector<std::wstring> errors = LogErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(L"bad.xml"), std::wstring::npos) << "the format error first";
    EXPECT_NE(errors[1].find(L"Root node not found in 'data\\texts\\bad.xml' format"), std::wstring::npos);
    // Nothing of the bad file reached the GUI manager.
    EXPECT_EQ(Gui().inputLetters, L"abc");
}

// A label and an edit box are made before the tool exists, to show that loading updates existing
// widgets as well as the manager. a.xml carries every setting; b.xml has the letter elements
// without values and no language attribute.
TEST_F(TextTool, SettingsReachTheGUIManagerAndTheLastFileDecides) {
    GUIManager& gui = Gui();
    Halvorn::GUITextLabel* early = gui.CreateTextLabel({0, 0}, {10, 10}, nullptr, nullptr, gui.rootWindow);
    Halvorn::GUIEditBox* box = gui.CreateEditBox({0, 0}, {10, 10}, nullptr, nullptr, gui.rootWindow);
    WriteData(GUITextTool::kConfigPath, TestSupport::BuildTextsConfig({"a.xml", "b.xml"}));
    TextFileContent a;
    a.language = "russian";
    a.hardLineBreak = "1";
    a.inputLetters = {true, "\xD0\xB0\xD0\xB1"};  // Cyrillic a and be
    a.noBreakLinesLetters = {true, ".,"};
    WriteData("data\\texts\\a.xml", TestSupport::BuildTextFile(a));
    TextFileContent b;
    // With no language attribute at all, b.xml triggers the "Unknown language" line at 156.
    b.language = std::nullopt;
    b.inputLetters = {true, std::nullopt};
    b.noBreakLinesLetters = {true, std::nullopt};
    WriteData("data\\texts\\b.xml", TestSupport::BuildTextFile(b));

    // Constructing the tool does the whole load; there is no separate load call.
    const GUITextTool tool;
    EXPECT_EQ(gui.inputLetters, L"\x0430\x0431");
    EXPECT_EQ(box->allowedLetters, L"\x0430\x0431");
    EXPECT_EQ(early->noBreakLetters, L".,");
    EXPECT_TRUE(tool.hardLineBreak);
    EXPECT_TRUE(early->hardLineBreak);
    EXPECT_TRUE(gui.CreateTextLabel({0, 0}, {10, 10}, nullptr, nullptr, nullptr)->hardLineBreak)
        << "labels made later take the setting from the manager";
    // The language name never reaches the C library as it is.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_COLLATE, nullptr), "C.UTF-8");
    // The second file lacks the letters and the language: logged, the first file's settings stay.
    EXPECT_EQ(Logged(L"(GUITextTool::GUITextTool): Letters for input not found").size(), 1u);
    EXPECT_EQ(Logged(L"(GUITextTool::GUITextTool): No break lines letters not found").size(), 1u);
    EXPECT_EQ(Logged(L"(GUITextTool::GUITextTool): Unknown language").size(), 1u);
    // All three errors come from b.xml; a.xml logs nothing.
    EXPECT_EQ(LogErrors().size(), 3u);
}

// Neither file has input letters. a.xml turns hard line breaks on with "7" and b.xml turns them
// off with "0". Because b.xml comes last, the tool, the existing label and the manager all end up
// without hard line breaks.
TEST_F(TextTool, MissingElementsAndALaterHardLineBreakOfZero) {
    GUIManager& gui = Gui();
    Halvorn::GUITextLabel* label = gui.CreateTextLabel({0, 0}, {10, 10}, nullptr, nullptr, gui.rootWindow);
    WriteData(GUITextTool::kConfigPath, TestSupport::BuildTextsConfig({"a.xml", "b.xml"}));
    TextFileContent on;
    on.hardLineBreak = "7";
    WriteData("data\\texts\\a.xml", TestSupport::BuildTextFile(on));
    TextFileContent off;
    off.hardLineBreak = "0";
    WriteData("data\\texts\\b.xml", TestSupport::BuildTextFile(off));
    const GUITextTool tool;
    EXPECT_FALSE(tool.hardLineBreak);
    EXPECT_FALSE(label->hardLineBreak);
    EXPECT_FALSE(gui.hardLineBreak);
    // Each file without input letters says so; a missing no-break element is no error.
    EXPECT_EQ(Logged(L"(GUITextTool::GUITextTool): Input letters node not found").size(), 2u);
    EXPECT_EQ(LogErrors().size(), 2u);
}

// The console font has glyphs for a, b, z and R (see WriteFontFiles), while the default text file
// allows only "ab". The font tool is built before the text tool, and typing is simulated by faking
// window key messages.
TEST_F(TextTool, AnEditBoxRefusesLettersOutsideTheInputLetters) {
    TestSupport::FontMetricsContent metrics;
    metrics.size = "10";
    WriteFontFolder("console", &metrics);
    TextFileContent texts;
    texts.inputLetters = {true, "ab"};
    WriteData(GUITextTool::kDefaultTextsPath, TestSupport::BuildTextFile(texts));
    const GUITools::GUIFontTool fonts;
    const GUITextTool tool;

    Halvorn::GUIEditBox* box = Gui().CreateEditBox({0, 0}, {200, 20}, nullptr, nullptr, Gui().rootWindow);
    box->SetFont(box->defaultRule.get(), "console");
    const Halvorn::Vector2 inside{5.0f, 5.0f};
    box->Update(inside, false, false);
    // The font has a glyph for every one of these; only "a" and "b" are input letters.
    for (wchar_t c : std::wstring(L"azbR")) {
        // Each pass fakes one key message: the key code is the upper-case letter and the character
        // is the letter itself. The pressed state is then reset before the next letter.
        Win().keyMessageSeen = true;
        Win().lastKey = static_cast<std::uint16_t>(std::towupper(c));
        Win().lastChar = static_cast<std::uint16_t>(c);
        box->Update(inside, false, false);
        Input().ResetPressed();
    }
    // "z" and "R" are dropped even though the font could draw them.
    EXPECT_EQ(box->inputText, L"ab");
}

}  // namespace
}  // namespace GUIToolTest
