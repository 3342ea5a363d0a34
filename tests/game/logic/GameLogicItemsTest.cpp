// Items in hand in the yard: a held item used on the drop zones (the top one first) or misused,
// returned, dropped and kept; items picked up from the scene, given and taken by scripts; and the
// game logic's hold on the inventory bar.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/GUIGameCursor.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/InventorySlot.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/inventory/ItemFlyController.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestItem.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/game/logic/AdventureFixture.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestStrings.h"

namespace GameLogicTest {
namespace {

using Entry = QuestEngine::InventoryItemStateManager;
using Strings = std::vector<std::string>;
using TheGame::GameLogic;

// Fixture for held-item tests. It adds a quest lookup and a helper that starts a yard game with
// the key already held.
class GameLogicItems : public AdventureFixture {
protected:
    // A quest the graph does not know counts as unsolved.
    bool IsSolved(const std::string& quest) const {
        const QuestEngine::QuestItem* item =
            m_profile->GetCurrentLevel().GetHintSystem()->GetQuestGraph().FindQuest(quest);
        return item && item->solved;
    }
    // A new game in the yard with the chest open, the key held at the point.
    Entry& HoldKeyInANewGame(const Halvorn::Vector2& at) {
        NewGame();
        LevelVariables().SetVariable("chest_open", "1");
        StartYard();
        // Returns the held key's state entry, so tests can check where the key goes after the
        // frame.
        return Hold("key", at);
    }
};

// Where zones overlap, the topmost takes the item. The use sets "_use-key-<zone>" to "check_0" for
// that zone only, writes a note, plays the zone's sound and solves the matching apply quest.
TEST_F(GameLogicItems, AHeldItemIsUsedOnTheTopZoneItIsOverAndTheUseEndsTheSearch) {
    struct Case {
        const char* what;
        Halvorn::Vector2 at;
        std::string used;  // the zone's path
        const char* note;
        const char* sound;
    };
    const Case cases[] = {
        {"over the chest and the door: the chest lies on top", kOverChest, "chest", "use chest", kKeyAnySound},
        {"over the door alone", kOverDoorOnly, "door", "use door", kKeyDoorSound},
        {"a zone inside a layer: the event name writes its slash as three underscores", kOverLid, "shelf/lid",
         "use lid", kKeyAnySound},
    };
    // Two apply quests, one per zone, show which zone took the key through which quest gets
    // solved.
    UseQuests({"end",
               std::nullopt,
               {TestSupport::ClickRow("hall", "end", "door"), TestSupport::ApplyRow("yard", "open_door", "key", "door"),
                TestSupport::ApplyRow("yard", "open_chest", "key", "chest")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry& key = HoldKeyInANewGame(c.at);
        const GameLogic& logic = *m_logic;
        // Sounds and notes from starting the game and picking the key are cleared, so only the
        // use's single sound and note remain.
        TakeStartedSounds();
        TakeLevelNotes();
        // One frame with the button pressed releases the key at its point.
        PlayFrame(true);

        EXPECT_EQ(logic.GetClickOutcome(), GameLogic::kItemUsed);
        for (const std::string zone : {"door", "chest", "shelf/lid"})
            EXPECT_EQ(LevelValue("_use-key-" + zone), zone == c.used ? "check_0" : "") << zone;
        EXPECT_EQ(TakeLevelNotes(), Strings{c.note});
        EXPECT_EQ(TakeStartedSounds(), Strings{c.sound});
        EXPECT_EQ(IsSolved("open_door"), c.used == "door");
        EXPECT_EQ(IsSolved("open_chest"), c.used == "chest");
        // After a use the key is being picked back to its slot, not returned at once.
        EXPECT_EQ(key.state, Entry::StatePickingAt) << "after its use the key goes back to its slot";
    }
}

// A zone whose condition is false gives a misuse comment. It uses the key-on-chest text first,
// then the default misuse text. With neither, there is no comment and one logged error.
TEST_F(GameLogicItems, AZoneThatTakesTheItemUnderAFalseConditionGivesAMisuseComment) {
    struct Case {
        const char* what;
        bool chestTexts;
        bool defaultTexts;
        const wchar_t* comment;
        int errors;
    };
    const Case cases[] = {
        {"the texts for the key on the chest", true, true, L"the chest is shut", 0},
        {"without them, the texts for every misuse", false, true, L"that does not work", 0},
        {"no text at all: no comment, and the fault is logged once", false, false, L"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        WriteTexts(c.chestTexts, c.defaultTexts);
        // The door would take the key where the chest does not: it is jammed too.
        LevelVariables().SetVariable("door_jammed", "1");
        GameLogic& logic = StartYard();
        Entry& key = Hold("key", kOverChest);
        // The error log persists across cases, so only the growth past this count belongs to the
        // case.
        const int errorsBefore = ErrorsWith(L"gameplay/comments/item_misuse/default");
        TakeLevelNotes();
        PlayFrame(true);

        // The press counts as nothing used, no use variable is set and no note is written. The
        // key's state is StateApplied.
        EXPECT_EQ(logic.GetClickOutcome(), GameLogic::kNothingUsed);
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_EQ(ErrorsWith(L"gameplay/comments/item_misuse/default") - errorsBefore, c.errors);
        EXPECT_EQ(LevelValue("_use-key-chest"), "");
        EXPECT_EQ(LevelValue("_use-key-door"), "");
        EXPECT_TRUE(TakeLevelNotes().empty());
        EXPECT_EQ(key.state, Entry::StateApplied) << "a misused item goes back to its slot at once";
    }
}

// Each case holds the key at a point and plays one frame with a given press or command. It then
// checks the click outcome, the key's state and the "_inventory_item_on_mouse" variable.
TEST_F(GameLogicItems, WhatBecomesOfTheHeldItemAfterAPress) {
    // LeftAndRight means the left release and the right press fall in the same frame.
    enum class Press { Left, Right, LeftAndRight, None };
    struct Case {
        const char* what;
        Halvorn::Vector2 at;
        Press press;
        const char* command;  // set before the frame
        std::int32_t outcome;
        std::uint32_t state;
    };
    // A layer that keeps the item gives kNoPress and leaves it held. A release over nothing gives
    // kNothingUsed and StateApplied.
    const Case cases[] = {
        {"used: it goes back to its slot after its pick-up", kOverChest, Press::Left, "", GameLogic::kItemUsed,
         Entry::StatePickingAt},
        {"used while \"_drop_item_after_use\" is set: it stays on the cursor", kOverChest, Press::Left,
         "_drop_item_after_use", GameLogic::kItemUsed, Entry::StatePicking},
        {"released over nothing: it returns in the same frame", kOverNothing, Press::Left, "", GameLogic::kNothingUsed,
         Entry::StateApplied},
        {"released over a layer that keeps it: it stays held", kOverRug, Press::Left, "", GameLogic::kNoPress,
         Entry::StateHeld},
        {"the right button returns it from where it is", kOverNothing, Press::Right, "", GameLogic::kNoPress,
         Entry::StateReturning},
        {"the right button returns it even when it was used in the same frame", kOverChest, Press::LeftAndRight, "",
         GameLogic::kItemUsed, Entry::StateReturning},
        {"\"_drop_item\" returns it without a press", kOverNothing, Press::None, "_drop_item", GameLogic::kNoPress,
         Entry::StateReturning},
        {"nothing happens without a press", kOverNothing, Press::None, "", GameLogic::kNoPress, Entry::StateHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry& key = HoldKeyInANewGame(c.at);
        const GameLogic& logic = *m_logic;
        // An empty command string means no command. Otherwise the variable is set to "1" before
        // the frame, and it must be cleared by the logic.
        if (*c.command) LevelVariables().SetVariable(c.command, "1");
        // RightClickFrame's flag is true for LeftAndRight, which covers a right press returning
        // the key after a left press used it in the same frame.
        if (c.press == Press::Right || c.press == Press::LeftAndRight)
            RightClickFrame(c.press == Press::LeftAndRight);
        else
            PlayFrame(c.press == Press::Left);

        EXPECT_EQ(logic.GetClickOutcome(), c.outcome);
        EXPECT_EQ(key.state, c.state);
        if (*c.command) {
            EXPECT_EQ(LevelValue(c.command), "") << "the command is taken";
        }
        // An item on its way back onto the cursor still counts as held.
        const bool held =
            c.state == Entry::StateHeld || c.state == Entry::StatePicking || c.state == Entry::StatePickingAt;
        // The level variable names the key only for the held states.
        EXPECT_EQ(LevelValue("_inventory_item_on_mouse"), held ? "key" : "");
    }

    // "_drop_item_after_use" lasts one frame even with nothing held.
    LevelVariables().SetVariable("_drop_item_after_use", "1");
    PlayFrame();
    EXPECT_EQ(LevelValue("_drop_item_after_use"), "");
}

// Pressing a layer with nothing held picks up its item. The item is added to the bar, shown in the
// pop-up, marked collected, and the layer is hidden. A subscreen layer opens its subscreen a
// couple of frames later.
TEST_F(GameLogicItems, APressOnALayerPicksUpItsItemCommentsAndAsksForItsSubscreen) {
    struct Case {
        const char* what;
        const char* layer;
        Halvorn::Vector2 at;
        const char* item;  // picked up; "" for none
        const wchar_t* comment;
    };
    const Case cases[] = {
        {"the layer's inventory item, with the layer's comment", "apple", {167, 127}, "item3", L"a red apple"},
        {"a layer named like an item gives that item, whatever it names", "key", {187, 127}, "key", L""},
        {"a layer that opens a subscreen", "hut", {227, 127}, "", L""},
    };
    // "take_key" is a collect quest. Only the case that picks the key should solve it.
    UseQuests({"end",
               std::nullopt,
               {TestSupport::ClickRow("hall", "end", "door"), TestSupport::CollectRow("yard", "take_key", "key")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        GameLogic& logic = StartYard();
        // The layer is looked up before the press, because picking hides it.
        SceneTools::SceneLayer& layer = LayerOf(*logic.GetLocationPlayer(), c.layer);
        ClickAt(c.at);

        EXPECT_EQ(logic.GetClickOutcome(), GameLogic::kNoItemHeld);
        EXPECT_EQ(Comment(), c.comment);
        const bool picked = *c.item != '\0';
        Strings items;
        // Slot items in bar order. A new game starts with an empty bar, so one pick gives exactly
        // one slot.
        for (const auto& slot : Bar().slots) items.push_back(slot->entry->info->name);
        EXPECT_EQ(items, picked ? Strings{c.item} : Strings{});
        EXPECT_EQ(Bar().popUp->open, picked) << "a picked item is shown in the pop-up";
        EXPECT_EQ(LevelValue(std::string("_collected-yard-") + c.layer), picked ? "1" : "");
        EXPECT_EQ(layer.GetWindow()->visible, !picked);
        // The picked layer is hidden and its sprite's alpha drops to 0. An unpicked one keeps
        // alpha 1.
        EXPECT_EQ(layer.GetSprite()->window->alpha, picked ? 0.0f : 1.0f);
        EXPECT_EQ(IsSolved("take_key"), std::string(c.item) == "key");
        // The subscreen request takes effect over the next frames, so the current subscreen is
        // read only after two.
        PlayFrames(2);
        const QuestEngine::Subscreen* open = logic.GetSubscreens()->current;
        EXPECT_EQ(open ? open->name : "", std::string(c.layer) == "hut" ? "yard_shed" : "");
    }
}

// A layer whose inventory_item names an unknown item throws a FatalError on press, naming the
// layer and the item.
TEST_F(GameLogicItems, ALayerNamingAnItemThatDoesNotExistEndsTheGameWhenPressed) {
    Scene(LocationScene(kAdventurePlace))
        .layers.push_back(Box("crate", "240 120", "15 15", {{"inventory_item", "gold"}}));
    StartYard();
    // The cursor is moved over the crate and one frame played before the press, so the press frame
    // lands on the crate.
    PointAt(247, 127);
    PlayFrame();
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { PlayFrame(true); }),
              L"Layer 'crate': Inventory item 'gold' does not exist!");
}

// A script gives an item through "_collect_item". With the pop-up, it shows the pop-up and a give
// sound. Without the pop-up, the item flies from "_collect_position". Every such variable is
// cleared after the frame.
TEST_F(GameLogicItems, ScriptsGiveItemsWithThePopUpOrStraightFromAPoint) {
    UseQuests({"end",
               std::nullopt,
               {TestSupport::ClickRow("hall", "end", "door"), TestSupport::CollectRow("yard", "take_key", "key")}});
    GameLogic& logic = StartYard();
    TakeStartedSounds();
    // Both variables are set before one frame. Each is expected to be empty afterward.
    LevelVariables().SetVariable("_collect_item", "key");
    LevelVariables().SetVariable("_collect_position", "10 20");
    PlayFrame();
    ASSERT_EQ(Bar().slots.size(), 1u);
    EXPECT_TRUE(Bar().popUp->open);
    EXPECT_EQ(TakeStartedSounds(), Strings{kGiveSound});
    EXPECT_EQ(LevelValue("_collected-yard-key"), "1");
    EXPECT_TRUE(IsSolved("take_key"));
    EXPECT_EQ(LevelValue("_collect_item"), "");
    EXPECT_EQ(LevelValue("_collect_position"), "");

    // Without the pop-up the item flies from the point the script gave; the point is read with "."
    // in every locale, and anything but two numbers reads as the origin.
    struct Case {
        const char* text;
        Halvorn::Vector2 from;
    };
    // "-4;8" reads as (-4, 8). A single number, three numbers, comma decimals, words or "" all
    // give the origin.
    const Case cases[] = {{"120.5 200", {120.5f, 200.0f}},
                          {"-4;8", {-4.0f, 8.0f}},
                          {"7", {}},
                          {"1 2 3", {}},
                          {"1,5 2,5", {}},
                          {"x y", {}},
                          {"", {}}};
    // The comma-decimal locale is used only when the system has it. The current locale is saved
    // and restored after the loop.
    const bool commaLocale = TestSupport::LocaleAvailable(TestSupport::kCommaLocale);
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (commaLocale) std::setlocale(LC_ALL, TestSupport::kCommaLocale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The map is removed before each case, so collecting it again starts a new flight whose
        // start point can be read.
        Bar().RemoveItem("map");
        LevelVariables().SetVariable("_collect_item", "map");
        LevelVariables().SetVariable("_collect_position", c.text);
        LevelVariables().SetVariable("_collect_not_show_popup", "1");
        PlayFrame();
        TheGame::InventorySlot* slot = static_cast<TheGame::InventorySlot*>(Bar().FindSlotByItemName("map"));
        ASSERT_NE(slot, nullptr);
        ASSERT_FALSE(slot->entry->flights.empty());
        // Exact float comparison holds because each expected value is written exactly in the text.
        EXPECT_EQ(slot->entry->flights.back()->startPoint.x, c.from.x);
        EXPECT_EQ(slot->entry->flights.back()->startPoint.y, c.from.y);
        EXPECT_TRUE(Bar().arriving);
        EXPECT_EQ(LevelValue("_collect_not_show_popup"), "");
        EXPECT_EQ(LevelValue("_collect_position"), "");
    }
    std::setlocale(LC_ALL, saved.c_str());
    // Script-given items never count as a press.
    EXPECT_EQ(logic.GetClickOutcome(), GameLogic::kNoPress);
}

// A "_remove_item" naming an item the bar lacks does nothing, and the variable is still cleared. A
// "_collect_item" naming an item that does not exist throws.
TEST_F(GameLogicItems, ScriptsTakeItemsAwayAndAnUnknownItemIsAFault) {
    StartYard();
    Bar().AddItem("key");
    LevelVariables().SetVariable("_remove_item", "lantern");
    PlayFrame();
    EXPECT_EQ(Bar().slots.size(), 1u) << "a name the inventory lacks takes nothing";
    EXPECT_EQ(LevelValue("_remove_item"), "");
    LevelVariables().SetVariable("_remove_item", "key");
    PlayFrame();
    EXPECT_TRUE(Bar().slots.empty());
    EXPECT_EQ(LevelValue("_remove_item"), "");

    LevelVariables().SetVariable("_collect_item", "lantern");
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { PlayFrame(); }), L"Cannot find item 'lantern'");
}

// Each case covers the scene with one thing and may ask the bar open. One frame later it checks
// slideOpen, panelEnabled, autoHide, showRequest and, when held, the key's state.
TEST_F(GameLogicItems, TheBarSlidesShutForWhatCoversTheSceneAndOpensOnRequest) {
    // Each value picks one cover applied in the switch below. None applies nothing.
    enum class Cover { None, Stripes, Diary, Arrow, Map, HideUi, LockScene, PopUp };
    struct Case {
        const char* what;
        Cover cover;
        bool openRequest;
        bool slideOpen;
        bool enabled;
        bool autoHide;  // when no item is held
        bool showRequest;
        std::uint32_t heldState;
    };
    // The cover decides the held key's fate. The diary and the map send it returning. A locked
    // scene and the give-item pop-up put it back in its slot. The rest leave it held.
    const Case cases[] = {
        {"nothing: the bar slides by itself", Cover::None, false, false, true, true, true, Entry::StateHeld},
        {"asked open", Cover::None, true, true, true, false, true, Entry::StateHeld},
        {"black stripes shut it, even when asked open", Cover::Stripes, true, false, true, false, false,
         Entry::StateHeld},
        {"the diary shuts and disables it and sends the held item home", Cover::Diary, true, false, false, false, true,
         Entry::StateReturning},
        {"a hint arrow shuts it", Cover::Arrow, true, false, true, false, true, Entry::StateHeld},
        {"the map disables it and sends the held item home", Cover::Map, false, false, false, true, true,
         Entry::StateReturning},
        {"a hidden interface hides it", Cover::HideUi, false, false, true, true, false, Entry::StateHeld},
        {"a locked scene disables it: the bar puts the held item away", Cover::LockScene, false, false, false, true,
         true, Entry::StateInSlot},
        {"the give-item pop-up disables it", Cover::PopUp, false, false, false, false, true, Entry::StateInSlot},
    };
    // Every case runs without and then with the key held. A held key turns autoHide off whatever
    // the cover.
    for (const bool holding : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (holding ? ", an item held" : ""));
            NewGame();
            StartYard();
            TheGame::Inventory& bar = Bar();
            // A new record's bar is locked open.
            static_cast<Halvorn::GUICheckBox*>(bar.lockToggle)->checked = false;
            // Held over nothing, so the frame itself does not use or drop it.
            Entry* key = holding ? &Hold("key", kOverNothing) : nullptr;
            // slideOpen is reset before the frame, so only the frame's own decision opens the bar.
            bar.slideOpen = false;
            switch (c.cover) {
                case Cover::None:
                    break;
                case Cover::Stripes:
                    LevelVariables().SetVariable("_show_black_stripes", "1");
                    break;
                case Cover::Diary:
                    m_hud->GetDiary()->Open();
                    break;
                case Cover::Arrow:
                    m_hud->GetHintArrows()->ShowArrow("arrow_left", {100.0f, 100.0f});
                    break;
                case Cover::Map:
                    m_hud->GetMap()->Open();
                    break;
                case Cover::HideUi:
                    LevelVariables().SetVariable("_hide_ui", "1");
                    break;
                case Cover::LockScene:
                    LevelVariables().SetVariable("_lock_scene", "1");
                    break;
                case Cover::PopUp:
                    bar.popUp->open = true;
                    break;
            }
            if (c.openRequest) LevelVariables().SetVariable("_open_inventory", "1");
            PlayFrame();

            EXPECT_EQ(bar.slideOpen, c.slideOpen);
            EXPECT_EQ(bar.panelEnabled, c.enabled);
            // autoHide is the case's value only when nothing is held.
            EXPECT_EQ(bar.autoHide, c.autoHide && !holding) << "a held item keeps the bar where it is";
            EXPECT_EQ(bar.showRequest, c.showRequest);
            // The key's state is checked only in the holding pass.
            if (key) {
                EXPECT_EQ(key->state, c.heldState);
            }
        }
    }
}

// In a hidden-object scene the black stripes leave slideOpen as set. The bar is not in adventure
// mode, autoHide is off, and the held key is sent returning.
TEST_F(GameLogicItems, AHiddenObjectSceneLeavesTheSlideAloneAndSendsAHeldItemHome) {
    MakeLoadedGameLogic(kHoPlace);
    TheGame::Inventory& bar = Bar();
    static_cast<Halvorn::GUICheckBox*>(bar.lockToggle)->checked = false;
    Entry& key = Hold("key", kOverNothing);
    bar.slideOpen = true;
    LevelVariables().SetVariable("_show_black_stripes", "1");
    PlayFrame();
    EXPECT_TRUE(bar.slideOpen) << "the hidden-object list decides";
    EXPECT_FALSE(bar.adventure);
    EXPECT_FALSE(bar.autoHide);
    EXPECT_EQ(key.state, Entry::StateReturning);
}

// With custom cursors on, the gears show only while the held key is over a zone, even one that
// would refuse it. With them off, gearsWanted keeps the true set before the frame.
TEST_F(GameLogicItems, GearsShowWhileTheHeldItemIsOverAZoneWithCustomCursors) {
    struct Case {
        const char* what;
        bool customCursors;
        Halvorn::Vector2 at;
        bool gears;
    };
    const Case cases[] = {
        {"over a zone: the chest is shut, yet it takes keys", true, kOverChest, true},
        {"over nothing", true, kOverNothing, false},
        {"without custom cursors the gears are left as they were", false, kOverChest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame();
        StartYard();
        *m_cursor->customCursorsOption = c.customCursors;
        Hold("key", c.at);
        // gearsWanted is set true before the frame, so a case that leaves the gears alone still
        // reads true.
        Bar().gearsWanted = true;
        PlayFrame();
        EXPECT_EQ(Bar().gearsWanted, c.gears);
        // "_custom_cursor_state" mirrors the option as "1" or "0".
        EXPECT_EQ(LevelValue("_custom_cursor_state"), c.customCursors ? "1" : "0");
    }
}

}  // namespace
}  // namespace GameLogicTest
