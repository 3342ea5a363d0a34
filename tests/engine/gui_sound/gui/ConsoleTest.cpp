// The console: sliding in and out on its key, the log's messages as coloured lines, command lines run
// through the configuration, the history, Tab completion, scrolling back, and pasting the clipboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/Console.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"
#include "tests/support/FontFiles.h"

namespace GUITest {
namespace {

using namespace Halvorn;

// Key codes that Type writes into the window's lastKey.
constexpr std::uint16_t kEnter = 13, kEscape = 27, kTab = 9, kUp = 38, kDown = 40, kPageUp = 33, kPageDown = 34;
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Fixture that builds a console over a GUI with a loaded font and drives it one engine frame at a
// time.
class ConsoleTest : public GUIFixture {
protected:
    // Loads a version-250 font with a glyph for each printable ASCII code from 33 to 126, every
    // one of width ratio 0.5, sets its size to 10, then builds the console with alpha 0.95, the
    // given size and speed 1000.
    void Make(float size = 308.0f) {
        Start();
        TestSupport::FontFileContent content;
        content.version = 250;
        for (std::uint16_t code = 33; code < 127; ++code) {
            TestSupport::FontGlyph glyph;
            glyph.code = code;
            glyph.du = glyph.dv = 1.0f;
            glyph.widthRatio = 0.5f;
            content.glyphs.push_back(glyph);
        }
        m_dir.Write("root/console.fnt", TestSupport::BuildFontFile(content));
        // The console is given the name under which the font is registered here.
        GUIFont* font = Gui().fontManager->LoadFont(false, "console", "console.fnt", ShaderDescriptor{});
        ASSERT_NE(font, nullptr);
        font->size = 10.0f;
        console = std::make_unique<Console>(ShaderDescriptor{}, "console", L"Title", 0.95f, size, 1000.0f);
        // The log starts empty for each test, so lines seen later come from the test's own steps.
        MessageManager::Instance()->ClearMessages();
    }
    // The console goes before the GUI fixture tears down, and the clipboard is emptied so a paste
    // test leaves no text for the next one.
    void TearDown() override {
        console.reset();
        SDL_SetClipboardText("");
        GUIFixture::TearDown();
    }

    // One frame as the engine runs it: the GUI's input pass, the console, the visuals, the end of the frame.
    void Step(float seconds = 1.0f / 60.0f) {
        // Each step defaults to a 1/60 s frame, which the slide timing below depends on.
        TimerManager::Instance()->frameTime = seconds;
        CameraManager::Instance()->Update();
        Gui().Update();
        console->Update();
        Gui().UpdateVisuals();
        // Clearing after the console's update means each log message is offered to it in one frame
        // only.
        MessageManager::Instance()->ClearMessages();
        // ResetPressed drops this frame's presses, so a key held across frames counts as pressed
        // only once.
        Input().ResetPressed();
    }
    // The key goes down in one frame and comes up after it.
    void Press(const char* name) {
        Input().SetKeyState(name, true);
        Step();
        Input().SetKeyState(name, false);
    }
    // A key message of the window in one frame.
    void Type(std::uint16_t key) {
        // lastChar 0 means no character is typed; only the key acts.
        Win().keyMessageSeen = true;
        Win().lastKey = key;
        Win().lastChar = 0;
        Step();
    }
    // Characters as the window receives them, one key message a frame.
    void TypeText(const std::wstring& text) {
        for (wchar_t c : text) {
            Win().keyMessageSeen = true;
            Win().lastKey = 0x41;  // a letter key: none of the keys the command line acts on
            Win().lastChar = static_cast<std::uint16_t>(c);
            Step();
        }
    }
    void OpenFully() {
        Press("~");
        // Gives the slide at most 100 frames to finish.
        for (int i = 0; i < 100 && console->state != Console::kOpen; ++i) Step();
        ASSERT_EQ(console->state, Console::kOpen);
    }
    std::wstring CommandLine() const { return console->input->inputText; }
    void SetCommandLine(const std::wstring& text) { console->input->SetText(text); }
    std::vector<std::wstring> LineTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& line : console->lines) texts.push_back(line->text);
        return texts;
    }

