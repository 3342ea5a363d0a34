// The game cursor over cursor files and pictures written by the test: the kinds read from the file,
// selection by name with its effect on the label, the click picture while the left button is held,
// the picture drawn at the pointer and following it, and what the cursor leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/input/Controls.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/CameraManager.h"
#include "game/app/GUIGameCursor.h"
#include "tests/game/app/AppFixture.h"

namespace GameAppTest {
namespace {

using Halvorn::GUIWindow;
using Halvorn::Vector2;
using SpriteTest::Page;
using TheGame::GUIGameCursor;

// Builds one cursor kind element whose tag is the kind's name; "size" is always its first
// attribute and any extra pairs follow in the order given.
XmlElement Kind(const std::string& name, const std::string& size,
                std::vector<std::pair<std::string, std::string>> more = {}) {
    XmlElement element{name, {{"size", size}}, {}};
    element.attributes.insert(element.attributes.end(), more.begin(), more.end());
    return element;
}

// Registers a shader for each of the four picture names before any cursor is made: default red,
// click green, hand and look both blue, so the tests tell the pictures apart by their colour.
class GameCursor : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AddShader("ui/cursors/default", Page::Red);
        AddShader("ui/cursors/click", Page::Green);
        AddShader("ui/cursors/hand", Page::Blue);
        AddShader("ui/cursors/look", Page::Blue);
    }
    void TearDown() override {
        // The cursor goes before AppFixture::TearDown, so its windows are destroyed while the GUI
        // they belong to still exists.
        cursor.reset();
        AppFixture::TearDown();
    }

    void WriteCursors(std::vector<XmlElement> kinds) {
        // Writes the kinds as children of a "cursors" root to GUIGameCursor::kCursorFile, the file
        // that a later Make reads.
        WriteXml(GUIGameCursor::kCursorFile, XmlElement{"cursors", {}, std::move(kinds)});
    }
    // "default" 20 x 20 first, then "click", "hand" and "look".
    GUIGameCursor& MakeStandard() {
        // The hand's size is given as "24, 24" to use a comma separator, and look carries its own
        // resource_id of 120.
        WriteCursors({Kind("default", "20 20"), Kind("click", "20 20"), Kind("hand", "24, 24", {{"offset", "-4 4"}}),
                      Kind("look", "10 10", {{"resource_id", "120"}})});
        return Make();
    }
    GUIGameCursor& Make() {
        // Constructing the cursor reads the cursor file, and as the fatal-error test shows it
        // throws FatalError when the file is missing or bad; any previous cursor is replaced.
        cursor = std::make_unique<GUIGameCursor>(&Keeper(), Gui().frontLayer);
        return *cursor;
    }

    // A frame with the cursor's update between the GUI's input pass and its visuals, then drawn.
    void CursorFrame() {
        // The order is camera, GUI input, cursor, visuals, draw; the cursor must read the button
        // state after the GUI's input pass and place its window before the visuals are updated, or
        // the drawn frame lags one step.
        Tick(0.02);
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        cursor->Update();
        Gui().UpdateVisuals();
        Draw();
        Input().ResetPressed();
    }

    GUIWindow* WindowOf(int index) {
        // Returns null when no kind is stored under the index; otherwise the record's window,
        // which is itself null for a kind whose window has not been created yet.
        auto found = cursor->cursors.find(index);
        return found == cursor->cursors.end() ? nullptr : found->second.record->window;
    }

    std::unique_ptr<GUIGameCursor> cursor;
};

