/*
 * Tests the inventory bar through the fixture's frames and injected mouse. The cases cover arrow
 * paging and scroll clamping, the click limits, removal glides, auto-hide and the lock, the show
 * animation, piece counting, clicks on slots, scene variables, saving and loading, and the fatal
 * reports. Most tests call Build, then add items, run Frame or Frames, and read the bar's public
 * fields. Tests that loop over cases reset m_inventory at the end of each case, so the next Build
 * starts from a fresh bar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/ui/Inventory.h"
#include "game/ui/InventoryNotifier.h"
#include "game/ui/InventorySlot.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "tests/game/ui/InventoryPanelFixture.h"
#include "tests/support/TestStrings.h"

namespace InventoryPanelTest {
namespace {

using Entry = QuestEngine::InventoryItemStateManager;
using TheGame::Inventory;

// This fixture adds click and idle helpers to the panel fixture. It also fixes GUI points taken
// from the scene's layout.
class InventoryBar : public InventoryPanelFixture {
protected:
    // Frames until the bar's scroll is idle; false when that takes more than `limit` frames.
    bool RunUntilIdle(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            // Checked before each frame, so an already idle bar returns true without running any
            // frame.
            if (m_inventory->scrollState == Inventory::ScrollIdle) return true;
            Frame();
        }
        return m_inventory->scrollState == Inventory::ScrollIdle;
    }
    // A short click of the mouse at the GUI point: down for one frame, up the next.
    void ClickAt(float x, float y) {
        // The cursor is placed before the press, so the pressed frame's hit test already lands on
        // the target.
        CursorAt(x, y);
        Press();
        Frame();
        Release();
        Frame();
    }
    // These are the middle of "scroll_right_button", a 20 by 20 box at 40, 90: 40 + 10 = 50 and 90
    // + 10 = 100.
    static constexpr float kRightArrowX = 50.0f;
    static constexpr float kArrowY = 100.0f;
    // The middle of slot 0 while the bar is not scrolled.
    static constexpr float kSlotX = 36.0f;
    static constexpr float kSlotY = 32.0f;

    // No bounds check is made, so `slot` must be below SlotCount().
    Entry& EntryOf(int slot) { return *m_inventory->slots[static_cast<std::size_t>(slot)]->entry; }
};

TEST_F(InventoryBar, ThreeItemsFitSoNeitherArrowWorksAndTheFirstSlotStaysLeft) {
    Inventory& bar = Build();
    AddPlainItems(3);
    Frames(3);
    EXPECT_FALSE(bar.scrollLeft->enabled);
    EXPECT_FALSE(bar.scrollRight->enabled);
    // Three items are fewer than the seven visible slots. Both an animated and an immediate scroll
    // to 2 are therefore clamped to 0.
    for (const bool immediate : {false, true}) {
        bar.ScrollTo(2, immediate);
        Frames(3);
        EXPECT_EQ(bar.GetScrollX(), 0.0f);
        EXPECT_EQ(bar.firstVisible, 0);
    }
}

TEST_F(InventoryBar, TheRightArrowPagesToTheLastFullPageAndASecondPressAddsNothing) {
    Inventory& bar = Build();
    AddPlainItems(12);
    bar.ScrollTo(0, true);
    Frames(2);
    EXPECT_FALSE(bar.scrollLeft->enabled);
    EXPECT_TRUE(bar.scrollRight->enabled);

    ClickAt(kRightArrowX, kArrowY);
    EXPECT_EQ(bar.scrollState, Inventory::ScrollArrow);
    // With 12 items and 7 visible, the last full page starts at 12 − 7 = 5. The second click
    // therefore leaves the target at 5.
    EXPECT_EQ(bar.targetIndex, 5);
    ClickAt(kRightArrowX, kArrowY);
    EXPECT_EQ(bar.targetIndex, 5);
    ASSERT_TRUE(RunUntilIdle());
    // The scroll ends at −5 × 67 = −335.
    EXPECT_FLOAT_EQ(bar.GetScrollX(), -5 * kStep);
    Frame();
    // firstVisible and the arrows catch up one frame after the scroll goes idle, hence the extra
    // Frame.
    EXPECT_EQ(bar.firstVisible, 5);
    EXPECT_TRUE(bar.scrollLeft->enabled);
    EXPECT_FALSE(bar.scrollRight->enabled);
}

TEST_F(InventoryBar, APressThatMovesMoreThanFiveUnitsDoesNotPage) {
    Inventory& bar = Build();
    AddPlainItems(12);
    bar.ScrollTo(0, true);
    Frames(2);
    // The cursor moves from x 44 to 54, a travel of 10. Both points lie inside the arrow's 40 to
    // 60 span.
    CursorAt(44, 95);
    Press();
    Frame();
    CursorAt(54, 95);  // still over the arrow
    Frames(3);
    Release();
    Frames(3);
    EXPECT_EQ(bar.scrollState, Inventory::ScrollIdle);
    EXPECT_EQ(bar.GetScrollX(), 0.0f);
}

TEST_F(InventoryBar, OnlyAShortPressThatStaysPutIsAClick) {
    struct Case {
        int heldFrames;  // of 20 ms after the frame the press began in
        float moveX;
        bool clicked;
    };
    // The cases bracket both limits: 14 held frames still click but 16 do not, and a move of 4
    // clicks but 6 does not.
    const Case cases[] = {{0, 0, true}, {14, 0, true}, {16, 0, false}, {40, 0, false}, {0, 4, true}, {0, 6, false}};
    Inventory& bar = Build();
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.heldFrames) + " frames, moved " + std::to_string(c.moveX));
        CursorAt(150, 150);
        Press();
        Frame();
        EXPECT_TRUE(bar.pressed);
        EXPECT_TRUE(bar.pressedNow);
        Frames(c.heldFrames);
        CursorAt(150 + c.moveX, 150);
        Release();
        Frame();
        EXPECT_FALSE(bar.pressed);
        EXPECT_EQ(bar.clicked, c.clicked);
        // `clicked` holds for the release frame only.
        Frame();
        EXPECT_FALSE(bar.clicked);
    }
}

TEST_F(InventoryBar, RemovingItemsAtTheEndGlidesTheContentBackUntilTheLastSlotMeetsTheRightEdge) {
    Inventory& bar = Build();
    AddPlainItems(12);
    bar.ScrollTo(5, true);
    Frame();
    bar.RemoveItem("item11");
    bar.RemoveItem("item10");
    // With 10 slots left, the content ends where the last slot meets the clipper's right edge: 469
    // − 670 = −201.
    const float leftEnd = kClipperWidth - 10 * kStep;
    Frame();
    // After one frame the scroll has moved from −335 toward −201 but not reached it.
    EXPECT_GT(bar.GetScrollX(), -5 * kStep);
    EXPECT_LT(bar.GetScrollX(), leftEnd);  // a glide, not a jump
    Frames(30);
    EXPECT_FLOAT_EQ(bar.GetScrollX(), leftEnd);
    EXPECT_EQ(bar.SlotCount(), 10);
    // The tenth slot sits at 4 + 9 × 67 = 607 inside the content.
    EXPECT_EQ(bar.slots.back()->window->position.x, 4 + 9 * kStep);
}

TEST_F(InventoryBar, RemovingAllButAFewItemsWhileScrolledBringsThemBackIntoView) {
    Inventory& bar = Build();
    AddPlainItems(12);
    bar.ScrollTo(5, true);
    Frame();
    // Removing item11 down to item3 leaves three items, fewer than one page. The scroll must
    // therefore return to 0.
    for (int i = 11; i >= 3; --i) bar.RemoveItem("item" + std::to_string(i));
    ASSERT_EQ(bar.SlotCount(), 3);
    Frames(60);
    EXPECT_FLOAT_EQ(bar.GetScrollX(), 0.0f);
    EXPECT_EQ(bar.firstVisible, 0);
    Frame();
    EXPECT_FALSE(bar.scrollLeft->enabled) << "no page left into an empty bar";
}

TEST_F(InventoryBar, AutoHideClosesTheBarAfterTheCursorStaysHighAndOpensItLow) {
    Inventory& bar = Build();
    bar.autoHide = true;
    CursorAt(150, 150);
    // At 50 frames a second this is 1.4 s with the cursor above the bar, which is not yet long
    // enough to hide it.
    Frames(70);  // 1.4 s
    EXPECT_TRUE(bar.slideOpen);
    CursorAt(150, 90);  // back to the bar: the wait starts again
    Frame();
    CursorAt(150, 150);
    Frames(70);
    EXPECT_TRUE(bar.slideOpen);
    // Ten more frames, 1.6 s in all, close the bar. The close then runs to 0 within 20 frames.
    Frames(10);
    EXPECT_FALSE(bar.slideOpen);
    Frames(20);
    EXPECT_FLOAT_EQ(bar.slideProgress, 0.0f);

    CursorAt(150, 30);
    Frames(3);
    EXPECT_FALSE(bar.slideOpen);  // 30 is not below 24
    CursorAt(150, 20);
    Frame();
    EXPECT_TRUE(bar.slideOpen);
    Frames(20);
    EXPECT_FLOAT_EQ(bar.slideProgress, 1.0f);
}

TEST_F(InventoryBar, TheLockToggleHoldsTheBarOpen) {
    Inventory& bar = Build();
    auto* lock = dynamic_cast<Halvorn::GUICheckBox*>(bar.lockToggle);
    ASSERT_NE(lock, nullptr);
    // The lock is checked after forcing the bar shut, so the lock alone must reopen it even with
    // the cursor high.
    lock->checked = true;
    bar.slideOpen = false;
    bar.slideProgress = 0.0f;
    CursorAt(150, 200);
    Frames(150);
    EXPECT_TRUE(bar.slideOpen);
    EXPECT_EQ(bar.slideProgress, 1.0f);
    EXPECT_TRUE(bar.IsLocked());
}

TEST_F(InventoryBar, ClearingTheShowRequestLowersThePanelTo220BelowInHalfASecond) {
    Inventory& bar = Build();
    Frame();
    EXPECT_EQ(bar.slotWindow->position.y, 0.0f);
    bar.showRequest = false;
    // 0.26 s of a 0.5 s lowering is 0.52 of the time. A quadratic ease gives −220 × 0.52² ≈ −59.5.
    Frames(13, 0.02);  // 0.26 s
    EXPECT_NEAR(bar.slotWindow->position.y, -220.0f * 0.52f * 0.52f, 0.5f);
    // 25 frames of 0.02 s make the full 0.5 s, which lands exactly on −220.
    Frames(12, 0.02);
    EXPECT_FLOAT_EQ(bar.slotWindow->position.y, -220.0f);
    bar.showRequest = true;
    Frames(25, 0.02);
    EXPECT_FLOAT_EQ(bar.slotWindow->position.y, 0.0f);
}

TEST_F(InventoryBar, AddingAnItemTheBarHoldsCountsAPieceInItsSlot) {
    Inventory& bar = Build();
    // The parts and the whole "map" all count into the first slot: map_a, map_c and map give a
    // count of 3 in one slot with one entry.
    TheGame::InventorySlot* first = bar.AddItem("map_a");
    EXPECT_EQ(first->entry->count, 1u);
    EXPECT_EQ(bar.AddItem("map_c"), first);
    EXPECT_EQ(bar.AddItem("map"), first);
    EXPECT_EQ(first->entry->count, 3u);
    EXPECT_EQ(bar.SlotCount(), 1);
    EXPECT_EQ(bar.entries.size(), 1u);
}

TEST_F(InventoryBar, AnUnknownItemIsAFatalReport) {
    Inventory& bar = Build();
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { bar.AddItem("lamp"); }),
              L"Inventory: AddItem(): Cannot find item or part with name 'lamp' in inventory.xml!");
}

TEST_F(InventoryBar, ClickingAnItemPicksItUpOrAsksForWhatItNeeds) {
    struct Case {
        std::string item;
        std::wstring comment;
        std::string interactive;
        std::uint32_t state;
    };
    // Three outcomes are covered: a plain item goes onto the cursor, a part of "map" stays with
    // the comment from "comments/inventory_item_partially_collected", and the interactive "box"
    // reports its name and stays.
    const Case cases[] = {{"item0", L"", "", Entry::StateHeld},
                          {"map_a", L"Not whole", "", Entry::StateInSlot},
                          {"box", L"", "box", Entry::StateInSlot}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Inventory& bar = Build();
        bar.AddItem(c.item);
        Frames(3);
        EXPECT_EQ(EntryOf(0).state, Entry::StateInSlot);
        CursorAt(kSlotX, kSlotY);
        Frame();
        EXPECT_EQ(bar.hoveredEntry, &EntryOf(0));
        Press();
        Frame();
        EXPECT_EQ(bar.commentText, c.comment);
        EXPECT_EQ(bar.interactiveClick, c.interactive);
        EXPECT_EQ(EntryOf(0).state, c.state);
        Release();
        Frame();
        EXPECT_EQ(bar.interactiveClick, "");  // for one frame only
        m_inventory.reset();
    }
}

TEST_F(InventoryBar, AUsedUpEntryLeavesTheBarAndTheOthersCloseUp) {
    Inventory& bar = Build();
    AddPlainItems(3);
    Frames(2);
    // Marking the entry gone removes its slot on the next frame, and the later slots shift left.
    EntryOf(0).SetState(Entry::StateGone);
    Frame();
    ASSERT_EQ(bar.SlotCount(), 2);
    EXPECT_EQ(EntryOf(0).info->name, "item1");
    EXPECT_EQ(bar.entries.size(), 2u);
    Frames(10);
    // Within 10 frames the two remaining slots close up to x 4 and 4 + 67 = 71.
    EXPECT_EQ(bar.slots[0]->window->position.x, 4.0f);
    EXPECT_EQ(bar.slots[1]->window->position.x, 4.0f + kStep);
}

TEST_F(InventoryBar, SlotPositionVariablesFollowTheSlotWindow) {
    Inventory& bar = Build();
    AddPlainItems(12);
    bar.ScrollTo(0, true);
    Frame();
    // Slot 2 sits at 4 + 2 × 67 = 138, written with six decimals.
    EXPECT_EQ(*m_variables.GetVariable("_slot_item2_position_x"), "138.000000");
    EXPECT_EQ(*m_variables.GetVariable("_slot_item2_position_y"), "0.000000");
    bar.ScrollTo(2, true);
    Frame();
    // After scrolling by two slots, the variable reads 138 − 134 = 4. It follows the slot's place
    // in view, not in the content.
    EXPECT_EQ(*m_variables.GetVariable("_slot_item2_position_x"), "4.000000");
}

TEST_F(InventoryBar, InteractiveVariablesAreReadLeniently) {
    Inventory& bar = Build();
    bar.AddItem("box");
    Frames(3);
    Entry& box = EntryOf(0);
    // Empty, non-numeric, zero and negative counters all show the "plus off" icon. Only the
    // positive "2" below switches to "plus on".
    for (const char* counter : {"", "x", "0", "-3"}) {
        m_variables.SetVariable("_interactive_counter_box", counter);
        Frame();
        EXPECT_TRUE(box.icon->plusOff->window->visible) << counter;
        EXPECT_FALSE(box.icon->plusOn->window->visible) << counter;
    }
    m_variables.SetVariable("_interactive_counter_box", "2");
    Frame();
    EXPECT_FALSE(box.icon->plusOff->window->visible);
    EXPECT_TRUE(box.icon->plusOn->window->visible);

    // Only "1" completes the interaction. The bar then clears the variable and marks the box used
    // up.
    m_variables.SetVariable("_interactive_complete_box", "done");
    Frame();
    EXPECT_EQ(box.state, Entry::StateInSlot);
    m_variables.SetVariable("_interactive_complete_box", "1");
    Frame();
    EXPECT_EQ(*m_variables.GetVariable("_interactive_complete_box"), "");
    EXPECT_EQ(box.state, Entry::StateUsedUp);
}

TEST_F(InventoryBar, SavedStateComesBackInAFreshBar) {
    Inventory& bar = Build();
    bar.AddItem("key");
    bar.AddItem("map_a");
    bar.AddItem("map_b");
    bar.AddItem("box");
    AddPlainItems(9);
    EntryOf(0).info->MarkDropZoneUsed("door");
    bar.FindSlotByItemName("item3")->entry->info->finished = true;
    dynamic_cast<Halvorn::GUICheckBox*>(bar.lockToggle)->checked = true;
    bar.ScrollTo(4, true);
    Frame();
    QuestEngine::InventoryContents saved;
    bar.SaveState(saved);
    // The 13 added names make 11 entries: map_a and map_b share one "map" entry, and the finished
    // item3 is dropped.
    ASSERT_EQ(saved.entries.size(), 11u);
    // panelValue carries firstVisible (4). This is why the fresh bar below restores a scroll of −4
    // × 67.
    EXPECT_EQ(saved.panelValue, 4u);

    m_inventory.reset();
    Inventory& fresh = Build();
    fresh.LoadState(saved);
    Frame();
    ASSERT_EQ(fresh.SlotCount(), 11);
    std::vector<std::string> names;
    for (const auto& slot : fresh.slots) names.push_back(slot->entry->info->name);
    EXPECT_EQ(names, (std::vector<std::string>{"key", "map", "box", "item0", "item1", "item2", "item4", "item5",
                                               "item6", "item7", "item8"}));
    EXPECT_EQ(EntryOf(1).count, 2u);
    std::vector<std::string> open;
    EntryOf(0).info->GetUnusedDropZones(open);
    // The "door" drop zone used before saving is still used after loading.
    EXPECT_EQ(open, std::vector<std::string>{"chest"});
    EXPECT_EQ(EntryOf(0).state, Entry::StateInSlot);
    EXPECT_EQ(fresh.firstVisible, 4);
    EXPECT_FLOAT_EQ(fresh.GetScrollX(), -4 * kStep);
    EXPECT_TRUE(fresh.IsLocked());
}

TEST_F(InventoryBar, AnItemWhoseNameTheSaveCannotHoldIsLeftOutOfTheSavedState) {
    // A name over 254 bytes would make the level's inventory file fail at every save.
    const std::string longName(300, 'l');
    std::vector<XmlElement> items = Items();
    items.push_back(XmlElement{longName, {{"shader", "plain"}}, {}});
    const std::string description = TestSupport::BuildXml(XmlElement{"inventory", {}, items});
    GameTools::XMLParser().Parse(description.data(), description.size(), L"inventory.xml", m_description);
    Inventory& bar = Build();
    bar.AddItem("key");
    // Saving leaves out only the 300-byte name and logs it once. The entries before and after it
    // are still saved, in order.
    bar.AddItem(longName);
    bar.AddItem("box");
    Frame();
    QuestEngine::InventoryContents saved;
    bar.SaveState(saved);
    std::vector<std::string> names;
    for (const auto& entry : saved.entries) names.push_back(entry.itemName);
    EXPECT_EQ(names, (std::vector<std::string>{"key", "box"}));
    EXPECT_EQ(
        Logged(L"Inventory: Item '" + std::wstring(300, L'l') + L"' is not saved: its name is longer than 254 bytes")
            .size(),
        1u);
}

TEST_F(InventoryBar, ASlotShowsItsIconAndFlashesWhenAnItemLands) {
    Inventory& bar = Build();
    bar.AddItem("item0");
    Frames(10);
    // The slot's icon uses the one-page red "plain" shader.
    EXPECT_EQ(GuiPixel(kSlotX, kSlotY), SpriteTest::kRed);
    auto* slot = static_cast<TheGame::InventorySlot*>(bar.slots[0].get());
    bar.notifier->Notify(*slot->entry);
    EXPECT_TRUE(slot->IsFlashPlaying());
    Frame();
    // The notify starts the slot_flash shader, whose pages are all green. It has ended and given
    // way to red again within 30 frames.
    EXPECT_EQ(GuiPixel(kSlotX, kSlotY), SpriteTest::kGreen);
    Frames(30);
    EXPECT_FALSE(slot->IsFlashPlaying());
    EXPECT_EQ(GuiPixel(kSlotX, kSlotY), SpriteTest::kRed);
}

TEST_F(InventoryBar, ABarDescriptionWithoutAUsableStepOrCountKeepsTheDefaults) {
    // Each case has an unusable step (zero, negative or "nan") or count (0, "x", or "-2" with no
    // step). Every one falls back to 7 slots and a step of 67, 0.
    const BarInfo cases[] = {{"7", "0 0", ""},  {"7", "-67 0", ""}, {"7", "nan 0", ""},
                             {"0", "67 0", ""}, {"x", "67 0", ""},  {"-2", "", ""}};
    for (const BarInfo& info : cases) {
        SCOPED_TRACE(info.slotsCount + " / " + info.step);
        Inventory& bar = Build(info);
        EXPECT_EQ(bar.visibleSlots, 7);
        EXPECT_EQ(bar.slotStep.x, kStep);
        EXPECT_EQ(bar.slotStep.y, 0.0f);
        AddPlainItems(9);
        bar.ScrollTo(9, true);
        Frame();
        // Scrolling to 9 with 9 items is clamped to 9 − 7 = 2, that is, −134.
        EXPECT_EQ(bar.firstVisible, 2);
        EXPECT_EQ(bar.GetScrollX(), -2 * kStep);
        m_inventory.reset();
    }
}

TEST_F(InventoryBar, AMissingLayerOfTheSceneIsAFatalReport) {
    // The expected reports are compared word for word, including the lock's different wording and
    // its trailing space. Without the "inventory" layer, the first layer found missing is
    // "slots_slide_parent".
    const std::pair<std::string, std::wstring> cases[] = {
        {"lock", L"Inventory: Cannot find 'lock' layer "},
        {"scroll_left_button", L"Inventory: Cannot find layer 'scroll_left_button'"},
        {"scroll_right_button", L"Inventory: Cannot find layer 'scroll_right_button'"},
        {"inventory", L"Inventory: Cannot find layer 'slots_slide_parent'"}};
    for (const auto& [layer, report] : cases) {
        SCOPED_TRACE(layer);
        BarInfo info;
        info.omit = layer;
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Build(info); }), report);
    }
}

TEST_F(InventoryBar, WithoutItsCounterTextsTheBarStillWorks) {
    // An unclosed tag makes the counter description unreadable. The bar then logs the file's name
    // and works without counter labels.
    WriteData("data\\ingame_ui\\inventory_item_counter_text.xml", "<count_label");
    Inventory& bar = Build();
    EXPECT_EQ(bar.counterTexts, nullptr);
    EXPECT_FALSE(Logged(L"inventory_item_counter_text.xml").empty());
    bar.AddItem("map_a");
    bar.AddItem("map_b");
    Frames(3);
    EXPECT_EQ(EntryOf(0).count, 2u);
    EXPECT_EQ(EntryOf(0).icon->label, nullptr);
}

TEST_F(InventoryBar, AHeldItemGoesBackToItsSlotOrIsUsedUpWhenEveryUseIsMade) {
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "with uses left");
        Inventory& bar = Build();
        bar.AddItem("key");
        Frames(3);
        ClickAt(kSlotX, kSlotY);
        ASSERT_EQ(EntryOf(0).state, Entry::StateHeld);
        EXPECT_EQ(bar.heldEntry, &EntryOf(0));
        EntryOf(0).info->finished = finished;
        // A finished item goes straight to used up, and its slot is gone within 60 frames.
        // Otherwise it flies back, and on landing it clears heldEntry.
        bar.ReturnHeldItemFrom({150, 150});
        EXPECT_EQ(EntryOf(0).state, finished ? Entry::StateUsedUp : Entry::StateReturning);
        Frames(60);
        if (finished) {
            EXPECT_EQ(bar.SlotCount(), 0);
        } else {
            ASSERT_EQ(bar.SlotCount(), 1);
            EXPECT_EQ(EntryOf(0).state, Entry::StateInSlot);
            EXPECT_EQ(bar.heldEntry, nullptr);
        }
        m_inventory.reset();
    }
}

TEST_F(InventoryBar, AnItemDroppedAfterAnAnimatedUseWaitsForTheSceneBeforeItGoesOn) {
    for (const bool putBack : {false, true}) {
        SCOPED_TRACE(putBack ? "put back" : "kept on the cursor");
        Inventory& bar = Build();
        bar.AddItem("key");
        Frames(3);
        ClickAt(kSlotX, kSlotY);
        ASSERT_EQ(EntryOf(0).state, Entry::StateHeld);
        // With the animated flag set, putting the item back gives StatePickingAt, and keeping it
        // gives StatePicking. Either way the entry stops at phase 1 until the scene sets the apply
        // variable.
        bar.DropHeldItem(putBack, {150, 150}, true);
        EXPECT_EQ(EntryOf(0).state, putBack ? Entry::StatePickingAt : Entry::StatePicking);
        Frames(40);
        EXPECT_EQ(EntryOf(0).animationPhase, 1u);  // waiting for the scene
        m_variables.SetVariable(QuestEngine::InventoryBase::kApplyAnimationVariable, "1");
        Frames(60);
        // The bar clears the variable once it has taken the signal.
        EXPECT_EQ(*m_variables.GetVariable(QuestEngine::InventoryBase::kApplyAnimationVariable), "");
        EXPECT_EQ(EntryOf(0).state, putBack ? Entry::StateInSlot : Entry::StateHeld);
        m_inventory.reset();
    }
}

}  // namespace
}  // namespace InventoryPanelTest