    std::unique_ptr<Console> console;
};

// Compares through operator!= only.
bool Same(const Color& a, const Color& b) { return !(a != b); }

// Config default texts show four decimals; the closed panel sits at y 768, and opening lowers it
// by its size.
TEST_F(ConsoleTest, ConstructionRegistersTheVariablesAndHangsThePanelAboveTheGUI) {
    Make();
    EXPECT_EQ(Config::Instance()->GetDefaultText("ui_console_size"), "308.0000");
    EXPECT_FLOAT_EQ(*console->size, 308.0f);
    EXPECT_EQ(Config::Instance()->GetDefaultText("ui_console_alpha"), "0.9500");
    EXPECT_EQ(*console->keyName, "~");
    EXPECT_EQ(console->state, Console::kClosed);
    EXPECT_EQ(console->window->parent, Gui().frontLayer);
    EXPECT_FLOAT_EQ(console->window->position.y, 768.0f);
    EXPECT_FALSE(console->window->effectiveVisible);
    EXPECT_FLOAT_EQ(console->lineGap, 2.0f);
    EXPECT_FLOAT_EQ(console->lineHeight, 12.0f);
    EXPECT_EQ(console->input->parent, console->window);
    EXPECT_TRUE(console->input->acceptAnyLetter);
    EXPECT_EQ(console->input->maxLength, 511 + 1);
    EXPECT_FALSE(console->separatorText.empty());
    // The separator is made only of '^' and is at most 254 characters long.
    EXPECT_EQ(console->separatorText, std::wstring(console->separatorText.size(), L'^'));
    EXPECT_LE(console->separatorText.size(), 254u);
    EXPECT_EQ(console->titleLabel->alignFlags, 8u);
}

// Saved values out of range, alpha 1.5, size 900 and speed -1, give way to the constructor
// arguments.
TEST_F(ConsoleTest, OutOfRangeSavedValuesFallBackToTheArguments) {
    // A fresh Config reads the saved lines before the console registers its variables.
    Config::Instance(new Config(L"", L"", false, "", false, false));
    Config::Instance()->LoadFromLines({"ui_console_alpha 1.5", "ui_console_size 900", "ui_console_speed -1"});
    Make();
    EXPECT_FLOAT_EQ(*console->alpha, 0.95f);
    EXPECT_FLOAT_EQ(*console->size, 308.0f);
    EXPECT_FLOAT_EQ(*console->speed, 1000.0f);
}

// The press frame already starts the slide; 308 units at 1000 a second take 0.308 s, 18.48 frames
// at 60 a second, so the slide ends on frame 19.
TEST_F(ConsoleTest, TheKeySlidesThePanelInAndOut) {
    Make();
    Press("~");
    EXPECT_EQ(console->state, Console::kOpening);
    EXPECT_TRUE(console->window->effectiveVisible);
    int frames = 1;
    while (console->state == Console::kOpening && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 19) << "308 units at 1000 a second, 60 frames a second";
    EXPECT_EQ(console->state, Console::kOpen);
    EXPECT_FLOAT_EQ(console->window->position.y, 768.0f - 308.0f);
    EXPECT_TRUE(console->input->effectiveEnabled);
    Step();
    // One more step leaves the open panel where it is.
    EXPECT_FLOAT_EQ(console->window->position.y, 460.0f);
    EXPECT_NEAR(console->window->alpha, 0.95f, 1e-6f);

    // A scroll set before closing is reset to 0 once the panel is closed.
    console->scroll = 1;
    Press("~");
    EXPECT_EQ(console->state, Console::kClosing);
    EXPECT_FALSE(console->input->effectiveEnabled);
    // A press while closing turns it round, and the next one sends it back to closing.
    Press("~");
    EXPECT_EQ(console->state, Console::kOpening) << "a press while closing turns it round";
    Press("~");
    for (int i = 0; i < 100 && console->state == Console::kClosing; ++i) Step();
    EXPECT_EQ(console->state, Console::kClosed);
    EXPECT_FLOAT_EQ(console->window->position.y, 768.0f);
    EXPECT_FALSE(console->window->effectiveVisible);
    EXPECT_EQ(console->scroll, 0);
}

