/*
 * Tests the give-item pop-up on the inventory bar. An item added with AddItemAt keeps its first
 * flight phase while the pop-up is open, and only the scene's close call lets it fly on to its
 * slot. The fixture's frame helpers drive the bar. The checks read the bar's own fields and also
 * the scene variables that the pop-up's script writes, such as the record of open and close calls.
 * The cases cover the full flow, a disabled bar that stays visible under the pop-up, a close
 * request with no open pop-up, and item-name substitution in the pop-up text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gui_sound/gui/GUITextLabel.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/Inventory.h"
#include "game/ui/InventorySlot.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/inventory/ItemFlyController.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "tests/game/ui/InventoryPanelFixture.h"

namespace InventoryPanelTest {
namespace {

using Entry = QuestEngine::InventoryItemStateManager;
using TheGame::Inventory;

class GiveItemPopUp : public InventoryPanelFixture {
protected:
    // Returns a scene variable's value as a string, as the pop-up script or the bar left it; the
    // tests ask only for names that the pop-up flow sets.
    std::string Variable(const std::string& name) { return *m_variables.GetVariable(name); }
    // The tests add a single item, so the entry in the bar's first slot is the one whose flights
    // and state are checked.
    Entry& Key() { return *m_inventory->slots.at(0)->entry; }
};

TEST_F(GiveItemPopUp, AGivenItemWaitsInThePopUpUntilTheSceneLetsItGoThenFliesToItsSlot) {
    Inventory& bar = Build();
    Frame();
    bar.AddItemAt("key");
    EXPECT_TRUE(bar.arriving);
    bar.ShowGiveItemPopUp();
    EXPECT_EQ(Variable(Inventory::kPopUpShowVariable), "1");
    EXPECT_EQ(Variable("_popup_calls"), "open;");
    EXPECT_FALSE(bar.autoHide);
    EXPECT_TRUE(bar.popUp->open);
    EXPECT_EQ(bar.popUp->label->text, L"You got: Old key!");

    // Twenty frames on, the flight exists but is still at phase 0, so the item stays in the pop-up
    // while it is open, and the bar still does not auto-hide.
    Frames(20);
    ASSERT_TRUE(Key().HasFlights());
    EXPECT_EQ(Key().flights.front()->phase, 0u);
    EXPECT_TRUE(bar.arriving);
    EXPECT_FALSE(bar.autoHide);

    // The close comes from the scene script, as in play. The next frame clears the show variable,
    // records the close, drops the pop-up's item and moves the flight to phase 1.
    bar.scene->GetScripts().CallFunction("close_popup");
    Frame();
    EXPECT_EQ(Variable(Inventory::kPopUpShowVariable), "");
    EXPECT_EQ(Variable("_popup_calls"), "open;close;");
    EXPECT_EQ(Variable(TheGame::GiveItemPopUpWindow::kCloseVariable), "");
    EXPECT_FALSE(bar.popUp->open);
    EXPECT_TRUE(bar.autoHide);
    EXPECT_EQ(bar.popUp->item, nullptr);
    ASSERT_TRUE(Key().HasFlights());
    EXPECT_EQ(Key().flights.front()->phase, 1u);

    auto* slot = static_cast<TheGame::InventorySlot*>(bar.slots[0].get());
    // The loop stops after 200 frames, so a flight that never ends fails the check below instead
    // of hanging the test.
    for (int i = 0; i < 200 && Key().HasFlights(); ++i) Frame();
    EXPECT_FALSE(Key().HasFlights());
    EXPECT_TRUE(slot->IsFlashPlaying());
    // The bar's arriving flag clears one frame after the flight ends, not in the same frame.
    Frame();
    EXPECT_FALSE(bar.arriving);
    EXPECT_EQ(Key().state, Entry::StateInSlot);
}

TEST_F(GiveItemPopUp, ThePopUpStaysInSightWhileTheGameDisablesTheBarForIt) {
    Inventory& bar = Build();
    Frame();
    bar.AddItemAt("key");
    bar.ShowGiveItemPopUp();
    bar.panelEnabled = false;  // what the game logic does while the pop-up is up
    Frame();
    EXPECT_TRUE(bar.slotWindow->effectiveVisible);
    EXPECT_FALSE(bar.slideWindow->effectiveEnabled) << "the slots take no presses meanwhile";

    bar.scene->GetScripts().CallFunction("close_popup");
    Frame();
    // Two frames after the close, the pop-up is shut and the disabled bar has dropped out of
    // sight.
    Frame();
    EXPECT_FALSE(bar.popUp->open);
    EXPECT_FALSE(bar.slotWindow->effectiveVisible) << "a disabled bar without its pop-up is out of sight";
}

TEST_F(GiveItemPopUp, ACloseRequestReleasesTheItemAlsoWhenThePopUpWasNotOpen) {
    Inventory& bar = Build();
    Frame();
    bar.AddItemAt("key");
    Frame();
    // No ShowGiveItemPopUp came first. The releasing flag is still set at once and cleared by the
    // next frame, which records only "close;" and advances the flight to phase 1.
    bar.popUp->RequestClose();
    EXPECT_TRUE(bar.popUp->IsReleasing());
    Frame();
    EXPECT_EQ(Variable("_popup_calls"), "close;");
    EXPECT_FALSE(bar.popUp->IsReleasing());
    ASSERT_TRUE(Key().HasFlights());
    EXPECT_EQ(Key().flights.front()->phase, 1u);
}

// Each case checks that the placeholder matches in any letter case, that every occurrence is
// replaced, and that text without it is shown unchanged.
TEST_F(GiveItemPopUp, TheItemNameReplacesThePlaceholderInAnyCase) {
    const std::pair<std::string, std::wstring> cases[] = {{"%item_name%", L"Old key"},
                                                          {"Got %ITEM_NAME%, %Item_name%.", L"Got Old key, Old key."},
                                                          {"Nothing to name", L"Nothing to name"}};
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        // The text is written before Build so the new bar reads it, and the bar is reset after
        // each case so the next Build starts fresh.
        WriteTexts(text);
        Inventory& bar = Build();
        bar.AddItemAt("key");
        EXPECT_EQ(bar.popUp->label->text, shown);
        m_inventory.reset();
    }
}

}  // namespace
}  // namespace InventoryPanelTest