TEST_F(GameCursor, KindsAreReadInFileOrderWithTheirDefaultsAndTheFirstOfTwoSameNamesStays) {
    // Indices follow element order (default 0, hand 1, hand 2, look 3); the third number of "8 9
    // 10" is dropped, a lone offset "1" gives y 0, and ";" separators and parentheses are
    // accepted.
    WriteCursors({Kind("default", "20 20"), Kind("hand", "8 9 10", {{"offset", "1"}}), Kind("hand", "30 30"),
                  Kind("look", "10;12", {{"resource_id", "120"}, {"offset", "(3; -2)"}})});
    GUIGameCursor& made = Make();

    const TheGame::CursorInfo* hand = made.GetCursorInfo("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->index, 1);
    EXPECT_EQ(hand->resourceId, 109);
    EXPECT_FLOAT_EQ(hand->size.x, 8);
    EXPECT_FLOAT_EQ(hand->size.y, 9);
    EXPECT_FLOAT_EQ(hand->offset.x, 1);
    EXPECT_FLOAT_EQ(hand->offset.y, 0);
    const TheGame::CursorInfo* look = made.GetCursorInfo("look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->index, 3) << "the second 'hand' still took index 2";
    EXPECT_EQ(look->resourceId, 120);
    EXPECT_FLOAT_EQ(look->size.y, 12);
    EXPECT_FLOAT_EQ(look->offset.x, 3);
    EXPECT_FLOAT_EQ(look->offset.y, -2);

    made.CreateCursorWindows();
    // The second "hand" used up index 2 but no entry is kept under it.
    EXPECT_EQ(made.cursors.count(2), 0u) << "no kind is kept under the later index";
    ASSERT_NE(WindowOf(1), nullptr);
    EXPECT_FLOAT_EQ(WindowOf(1)->size.x, 8);

    EXPECT_EQ(made.GetCursorInfo("missing"), nullptr);
    // A missing name returns null and logs exactly one error.
    EXPECT_EQ(Errors(L"(GUIGameCursor::GetCursorInfo): Failed to find 'missing' cursor").size(), 1u);
}

TEST_F(GameCursor, AMissingFileOrAKindWithoutSizeIsFatal) {
    try {
        Make();
        ADD_FAILURE() << "no cursor file";
    } catch (const Halvorn::FatalError& error) {
        EXPECT_NE(error.GetText().find(L"cursors.xml"), std::wstring::npos) << Halvorn::ToNarrow(error.GetText());
    }
    // Counted after the first failure, so the check below covers only the construction that fails
    // on the sizeless kind.
    const std::size_t widgets = WidgetCount();
    WriteCursors({Kind("default", "20 20"), XmlElement{"pointer", {{"offset", "1 1"}}, {}}});
    try {
        Make();
        ADD_FAILURE() << "a kind without size";
    } catch (const Halvorn::FatalError& error) {
        EXPECT_EQ(error.GetText(), L"Cursor 'pointer' in 'data\\cursors\\cursors.xml' has no 'size' attribute!");
    }
    EXPECT_EQ(WidgetCount(), widgets) << "a failed construction leaves no window";
}

// Button steps over a starting kind: the cursor's name after each frame.
struct ButtonCase {
    const char* name;
    const char* start;
    std::vector<bool> held;  // MOUSE1 in each frame
    // The expected cursor name after each frame, one per entry of held.
    std::vector<std::string> names;
};

TEST_F(GameCursor, TheLeftButtonSwapsDefaultAndClickOnly) {
    const std::vector<ButtonCase> cases = {
        {"press, hold and release over default", "default", {true, true, false}, {"click", "click", "default"}},
        {"click without the button returns to default", "click", {false}, {"default"}},
        {"another kind ignores the button", "hand", {true, false}, {"hand", "hand"}},
        {"an empty name is default", "", {true}, {"click"}},
        {"an unknown name stays, the button does nothing", "nothing", {true, false}, {"nothing", "nothing"}},
    };
    MakeStandard();
    cursor->CreateCursorWindows();
    cursor->ShowCursor(true);
    // The cases run one after another on a single cursor; SetCursor sets each case's starting kind
    // before its frames.
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        cursor->SetCursor(c.start);
        for (std::size_t i = 0; i < c.held.size(); ++i) {
            SetMouseButton(c.held[i]);
            CursorFrame();
            EXPECT_EQ(cursor->GetCursorName(), c.names[i]) << "frame " << i;
        }
        // A frame with the button up ends each case, so the next case never starts with the button
        // held.
        SetMouseButton(false);
        CursorFrame();
    }
}

TEST_F(GameCursor, TheDefaultPictureIsDrawnAtThePointerAndTheClickPictureWhileTheButtonIsHeld) {
    MakeStandard();
    cursor->CreateCursorWindows();
    cursor->ShowCursor(true);
    // With the 20 x 20 default at (100,150), the pixel at (105,145) lies inside the picture and
    // (95,155) lies outside it.
    PointerAt(100, 150);
    CursorFrame();
    // The window hangs from the pointer down to the right.
    EXPECT_EQ(GuiPixel(105, 145), SpriteTest::kRed);
    EXPECT_NE(GuiPixel(95, 155), SpriteTest::kRed);

    PointerAt(200, 60);
    CursorFrame();
    EXPECT_EQ(GuiPixel(205, 55), SpriteTest::kRed);
    EXPECT_NE(GuiPixel(105, 145), SpriteTest::kRed) << "nothing stays behind";

    SetMouseButton(true);
    CursorFrame();
    EXPECT_EQ(cursor->GetCursorName(), "click");
    EXPECT_EQ(GuiPixel(205, 55), SpriteTest::kGreen);
    SetMouseButton(false);
    CursorFrame();
    EXPECT_EQ(GuiPixel(205, 55), SpriteTest::kRed);

    // The hot-spot offset moves the picture.
    cursor->SetCursor("hand");
    CursorFrame();
    EXPECT_EQ(GuiPixel(198, 62), SpriteTest::kBlue);
}

TEST_F(GameCursor, TheLabelTravelsBesideThePointerAndTheFirstKindHidesIt) {
    MakeStandard();
    cursor->CreateCursorWindows();
    ASSERT_NE(cursor->textLabel, nullptr);
    EXPECT_FALSE(cursor->textLabel->visible);
    // The label is 200 x 60 on the GUI's front layer and starts hidden until the cursor is shown.
    EXPECT_FLOAT_EQ(cursor->textLabel->size.x, 200);
    EXPECT_FLOAT_EQ(cursor->textLabel->size.y, 60);
    EXPECT_EQ(cursor->textLabel->parent, Gui().frontLayer);

    PointerAt(40, 70);
    cursor->ShowCursor(true);
    CursorFrame();
    EXPECT_TRUE(cursor->textLabel->visible) << "showing the cursor shows the label";
    const Vector2 point = Gui().GetCursorPosition();
    // The label sits 32 units to the right of the GUI cursor position at the same height.
    EXPECT_FLOAT_EQ(cursor->textLabel->position.x, point.x + 32);
    EXPECT_FLOAT_EQ(cursor->textLabel->position.y, point.y);

    // Selecting another kind leaves the label; the file's first kind hides it.
    cursor->SetCursor("hand");
    EXPECT_TRUE(cursor->textLabel->visible);
    cursor->SetCursor("default");
    EXPECT_FALSE(cursor->textLabel->visible);

    // Hiding the cursor leaves the label as it was; while hidden the first kind does not touch it.
    cursor->ShowCursor(true);
    EXPECT_TRUE(cursor->textLabel->visible);
    cursor->ShowCursor(false);
    EXPECT_TRUE(cursor->textLabel->visible);
    cursor->SetCursor("hand");
    cursor->SetCursor("default");
    EXPECT_TRUE(cursor->textLabel->visible);
}

TEST_F(GameCursor, AKindHasNoWindowUntilTheWindowsAreCreated) {
    MakeStandard();
    // Only index 0 has a window before CreateCursorWindows, so it is the one that shows.
    cursor->ShowCursor(true);
    EXPECT_NE(WindowOf(0), nullptr);
    EXPECT_EQ(WindowOf(2), nullptr);
    GUIWindow* shown = WindowOf(0);

    cursor->SetCursor("hand");
    // Selecting a kind without a window changes currentId to 2 but leaves current on the shown
    // entry.
    EXPECT_EQ(cursor->currentId, 2);
    EXPECT_EQ(cursor->current, &cursor->cursors.at(0)) << "the shown cursor stays";
    EXPECT_TRUE(shown->effectiveVisible);

    cursor->CreateCursorWindows();
    ASSERT_NE(WindowOf(2), nullptr);
    // Windows made by CreateCursorWindows start hidden; selecting look shows its window and hides
    // the one shown before.
    EXPECT_FALSE(WindowOf(2)->visible) << "made hidden";
    cursor->SetCursor("look");
    EXPECT_TRUE(WindowOf(3)->effectiveVisible);
    EXPECT_FALSE(shown->effectiveVisible);
}

TEST_F(GameCursor, DestructionLeavesNoWidgetBehind) {
    WriteCursors({Kind("default", "20 20"), Kind("click", "20 20")});
    const std::size_t widgets = WidgetCount();
    // Three rounds show that making, showing, drawing and destroying a cursor again and again
    // leaves the widget count where it started.
    for (int i = 0; i < 3; ++i) {
        Make().CreateCursorWindows();
        cursor->ShowCursor(true);
        CursorFrame();
        cursor.reset();
        EXPECT_EQ(WidgetCount(), widgets);
    }
}

}  // namespace
}  // namespace GameAppTest