// Draws the open panel and samples one column: rows 700 and 465 above y 460 lie inside it, row 455
// below it shows black.
TEST_F(ConsoleTest, TheOpenPanelCoversTheTopOfTheGUI) {
    Make();
    OpenFully();
    Step();
    Draw();
    // The panel reaches from y 460 up; pixel rows count down from the top of the 768 rows.
    EXPECT_TRUE(RenderTest::ColorNear(Pixel(512, 767 - 700), 0xF2F2F2, 3))
        << RenderTest::ColorText(Pixel(512, 767 - 700));
    EXPECT_TRUE(RenderTest::ColorNear(Pixel(512, 767 - 465), 0xF2F2F2, 3));
    EXPECT_EQ(Pixel(512, 767 - 455) & 0xFFFFFF, 0u);
}

// Kinds 0 to 4 map to white, green, grey, red and fully transparent; the lines are kept even while
// closed.
TEST_F(ConsoleTest, LogMessagesBecomeLinesColouredByKindEvenWhileClosed) {
    Make();
    const struct {
        int kind;
        Color color;
    } cases[] = {
        {0, {1, 1, 1, 1}}, {1, {0, 1, 0, 1}}, {2, {0.5f, 0.5f, 0.5f, 1}}, {3, {1, 0, 0, 1}}, {4, {0, 0, 0, 0}}};
    for (const auto& c : cases) MessageManager::Instance()->AddMessage(L"kind " + std::to_wstring(c.kind), c.kind);
    Step();
    ASSERT_EQ(console->lines.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(console->lines[i]->text, L"kind " + std::to_wstring(cases[i].kind));
        EXPECT_TRUE(Same(console->lines[i]->color, cases[i].color)) << i;
    }
    EXPECT_TRUE(console->lineLabels.empty()) << "closed: nothing is laid out";
    OpenFully();
    ASSERT_EQ(console->lineLabels.size(), 5u);
    EXPECT_EQ(console->lineLabels[0]->text, L"kind 4") << "the newest sits lowest";
    // The newest label sits at the gap 2 plus three line heights of 12, at 38, and each older one
    // a line height higher.
    EXPECT_FLOAT_EQ(console->lineLabels[0]->position.y, 2.0f + 3 * 12.0f);
    EXPECT_FLOAT_EQ(console->lineLabels[1]->position.y, 2.0f + 4 * 12.0f);
}

// The fonts tool releases the fonts at shutdown, while the console and its widgets live on to the end
// of the process: the GUI manager's teardown, which lays out the labels it lets go, still finds the
// console's font.
TEST_F(ConsoleTest, TheConsoleKeepsItsFontUntilTheGUIGoes) {
    Make();
    OpenFully();
    MessageManager::Instance()->AddMessage(L"a line", 0);
    Step();
    ASSERT_EQ(console->lineLabels.size(), 1u);
    // Releasing takes the name away, while the console's labels still use the font during the GUI
    // manager's teardown.
    Gui().fontManager->ReleaseFont("console");
    EXPECT_EQ(Gui().fontManager->GetFont("console"), nullptr) << "the name goes with the release";
    console.reset();
    // The end of the process: the GUI manager goes after the console.
    GUIManager::Instance(new GUIManager);
}

