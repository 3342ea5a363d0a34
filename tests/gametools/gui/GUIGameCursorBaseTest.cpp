// The game cursor base in the running test game: which of the two cursors shows (the cursor's
// window or the system pointer), how a change of "ui_custom_cursors" is taken up, how the window
// follows the pointer and what the cursor leaves behind.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/config/Config.h"
#include "engine/core/input/Controls.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/gui/GUIGameCursorBase.h"
#include "platform/win32/window/Win32Cursor.h"
#include "tests/gametools/framework/GameFixture.h"

namespace {

using GUITools::GUIGameCursorBase;
using Halvorn::Config;
using Halvorn::Controls;
using Halvorn::GUIManager;
using Halvorn::GUIWindow;
using Halvorn::Vector2;

// The system cursor the game's resources would hold.
constexpr std::int32_t kGameSystemCursor = 109;

class GameCursorTest : public GameBaseTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
        cursor = std::make_unique<GUIGameCursorBase>(GUIManager::Instance()->frontLayer);
        // The game's cursor handler.
        game->step->step = [this] {
            if (cursor) updated = cursor->Update();
        };
    }
    void TearDown() override {
        cursor.reset();
        GameFixture::TearDown();
    }

    GUIWindow* MakeWindow() {
        return GUIManager::Instance()->CreateWindow(Vector2{0, 0}, Vector2{20, 30}, nullptr, nullptr,
                                                    GUIManager::Instance()->frontLayer);
    }

    // Windows' display counter of the pointer.
    static int DisplayCount() {
        const int count = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
        return count;
    }

    // The engine's flag and Windows' counter of the system pointer.
    static void ExpectSystemPointerFlag(bool shown) {
        EXPECT_EQ(Controls::Instance()->cursorVisible, shown);
        EXPECT_EQ(DisplayCount() >= 0, shown) << DisplayCount();
    }

    // What the user sees: once the engine window has set a cursor, the pointer shows exactly when
    // the flag says so, with a shape (a null cursor would hide it).
    static void ExpectSystemPointer(bool shown) {
        ExpectSystemPointerFlag(shown);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, shown);
        HCURSOR current = SetCursor(nullptr);
        SetCursor(current);
        EXPECT_NE(current, nullptr);
    }

    std::unique_ptr<GUIGameCursorBase> cursor;
    bool updated = false;
};

TEST_F(GameCursorTest, WithoutACurrentCursorShowingActsOnTheSystemPointer) {
    ExpectSystemPointerFlag(false);  // hidden at construction
    GUIWindow* window = MakeWindow();
    cursor->AddCursor(1, kGameSystemCursor, window, Vector2{0, 0});
    EXPECT_FALSE(window->visible);
    cursor->ShowCursor(true);
    ExpectSystemPointerFlag(true);
    EXPECT_FALSE(window->effectiveVisible);
    EXPECT_TRUE(cursor->IsCursorShown());
    cursor->ShowCursor(false);
    ExpectSystemPointerFlag(false);
    EXPECT_FALSE(cursor->IsCursorShown());
}

TEST_F(GameCursorTest, SelectingKeepsTheShownCursorUntilARegisteredIdComes) {
    GUIWindow* first = MakeWindow();
    GUIWindow* second = MakeWindow();
    cursor->AddCursor(1, kGameSystemCursor, first, Vector2{0, 0});
    cursor->AddCursor(2, kGameSystemCursor, second, Vector2{0, 0});

    cursor->SetCursor(-1);  // already current, though never registered
    EXPECT_EQ(cursor->current, nullptr);
    cursor->SetCursor(1);
    cursor->ShowCursor(true);
    EXPECT_TRUE(first->effectiveVisible);

    cursor->SetCursor(9);
    EXPECT_EQ(cursor->currentId, 9);
    EXPECT_EQ(cursor->current, &cursor->cursors.at(1));
    EXPECT_TRUE(first->effectiveVisible);
    cursor->SetCursor(1);  // differs from 9, so it is selected again
    EXPECT_EQ(cursor->currentId, 1);
    EXPECT_TRUE(first->effectiveVisible);

    cursor->SetCursor(2);
    EXPECT_FALSE(first->effectiveVisible);
    EXPECT_TRUE(second->effectiveVisible);

    // While hidden only the entry changes.
    cursor->ShowCursor(false);
    cursor->SetCursor(1);
    EXPECT_FALSE(first->effectiveVisible);
    EXPECT_FALSE(second->effectiveVisible);
    EXPECT_EQ(cursor->current, &cursor->cursors.at(1));
}

