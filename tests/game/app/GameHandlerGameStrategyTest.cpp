// The strategy guide over a game UI scene, guide files and pictures written by the test: the
// guide's edge cases and guides of one chapter and of none turned both ways and through every
// chapter button, thumbnails and the enlarged picture read back from the screen, the cursor over
// the pictures, the running page numbers, the text of a page and the variables the scene reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "tests/game/app/GameUIScreensFixture.h"

namespace GameAppTest {
namespace {

using Halvorn::GUITextLabel;
using TheGame::GameHandlerGameStrategy;
namespace Layout = GuideLayout;

// The tests write a strategy guide file and pictures, start the game UI, and open the guide by
// setting "_is_in_strategy_window" and stepping. GuideXml builds the file from these structs, and
// Open starts the fixture only when no handler exists yet. Clicks at layout coordinates turn
// pages, pick chapters and enlarge pictures. The tests then read the handler's own members
// (chapters, chapter labels, icons, thumbnails, zoom window, text labels) along with pixels read
// back from the screen and compared with Near. Page numbers are read as wide text from the
// handler's pages label, and an empty string means no page is shown.
struct GuidePage {
    std::vector<std::string> pictures;  // "src" values; "-" is an "img" without attributes
    std::vector<std::string> lines;
};
// The title goes into the chapter's h2, and the pages follow in order.
struct GuideChapter {
    std::string title;
    std::vector<GuidePage> pages;
};

// The guide file as the game's data holds it: the chapters inside "guide", below the root.
std::string GuideXml(const std::vector<GuideChapter>& chapters) {
    // The root is "strategy" and the chapters sit inside its "guide" child. A picture named "-" is
    // written as an img with no src, and each line becomes an li inside one ul per page.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strategy>\n<guide>\n";
    for (const GuideChapter& chapter : chapters) {
        xml += "<chapter><h2>" + chapter.title + "</h2>\n";
        for (const GuidePage& page : chapter.pages) {
            xml += "<page>";
            for (const std::string& picture : page.pictures)
                xml += picture == "-" ? "<img/>" : "<img src=\"" + picture + "\"/>";
            xml += "<ul>";
            for (const std::string& line : page.lines) xml += "<li>" + line + "</li>";
            xml += "</ul></page>\n";
        }
        xml += "</chapter>\n";
        // Other elements among the chapters are not chapters.
        xml += "<note><h2>not a chapter</h2></note>\n";
    }
    return xml + "</guide>\n</strategy>\n";
}

// Compares the three low bytes, one channel at a time, and ignores the top byte. Each channel may
// differ by at most 12. For example 0xF50A00 against 0xFF0000 differs by 0, 10 and 10, so it
// counts as near.
bool Near(std::uint32_t pixel, std::uint32_t colour) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

class StrategyGuide : public GameUIScreensFixture {
protected:
    void WriteGuide(const std::vector<GuideChapter>& chapters) {
        WriteData(GameHandlerGameStrategy::kGuideFile, GuideXml(chapters));
    }
    GameHandlerGameStrategy& Open() {
        // Start creates the handler, so a test that already started keeps its handler and only
        // opens the window.
        if (!strategy) Start();
        Set("_is_in_strategy_window", "1");
        Step();
        return *strategy;
    }
    // Chapter buttons are 40 pixels apart. The click lands 15 pixels into button n and 7 below the
    // button row, so n = 2 clicks at x 95.
    void ClickChapter(int n) { ClickAt(40 * n + 15, Layout::kChapterButtonY + 7); }
    void Right() { ClickAt(Layout::kArrowRight[0], Layout::kArrowRight[1]); }
    void Left() { ClickAt(Layout::kArrowLeft[0], Layout::kArrowLeft[1]); }
    // The key is down for one frame. The release is set but no frame runs after it, so the next
    // Step sees it.
    void PressKey() {
        Input().SetKeyState(Halvorn::Key::Space, true);
        Step();
        Input().SetKeyState(Halvorn::Key::Space, false);
    }
    std::wstring PageNumber() const { return strategy->pagesText->text; }
    // The text of the page, from whichever label shows it.
    std::wstring PageText() const {
        return strategy->commonText->visible ? strategy->commonText->text : strategy->commonTextFull->text;
    }
};

// Three chapters: "one" with two pages, "two" with one, "three" with two; picture-less pages.
std::vector<GuideChapter> ThreeChapters() {
    return {{"one", {{{}, {"a"}}, {{}, {"b"}}}}, {"two", {{{}, {"c"}}}}, {"three", {{{}, {"d"}}, {{}, {"e"}}}}};
}

TEST_F(StrategyGuide, TurningPagesStaysInsideTheGuideWhateverItHolds) {
    enum Action { kOpen, kRight, kLeft, kChapter0, kChapter1, kChapter2 };
    struct Case {
        const char* name;
        std::optional<std::vector<GuideChapter>> guide;        // none: no file
        // Each step pairs an action with the page number expected after it, and an empty string
        // means no page is shown.
        std::vector<std::pair<Action, const wchar_t*>> steps;  // the page number shown after each
    };
    const std::vector<Case> cases = {
        {"no guide file: no chapters, nothing turns",
         std::nullopt,
         {{kOpen, L""}, {kRight, L""}, {kLeft, L""}, {kChapter0, L""}, {kChapter1, L""}, {kChapter2, L""}}},
        {"right on the guide's last page keeps it",
         ThreeChapters(),
         {{kOpen, L"3"}, {kRight, L"4"}, {kRight, L"5"}, {kRight, L"5"}}},
        {"left on a chapter's first page shows the previous chapter's last",
         ThreeChapters(),
         {{kOpen, L"3"}, {kLeft, L"2"}, {kLeft, L"1"}, {kLeft, L"1"}, {kRight, L"2"}, {kRight, L"3"}}},
        {"chapter buttons choose the chapter's first page",
         ThreeChapters(),
         {{kOpen, L"3"}, {kChapter2, L"4"}, {kChapter0, L"1"}, {kChapter1, L"3"}, {kLeft, L"2"}}},
        {"one chapter: the guide opens past it",
         std::vector<GuideChapter>{{"only", {{{}, {"a"}}, {{}, {"b"}}}}},
         {{kOpen, L""},
          {kRight, L""},
          {kLeft, L""},
          {kChapter1, L""},
          {kChapter2, L""},
          {kChapter0, L"1"},
          {kRight, L"2"},
          {kRight, L"2"},
          {kLeft, L"1"},
          {kLeft, L"1"}}},
        {"a guide without chapters",
         std::vector<GuideChapter>{},
         {{kOpen, L""}, {kRight, L""}, {kLeft, L""}, {kChapter0, L""}, {kChapter1, L""}, {kChapter2, L""}}},
        {"a chapter without pages",
         std::vector<GuideChapter>{{"one", {{{}, {"a"}}}}, {"empty", {}}, {"three", {{{}, {"c"}}}}},
         {{kOpen, L""}, {kLeft, L"1"}, {kChapter1, L""}, {kChapter2, L"2"}, {kLeft, L""}, {kLeft, L"1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case closes the window and frees the handler and the objects built with it before
        // the ui, so the next Start reads the guide file written for that case.
        Set("_is_in_strategy_window", "");
        strategy.reset();
        credits.reset();
        cursor.reset();
        ui.reset();
        // For the no-file case the guide file is deleted, so the handler finds no guide at all.
        if (c.guide)
            WriteGuide(*c.guide);
        else
            std::remove((m_dir / "root/extras/strategy_guide/guide.xml").c_str());
        Start();
        Step();
        const std::size_t chapters = c.guide ? c.guide->size() : 0;
        EXPECT_EQ(strategy->chapters.size(), chapters);
        // At most three chapter labels are made, one per chapter button, even when the guide holds
        // more chapters.
        ASSERT_EQ(strategy->chapterLabels.size(), std::min<std::size_t>(chapters, 3));
        for (std::size_t n = 0; n < strategy->chapterLabels.size(); ++n)
            EXPECT_EQ(strategy->chapterLabels[n]->text, Halvorn::ToWide((*c.guide)[n].title));
        for (const auto& [action, page] : c.steps) {
            switch (action) {
                case kOpen:
                    Open();
                    break;
                case kRight:
                    Right();
                    break;
                case kLeft:
                    Left();
                    break;
                default:
                    // The action minus kChapter0 gives the button index, from 0 to 2.
                    ClickChapter(action - kChapter0);
                    break;
            }
            // The enum streams as its number, so the message names the action by index.
            EXPECT_EQ(PageNumber(), page) << "after step " << action;
            // When no page is shown, both text labels are empty and every picture icon is hidden.
            if (std::wstring(page).empty()) {
                EXPECT_EQ(strategy->commonText->text, L"");
                EXPECT_EQ(strategy->commonTextFull->text, L"");
                for (Halvorn::GUIWindow* icon : strategy->icons) EXPECT_FALSE(icon->visible);
            } else {
                // Picture-less pages show their text in the full-width label.
                EXPECT_TRUE(strategy->commonTextFull->visible);
                EXPECT_FALSE(strategy->commonText->visible);
            }
        }
    }
}

TEST_F(StrategyGuide, PageNumbersRunOverTheGuideAndLinesJoinWithOneNewline) {
    // Chapter one's second page has no lines, yet it still takes number 2, so numbering counts
    // pages and not text.
    WriteGuide({{"one", {{{}, {"first line", "second line", "third"}}, {{}, {}}}},
                {"two", {{{}, {"alone"}}, {{}, {"x", "", "y"}}}}});
    Start();
    ASSERT_EQ(strategy->chapters.size(), 2u);
    std::vector<std::int32_t> numbers;
    for (const auto& chapter : strategy->chapters)
        for (const auto& page : chapter->pages) numbers.push_back(page->number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(strategy->chapters[1]->title, L"two");

    Step();
    // The first-page flag is "1" once the window is built, before the guide is even opened.
    EXPECT_EQ(Get("sg_is_first_page"), "1") << "set once the window is built";
    EXPECT_EQ(Get("strategy_pages_state"), "");
    Open();
    EXPECT_EQ(PageNumber(), L"3");
    EXPECT_EQ(PageText(), L"alone");
    // Choosing a chapter leaves the first page: sg_is_first_page becomes "0" and
    // strategy_pages_state becomes "show".
    ClickChapter(0);
    EXPECT_EQ(Get("sg_is_first_page"), "0");
    EXPECT_EQ(Get("strategy_pages_state"), "show");
    EXPECT_EQ(PageText(), L"first line\nsecond line\nthird");
    EXPECT_FLOAT_EQ(strategy->commonTextFull->lineSpacing, 1.0f);
    Right();
    EXPECT_EQ(PageNumber(), L"2");
    EXPECT_EQ(PageText(), L"");
    // The back button only sets sg_is_first_page to "1". The page stays at 2 for when the guide is
    // shown again.
    ClickAt(Layout::kBack[0], Layout::kBack[1]);
    EXPECT_EQ(Get("sg_is_first_page"), "1");
    EXPECT_EQ(PageNumber(), L"2") << "the back button leaves the page to the scene";
    ClickChapter(1);
    EXPECT_EQ(Get("sg_is_first_page"), "0");
    Right();
    // An empty line between two keeps its place.
    EXPECT_EQ(PageText(), L"x\n \ny");

    // A chapter label darkens while the pointer is over its button.
    PointerAt(15, Layout::kChapterButtonY + 7);
    Step();
    // Only the hovered label turns dark, with red 0, while the others stay at red 1. Moving the
    // pointer away restores red 1.
    EXPECT_EQ(strategy->chapterLabels[0]->defaultRule->color.r, 0.0f);
    EXPECT_EQ(strategy->chapterLabels[1]->defaultRule->color.r, 1.0f);
    PointerAt(200, 100);
    Step();
    EXPECT_EQ(strategy->chapterLabels[0]->defaultRule->color.r, 1.0f);

    // Closed, the guide ignores its buttons.
    Set("_is_in_strategy_window", "");
    Step();
    ClickChapter(0);
    // Page 4 is chapter "two"'s last page, reached before closing, and the click on chapter 0 left
    // it alone.
    EXPECT_EQ(PageNumber(), L"4");
    EXPECT_EQ(Get("sg_is_first_page"), "0");
}

TEST_F(StrategyGuide, PicturesShowInTheirIconsAndEnlargeOnAClick) {
    // Pictures are written under extras\strategy_guide\screens, and the guide names them by file
    // name only.
    WritePicture("extras\\strategy_guide\\screens\\red.jpg", 255, 0, 0);
    WritePicture("extras\\strategy_guide\\screens\\blue.jpg", 0, 0, 255);
    WriteGuide({{"one", {{{}, {"plain"}}}}, {"two", {{{"red.jpg", "blue.jpg"}, {"with pictures"}}}}});
    Open();
    EXPECT_EQ(PageText(), L"with pictures");
    // A page with pictures uses the narrow text label and shows one icon per picture, each
    // thumbnail being a child of its icon.
    EXPECT_TRUE(strategy->commonText->visible) << "a picture page uses the narrow text";
    EXPECT_FALSE(strategy->commonTextFull->visible);
    ASSERT_EQ(strategy->icons.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(strategy->icons[i]->visible);
        ASSERT_NE(strategy->thumbnails[i], nullptr);
        EXPECT_EQ(strategy->thumbnails[i]->parent, strategy->icons[i]);
    }
    const int thumbY = Layout::kIconY + 60;
    // Thumbnails are checked by colour at x 60 and x 250, 60 pixels below the icon row.
    EXPECT_TRUE(Near(DrawnPixel(60, thumbY), SpriteTest::kRed)) << std::hex << DrawnPixel(60, thumbY);
    EXPECT_TRUE(Near(DrawnPixel(250, thumbY), SpriteTest::kBlue)) << std::hex << DrawnPixel(250, thumbY);

    // The cursor becomes the loupe over a picture only.
    PointerAt(60, thumbY);
    Step();
    EXPECT_EQ(cursor->GetCursorName(), "loupe");
    PointerAt(5, Layout::kIconY + 145);  // inside the icon, beside its picture
    Step();
    EXPECT_EQ(cursor->GetCursorName(), "default");
    PointerAt(250, thumbY);
    Step();
    EXPECT_EQ(cursor->GetCursorName(), "loupe");

    // A click enlarges the picture under it.
    Step(0.02, true);
    ASSERT_TRUE(strategy->zoomed);
    ASSERT_NE(strategy->zoomWindow, nullptr);
    EXPECT_EQ(strategy->zoomWindow->parent, strategy->strategyWindow);
    EXPECT_TRUE(Near(DrawnPixel(Layout::kZoomCorner[0] + 265, Layout::kZoomCorner[1] + 195), SpriteTest::kBlue));
    EXPECT_TRUE(Near(DrawnPixel(60, thumbY), SpriteTest::kBlue)) << "the enlarged picture covers the thumbnails";
    Step();

    // The click that closes it turns no page, though the pointer is on the arrow.
    Left();
    EXPECT_FALSE(strategy->zoomed);
    EXPECT_EQ(strategy->zoomWindow, nullptr);
    EXPECT_EQ(PageNumber(), L"2");
    Right();
    EXPECT_EQ(PageNumber(), L"2") << "the guide's last page";
    Left();
    EXPECT_EQ(PageNumber(), L"1");
    Right();
    EXPECT_EQ(PageNumber(), L"2");

    // Any key closes it too.
    ClickAt(60, thumbY);
    ASSERT_TRUE(strategy->zoomed);
    EXPECT_TRUE(Near(DrawnPixel(Layout::kZoomCorner[0] + 265, Layout::kZoomCorner[1] + 195), SpriteTest::kRed));
    PressKey();
    EXPECT_FALSE(strategy->zoomed);
    // Away from the cursor, which stands on the picture.
    EXPECT_TRUE(Near(DrawnPixel(100, thumbY - 30), SpriteTest::kRed));

    // Closing the guide closes the picture; a plain page hides the icons.
    ClickAt(60, thumbY);
    ASSERT_TRUE(strategy->zoomed);
    Set("_is_in_strategy_window", "");
    Step();
    EXPECT_FALSE(strategy->zoomed);
    EXPECT_EQ(strategy->zoomWindow, nullptr);
    Open();
    ClickChapter(0);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(strategy->icons[i]->visible);
        EXPECT_EQ(strategy->thumbnails[i], nullptr);
    }
    EXPECT_TRUE(strategy->commonTextFull->visible);
}

TEST_F(StrategyGuide, PicturesThatAreMissingOrOutsideTheirFolderAreNotShown) {
    // Two green pictures are written outside the screens folder, so showing one would mean a name
    // climbed out of it.
    WritePicture("extras\\strategy_guide\\screens\\red.jpg", 255, 0, 0);
    WritePicture("extras\\secret.jpg", 0, 255, 0);
    WritePicture("outside.jpg", 0, 255, 0);
    struct Case {
        const char* name;
        std::vector<std::string> pictures;
        // Whether each of the first two icons shows a picture.
        bool shown[2];
    };
    const std::vector<Case> cases = {
        {"missing file", {"nothere.jpg", "red.jpg"}, {false, true}},
        {"empty name and an img without attributes", {"", "-", "red.jpg"}, {false, true}},
        {"climbing out of the folder", {"..\\..\\secret.jpg", "..\\..\\..\\outside.jpg"}, {false, false}},
        {"absolute names", {"/etc/hostname", "\\\\server\\share\\x.jpg"}, {false, false}},
    };
    // Chapter one has no title and no pages. Every case becomes a page of chapter two, the page
    // the guide opens on, and Right moves to the next case's page.
    std::vector<GuideChapter> guide(2);
    for (const Case& c : cases) guide[1].pages.push_back({c.pictures, {"text"}});
    WriteGuide(guide);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(strategy->icons[i]->visible, c.shown[i]) << i;
            EXPECT_EQ(strategy->thumbnails[i] != nullptr, c.shown[i]) << i;
            // A click on a hidden picture enlarges nothing.
            ClickAt(i == 0 ? 60 : 250, Layout::kIconY + 60);
            EXPECT_EQ(strategy->zoomed, c.shown[i]) << i;
            if (strategy->zoomed) PressKey();
        }
        Right();
    }
    // At least one of the names that climb out of the folder is reported as an error.
    EXPECT_FALSE(Errors(L"leaves the data folders").empty());
}

TEST_F(StrategyGuide, TheWindowsItLooksUpMustExistAndItLeavesNothingBehind) {
    WritePicture("extras\\strategy_guide\\screens\\red.jpg", 255, 0, 0);
    WriteGuide({{"one", {}}, {"two", {{{"red.jpg"}, {"t"}}}}});
    // The widget count before opening, so freeing everything, even with a picture enlarged, must
    // bring it back to this number.
    const std::size_t widgets = WidgetCount();
    Open();
    ClickAt(60, Layout::kIconY + 60);
    ASSERT_TRUE(strategy->zoomed);
    // The handler is freed while zoomed, and then the objects built with it and the ui.
    strategy.reset();
    credits.reset();
    cursor.reset();
    ui.reset();
    EXPECT_EQ(WidgetCount(), widgets);

    // A scene without the strategy window ends the program at the first frame.
    std::vector<XmlElement> layers;
    // These layers are the same as in the full scene except "window_strategy", so the first frame
    // looks up a layer that does not exist.
    for (const char* layer : {"window_game_logic_bottom", "window_game_logic_upper", "window_cursor",
                              "window_main_menu_bottom", "window_credits"})
        layers.push_back(Box(layer, "0 0", "10 10"));
    WriteSceneFile(TheGame::GUIGameUI::kSceneFile, {.name = "game_ui", .layers = layers});
    Start();
    try {
        // The lookup happens on the first frame, not in Start, and it throws FatalError naming the
        // layer path.
        Step();
        ADD_FAILURE() << "the window is missing";
    } catch (const Halvorn::FatalError& error) {
        EXPECT_NE(error.GetText().find(L"GUI: Cannot find layer 'window_strategy/"), std::wstring::npos);
    }
}

}  // namespace
}  // namespace GameAppTest