// A bare name is echoed in blue as "]" plus the name with a backslash added, and answered in white
// with its value and default.
TEST_F(ConsoleTest, AVariableNameAloneAndEnterPrintsItsValueLine) {
    Make();
    OpenFully();
    const std::string value = Config::Instance()->GetValueText("v_gamma");
    const std::string fallback = Config::Instance()->GetDefaultText("v_gamma");
    TypeText(L"v_gamma");
    EXPECT_EQ(CommandLine(), L"v_gamma");
    Type(kEnter);
    const std::vector<std::wstring> lines = LineTexts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"]\\v_gamma");
    EXPECT_TRUE(Same(console->lines[0]->color, kBlue));
    EXPECT_EQ(lines[1], L"'v_gamma' is '" + std::wstring(value.begin(), value.end()) + L"', default is '" +
                            std::wstring(fallback.begin(), fallback.end()) + L"'\n");
    EXPECT_TRUE(Same(console->lines[1]->color, kWhite));
    // The history keeps the command with its backslash.
    EXPECT_EQ(console->history, std::vector<std::wstring>{L"\\v_gamma"});
    EXPECT_TRUE(CommandLine().empty());

    SetCommandLine(L"\\v_gamma 1.5");
    Type(kEnter);
    EXPECT_EQ(Config::Instance()->GetValueText("v_gamma").substr(0, 3), "1.5");
    // Setting a value echoes the command but prints no answer.
    EXPECT_EQ(console->lines.size(), 3u) << "a value set adds only the command line";
    SetCommandLine(L"no_such_thing");
    Type(kEnter);
    EXPECT_EQ(LineTexts().back(), L"Unknown command 'no_such_thing'\n");
    SetCommandLine(L"v_gamma abc");
    Type(kEnter);
    // A value not of the variable's type keeps the last good one, 1.5 as "1.500000".
    EXPECT_EQ(Config::Instance()->GetValueText("v_gamma"), "1.500000");
    EXPECT_EQ(LineTexts().back(), L"'v_gamma' stays '1.500000': the value is not of its type\n");

    Type(kEnter);
    // Four commands ran, so there are four history entries; an empty or all-space line adds none.
    EXPECT_EQ(console->history.size(), 4u) << "an empty line does nothing";
    SetCommandLine(L"   ");
    Type(kEnter);
    EXPECT_EQ(console->history.size(), 4u) << "nothing but spaces is not kept";
}

// Up walks from the newest entry and stops at the oldest; Down past the newest empties the line,
// and Escape empties it too.
TEST_F(ConsoleTest, UpAndDownWalkTheHistory) {
    Make();
    OpenFully();
    SetCommandLine(L"v_gamma");
    Type(kEnter);
    SetCommandLine(L"\\v_vsync");
    Type(kEnter);
    for (const wchar_t* expected : {L"\\v_vsync", L"\\v_gamma", L"\\v_gamma"}) {
        Type(kUp);
        EXPECT_EQ(CommandLine(), expected);
    }
    Type(kDown);
    EXPECT_EQ(CommandLine(), L"\\v_vsync");
    Type(kDown);
    EXPECT_EQ(CommandLine(), L"") << "past the last entry";
    SetCommandLine(L"abc");
    Type(kEscape);
    EXPECT_EQ(CommandLine(), L"");
}

// A unique match replaces the line with the lower-case name, a backslash before and a space after,
// and prints nothing.
TEST_F(ConsoleTest, TabCompletesOneNameAndListsSeveral) {
    Make();
    OpenFully();
    SetCommandLine(L"V_G");
    Type(kTab);
    EXPECT_EQ(CommandLine(), L"\\v_gamma ");
    EXPECT_TRUE(console->lines.empty());

    std::vector<std::string> names;
    Config::Instance()->GetUnlockedVariableNames(names);
    std::vector<std::wstring> listed;
    for (const std::string& name : names)
        if (name.rfind("v_", 0) == 0) listed.push_back(L"    \\" + std::wstring(name.begin(), name.end()));
    ASSERT_GT(listed.size(), 1u);
    // Several matches leave the line at their common beginning and print the typed line, then each
    // match indented four spaces.
    SetCommandLine(L"\\v_");
    Type(kTab);
    EXPECT_EQ(CommandLine(), L"\\v_") << "their common beginning";
    std::vector<std::wstring> lines = LineTexts();
    ASSERT_EQ(lines.size(), listed.size() + 1);
    EXPECT_EQ(lines[0], L"\\v_");
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 1, lines.end()), listed);

    // No match only adds the backslash; an empty line stays empty.
    SetCommandLine(L"zzz");
    Type(kTab);
    EXPECT_EQ(CommandLine(), L"\\zzz");
    SetCommandLine(L"");
    Type(kTab);
    EXPECT_EQ(CommandLine(), L"");
}