TEST_F(GameCursorTest, TheWindowFollowsThePointerAndTheEngineWindowGetsTheSystemCursor) {
    GUIWindow* window = MakeWindow();
    cursor->AddCursor(1, kGameSystemCursor, window, Vector2{4, -2});
    cursor->SetCursor(1);
    cursor->ShowCursor(true);
    PushMotion(Handle(), 100, 80);
    game->Frame();
    game->Frame();
    ASSERT_TRUE(updated);
    const Vector2 point = GUIManager::Instance()->GetCursorPosition();
    EXPECT_FLOAT_EQ(window->position.x, point.x + 4);
    EXPECT_FLOAT_EQ(window->position.y, point.y - 2 - 30);
    EXPECT_EQ(cursor->appliedId, 1);
    auto& engineWindow = *static_cast<Halvorn::Window_WinOS*>(Halvorn::Window::Instance());
    EXPECT_EQ(engineWindow.cursors.count(kGameSystemCursor), 1u);
    ExpectSystemPointer(false);

    // Shown by someone else, the pointer is hidden again while the window is the cursor.
    Controls::Instance()->SetCursorVisible(true);
    game->Frame();
    ExpectSystemPointer(false);
}

TEST_F(GameCursorTest, TurningCustomCursorsOffAndOnSwapsTheVisibleCursorInTheSameFrame) {
    GUIWindow* window = MakeWindow();
    cursor->AddCursor(1, kGameSystemCursor, window, Vector2{0, 0});
    cursor->SetCursor(1);
    cursor->ShowCursor(true);
    game->Frame();
    EXPECT_TRUE(window->effectiveVisible);
    ExpectSystemPointer(false);

    Config::Instance()->ExecuteLine("ui_custom_cursors 0");
    game->Frame();
    EXPECT_FALSE(cursor->customCursors);
    EXPECT_FALSE(window->visible);
    EXPECT_FALSE(window->effectiveVisible);
    ExpectSystemPointer(true);  // the arrow, as the program has no cursor 109
    EXPECT_TRUE(cursor->IsCursorShown());

    Config::Instance()->ExecuteLine("ui_custom_cursors 1");
    game->Frame();
    EXPECT_TRUE(cursor->customCursors);
    EXPECT_TRUE(window->effectiveVisible);
    ExpectSystemPointer(false);
}

TEST_F(GameCursorTest, AChangeMadeWhileTheCursorIsHiddenIsNotTakenUp) {
    GUIWindow* window = MakeWindow();
    cursor->AddCursor(1, kGameSystemCursor, window, Vector2{0, 0});
    cursor->SetCursor(1);
    cursor->ShowCursor(false);
    Config::Instance()->ExecuteLine("ui_custom_cursors 0");
    game->Frame();
    EXPECT_FALSE(updated);
    game->Frame();
    cursor->ShowCursor(true);
    game->Frame();
    EXPECT_TRUE(updated);
    EXPECT_TRUE(cursor->customCursors);
    EXPECT_TRUE(window->effectiveVisible);
    ExpectSystemPointer(false);
}

TEST_F(GameCursorTest, DestructionDeletesItsWindowsAndFreezesTheOption) {
    GUIManager& gui = *GUIManager::Instance();
    GUIWindow* first = MakeWindow();
    GUIWindow* duplicate = MakeWindow();
    GUIWindow* gone = MakeWindow();
    cursor->AddCursor(1, kGameSystemCursor, first, Vector2{0, 0});
    cursor->AddCursor(1, kGameSystemCursor, duplicate, Vector2{0, 0});
    cursor->AddCursor(2, kGameSystemCursor, gone, Vector2{0, 0});
    EXPECT_FALSE(duplicate->visible);
    EXPECT_EQ(cursor->cursors.at(1).record->window, first);
    gui.AddTopWindow(first);
    // A window its owner took away already is left alone.
    gui.windows.Remove(gone);
    delete gone;
    const std::size_t windows = gui.windows.Count();

    cursor.reset();
    EXPECT_EQ(gui.windows.Count(), windows - 1);
    EXPECT_TRUE(gui.topWindows.empty());
    EXPECT_NE(std::find(gui.windows.Objects().begin(), gui.windows.Objects().end(), duplicate),
              gui.windows.Objects().end());
    EXPECT_EQ(Config::Instance()->ExecuteLine("ui_custom_cursors 0"), Config::LineUnknown);
    EXPECT_EQ(Config::Instance()->GetValueText("ui_custom_cursors"), "1");
}

}  // namespace