// With a panel 100 high and three lines, the first Page Up shows the separator over all three;
// scrolling stops at 3, the number of lines held, where only the oldest shows.
TEST_F(ConsoleTest, PageUpStopsAtTheOldestLine) {
    Make(100.0f);
    for (int i = 0; i < 3; ++i) console->AddLine(kWhite, L"line " + std::to_wstring(i));
    OpenFully();
    ASSERT_EQ(console->lineLabels.size(), 3u);
    Type(kPageUp);
    EXPECT_EQ(console->scroll, 1);
    EXPECT_TRUE(console->separatorLabel->effectiveVisible);
    EXPECT_EQ(console->lineLabels.size(), 3u) << "the first Page Up only shows the separator";
    for (int i = 0; i < 6; ++i) Type(kPageUp);
    EXPECT_EQ(console->scroll, 3) << "no further than the lines held";
    ASSERT_EQ(console->lineLabels.size(), 1u);
    EXPECT_EQ(console->lineLabels[0]->text, L"line 0");
    // Each Page Down steps the scroll back one; at 0 the separator hides again.
    Type(kPageDown);
    EXPECT_EQ(console->scroll, 2);
    ASSERT_EQ(console->lineLabels.size(), 2u);
    EXPECT_EQ(console->lineLabels[0]->text, L"line 1");
    Type(kPageDown);
    Type(kPageDown);
    Type(kPageDown);
    EXPECT_EQ(console->scroll, 0);
    EXPECT_FALSE(console->separatorLabel->effectiveVisible);
}

// The clipboard holds UTF-8; only the left Control key with V pastes, and the caret ends after the
// 4 + 5 characters, at 9.
TEST_F(ConsoleTest, CtrlVPastesTheClipboardTextDecodedFromUtf8) {
    Make();
    OpenFully();
    ASSERT_EQ(SDL_SetClipboardText("gr\xC3\xBC\xC3\x9F"
                                   "e"),
              0);
    SetCommandLine(L"say ");
    Input().SetKeyState(Key::Rctrl, true);
    Press(Key::V);
    Input().SetKeyState(Key::Rctrl, false);
    EXPECT_EQ(CommandLine(), L"say ") << "the right Control key does not paste";
    Input().SetKeyState(Key::Lctrl, true);
    Press(Key::V);
    Input().SetKeyState(Key::Lctrl, false);
    EXPECT_EQ(CommandLine(), L"say gr\u00FC\u00DFe");
    EXPECT_EQ(console->input->caret, 9);

    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    Input().SetKeyState(Key::Lctrl, true);
    Press(Key::V);
    Input().SetKeyState(Key::Lctrl, false);
    EXPECT_EQ(CommandLine(), L"say gr\u00FC\u00DFe") << "an empty clipboard adds nothing";
}

// Characters typed while closed never reach the command line.
TEST_F(ConsoleTest, TheCommandLineTakesNoKeysWhileTheConsoleIsClosed) {
    Make();
    TypeText(L"abc");
    EXPECT_EQ(CommandLine(), L"");
    OpenFully();
    TypeText(L"abc");
    EXPECT_EQ(CommandLine(), L"abc");
}

}  // namespace
}  // namespace GUITest
