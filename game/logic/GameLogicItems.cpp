// Inventory items in hand: picking up, using on drop zones, giving and the bar.
#include <cctype>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/GUIGameCursor.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/InventorySlot.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/comments/CommentManager.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "questengine/zones/DropZone.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

using Entry = QuestEngine::InventoryItemStateManager;
using Vars = GameLogicVariableManager;
using Halvorn::ToWide;

// Manages the item the player holds from the inventory bar. OnAdventureClick either picks up a
// layer's item or, while an item is held, hands the click to UseHeldItem. UseHeldItem tries the
// item on drop zones and sets m_clickOutcome and m_useResult. UpdateDropAndBar then reads that
// outcome to drop the item or return it to its slot, and it sets the bar's slide, lock and
// visibility flags. UpdateGivingItems acts on script commands that add or remove items and clears
// each command once handled. Drop zones are always searched from last to first.
constexpr const char* kMisuseComments = "gameplay/comments/item_misuse/";
constexpr const char* kDefaultMisuseComments = "gameplay/comments/item_misuse/default";
constexpr const char* kGiveItemSound = "sounds/show_give_item_pop_up";
// While this variable is non-empty, the next item given by a script flies in from the scene
// instead of showing the pop-up. The variable is cleared after that one item.
constexpr const char* kNoPopUpVariable = "_collect_not_show_popup";

// An item is held while a slot is picked and the bar is not locked.
Entry* HeldEntry(const Inventory& bar) { return bar.CanInteract() ? bar.heldSlot->entry : nullptr; }

// Calls a script function only when the player's scripts define it; a null player is ignored.
void CallIfDefined(SceneTools::ScenePlayer* player, const std::string& function) {
    if (!player) return;
    SceneTools::SceneScriptManager& scripts = player->GetScripts();
    if (scripts.HasFunction(function)) scripts.CallFunction(function);
}

// A number token keeps letters, digits, signs and dots together, so "1e-3" stays one token, while
// spaces, commas and other characters split tokens.
bool IsNumberTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

// Scripts write the point as two numbers with "." for the decimals; anything else (one number,
// three, or a decimal comma that splits them into four) reads as the origin rather than as a
// half-read point.
Halvorn::Vector2 ReadCollectPosition(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    // The appended space flushes the last token.
    for (const char c : text + ' ') {
        if (IsNumberTokenChar(c)) {
            token += c;
        } else if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    // For example, "12.5 40" and "12.5, 40" both give (12.5, 40). "12,5 40" gives three tokens,
    // and "abc 3" fails to parse; both read as the origin.
    Halvorn::Vector2 point;
    if (tokens.size() != 2 || !Halvorn::ParseWholeFloat(tokens[0], point.x) ||
        !Halvorn::ParseWholeFloat(tokens[1], point.y))
        return {};
    return point;
}

}  // namespace

// An item-use event goes to the location player, to every regular subscreen and to each inventory
// subscreen's player. Location and inventory-subscreen players are called only when they define
// the function.
void GameLogic::FireUseEvent(const std::string& eventName) {
    CallIfDefined(m_locationPlayer, eventName);
    if (m_subscreens) m_subscreens->FireEventOnAll(eventName);
    if (m_inventorySubscreens)
        for (const auto& subscreen : m_inventorySubscreens->GetSubscreens())
            CallIfDefined(subscreen->player, eventName);
}

// Drives the gear cursor each frame. overZone is true only when an item is held over a drop zone
// that accepts at least one item. Zones are scanned from the top down, and the scan stops at the
// first hit. Nothing is checked in a hidden-object scene that is still being searched.
void GameLogic::UpdateHeldItemOverDropZone() {
    Inventory& bar = *m_services.hud->GetInventory();
    const Entry* held = HeldEntry(bar);
    bool overZone = false;
    if ((!m_hoScene || m_hiddenObjectsDone) && held && !m_hoverAlwaysAllowClicks && m_currentPlayer) {
        for (auto zone = m_dropZones.rbegin(); zone != m_dropZones.rend() && !overZone; ++zone)
            overZone = !(*zone)->acceptedItems.empty() && (*zone)->IsItemOver(*held->item, *m_currentPlayer);
    }
    const GUIGameCursor* cursor = m_services.cursor;
    // A set customCursorsOption overrides the cursor's own customCursors flag.
    const bool customCursors =
        cursor && (cursor->customCursorsOption ? *cursor->customCursorsOption : cursor->customCursors);
    m_gameVariables->SetValue(Vars::kCustomCursorState, customCursors ? "1" : "0");
    // gearsWanted is written only while custom cursors are on; otherwise it keeps its last value.
    if (customCursors) bar.gearsWanted = overZone;
}

// A click while an item is held is always a use attempt. Otherwise the outcome is reset to
// kNoItemHeld before the clicked layer is read.
void GameLogic::OnAdventureClick(SceneTools::SceneLayer* target) {
    Inventory& bar = *m_services.hud->GetInventory();
    if (HeldEntry(bar)) {
        UseHeldItem();
        return;
    }
    m_clickOutcome = kNoItemHeld;
    if (!target) return;

    GameTools::XMLNode<char>& element = *target->GetElement();
    std::string pickUp;
    if (element.HasAttribute("inventory_item")) {
        GameTools::ReadStringAttribute(element, "inventory_item", pickUp);
        if (!bar.FindItemNode(pickUp))
            Halvorn::LogFatal(L"Layer '" + ToWide(target->GetFullPath()) + L"': Inventory item '" + ToWide(pickUp) +
                              L"' does not exist!");
    }
    // A layer named after an inventory item picks up that item, even over its inventory_item
    // attribute. A layer "key" with inventory_item="coin" picks up "key".
    if (bar.FindItemNode(target->GetName())) pickUp = target->GetName();

    std::string comment;
    GameTools::ReadStringAttribute(element, "comment", comment);
    // The comment text is looked up under kSceneComments, then the place, "/" and the attribute
    // value.
    if (!comment.empty()) ShowSkippableComment(m_services.texts->GetText(kSceneComments + m_place + "/" + comment));
    std::string subscreen;
    GameTools::ReadStringAttribute(element, "subscreen", subscreen);
    // The subscreen is only queued here; UpdateOpenCloseSubscreens opens it later.
    if (!subscreen.empty()) m_pendingSubscreen = subscreen;

    // The comment and the subscreen still take effect when the layer gives no item.
    if (pickUp.empty()) return;
    bar.AddItemAt(pickUp);
    bar.ShowGiveItemPopUp();
    // The layer is made invisible, hidden and disabled so that it cannot be clicked again. Its
    // collection is recorded by full path and scene name.
    if (GameTools::Sprite2D* sprite = target->GetSprite()) sprite->SetAlpha(0.0f);
    ShowWindow(target->GetWindow(), false);
    target->SetEnabled(false);
    ClearRapidClickHistory();
    MarkLayerCollected(target->GetFullPath(), m_currentSceneName);
    if (m_hintSystem) m_hintSystem->OnInventoryItemCollected(pickUp);
}

void GameLogic::UseHeldItem() {
    if (m_hoverAlwaysAllowClicks) return;
    Inventory& bar = *m_services.hud->GetInventory();
    // The loop ends at the first zone that accepts the item, or at the first misuse that has its
    // own text. Zones the item is not over are skipped.
    Entry& held = *HeldEntry(bar);
    QuestEngine::InventoryItemInfo& info = *held.info;
    const std::string& item = info.name;
    const QuestEngine::CommentManager& comments = *m_services.hud->GetComments();
    bool used = false;
    bool misused = false;
    std::wstring misuseText;
    // The zone drawn last lies on top: it gets the first chance.
    for (auto it = m_dropZones.rbegin(); it != m_dropZones.rend() && !used && misuseText.empty(); ++it) {
        const QuestEngine::DropZone& zone = **it;
        if (!m_currentPlayer || !zone.IsItemOver(*held.item, *m_currentPlayer)) continue;
        // A use needs the zone to accept the item and the item's condition for that zone to hold.
        // Either failure on a zone under the item counts as misuse.
        if (zone.AcceptsItem(item) && info.CheckDropZoneCondition(*m_variables, zone.path)) {
            SetVariable("_use-" + item + "-" + zone.path, "check_0");
            const std::string& sound =
                info.GetDropZoneSound(zone.path).empty() ? info.sound : info.GetDropZoneSound(zone.path);
            if (!sound.empty() && m_services.sounds) m_services.sounds->PlaySound(sound, false, kSoundParameter);
            m_useResult = info.MarkDropZoneUsed(zone.path);
            m_clickOutcome = kItemUsed;
            m_itemUsed = used = true;
            std::string event = "ON_USE_" + item + "_ON_" + zone.path;
            // Slashes in the zone path become "___": "ON_USE_key_ON_room/door" becomes
            // "ON_USE_key_ON_room___door".
            Halvorn::ReplaceAll(event, "/", "___");
            FireUseEvent(event);
            if (m_hintSystem) m_hintSystem->OnInventoryItemApplied(item, zone.path);
        } else {
            const std::string key = kMisuseComments + item + "/" + zone.path;
            // A misuse without its own text lets the loop try the zones below. A later acceptance
            // still counts as a use, and the misuse text is then not shown.
            if (comments.HasRandomTexts(key)) misuseText = comments.GetRandomText(key);
            misused = true;
            m_clickOutcome = kNothingUsed;
        }
    }
    if (!used && misused) {
        // If no zone-specific text was found, a random default text is used. An error is logged
        // only when neither exists.
        if (misuseText.empty() && comments.HasRandomTexts(kDefaultMisuseComments))
            misuseText = comments.GetRandomText(kDefaultMisuseComments);
        if (misuseText.empty())
            Halvorn::LogError(L"Can't find random texts at '" + ToWide(kDefaultMisuseComments) + L"'!");
        else
            ShowSkippableComment(misuseText);
    }
    // A click that misses every zone over open scene sends the item back. A miss over the bar, or
    // one with m_hoverDoNotDiscardItem set, leaves m_clickOutcome unchanged here.
    if (!used && !IsCursorOverBar() && !m_hoverDoNotDiscardItem) m_clickOutcome = kNothingUsed;
}

void GameLogic::UpdateDropAndBar() {
    HUDManager& hud = *m_services.hud;
    Inventory& bar = *hud.GetInventory();
    const bool dialogActive = IsDialogActive();
    const bool diaryOpen = m_diaryOpen;
    const bool mapOpen = m_mapOpen;
    const bool stripes = !GetCommand(Vars::kShowBlackStripes).empty();
    const bool openRequested = !GetCommand(Vars::kOpenInventory).empty();
    const std::string& dropAfterUse = GetCommand(Vars::kDropItemAfterUse);

    // Applies the click outcome to the held item. A right mouse press returns the item from where
    // it is now. A used item is dropped; the first argument is true when no drop-after-use command
    // is set. An unused item goes back to its slot. With no press, a drop command returns the item
    // and is consumed.
    if (Entry* held = HeldEntry(bar); held && !m_paused) {
        const Halvorn::Controls* controls = Halvorn::Controls::Instance();
        if (controls && controls->IsKeyPressed(Halvorn::Key::Mouse2)) {
            bar.ReturnHeldItemFrom(held->item->GetPosition());
        } else if (m_clickOutcome == kItemUsed) {
            bar.DropHeldItem(dropAfterUse.empty(), bar.GetSlotPosition(*held), m_useResult);
        } else if (m_clickOutcome == kNothingUsed) {
            bar.ReturnHeldItem();
        } else if (m_clickOutcome == kNoPress && !GetCommand(Vars::kDropItem).empty()) {
            bar.ReturnHeldItemFrom(held->item->GetPosition());
            m_gameVariables->SetValue(Vars::kDropItem, "");
        }
    }
    // Cleared every frame, so a drop-after-use command only affects a use made in the same frame.
    m_gameVariables->SetValue(Vars::kDropItemAfterUse, "");

    // A HO scene still being searched keeps the bar as the hidden-object list left it.
    const bool slideLeftAlone = m_hoScene && !m_hiddenObjectsDone;
    if (!slideLeftAlone) {
        // bar.adventure is read before it is updated below, so this test sees the previous frame's
        // value.
        if (dialogActive || stripes || diaryOpen || hud.GetHintArrows()->IsShowing() || !bar.adventure)
            SetBarSlide(false, Inventory::kSlideDelay);
        else if (openRequested)
            SetBarSlide(true, Inventory::kSlideDelay);
    }
    const bool popUpShown = IsGiveItemPopUpShown();
    // The bar cannot be used while the scene is locked, the diary or map is open, or the give-item
    // pop-up is shown.
    bar.panelEnabled = GetCommand(Vars::kLockScene).empty() && !diaryOpen && !mapOpen && !popUpShown;
    bar.autoHide =
        !slideLeftAlone && !dialogActive && !stripes && !diaryOpen && !HeldEntry(bar) && !popUpShown && !openRequested;
    bar.popUp->SetEnabled(!m_paused && !diaryOpen);
    m_miniGameSkippable = m_currentMiniGame && m_currentMiniGame->IsSkippable();
    bar.adventure = !m_hoScene;
    bar.showRequest = !m_miniGameSkippable && GetCommand(Vars::kHideUi).empty() && !dialogActive && !stripes;
    bar.Update(m_paused || diaryOpen);
    // Pausing, a hidden-object scene, the diary or the map sends any held item back to its slot.
    if (m_paused || !bar.adventure || diaryOpen || mapOpen)
        if (Entry* held = HeldEntry(bar)) held->StartReturn(bar.GetSlotPosition(*held), bar.cursorWindow);
}

// The timer restarts at zero, so the delay counts from this call.
void GameLogic::SetBarSlide(bool open, float delay) {
    Inventory& bar = *m_services.hud->GetInventory();
    bar.slideOpen = open;
    bar.slideTimer = 0.0f;
    bar.slideDelay = delay;
}

// A script-given item is checked against the bar, and a missing item is fatal. It then either
// flies in from the parsed position or is added behind the give-item pop-up with its sound.
void GameLogic::UpdateGivingItems() {
    Inventory& bar = *m_services.hud->GetInventory();
    const std::string item = GetCommand(Vars::kCollectItem);
    if (!item.empty()) {
        if (!bar.FindItemNode(item)) Halvorn::LogFatal(L"Cannot find item '" + ToWide(item) + L"'");
        const Halvorn::Vector2 from = ReadCollectPosition(GetCommand(Vars::kCollectPosition));
        if (!GetVariable(kNoPopUpVariable).empty()) {
            Entry& entry = *bar.AddItem(item)->entry;
            entry.StartFlyFromScene(item, from, bar.GetSlotPosition(entry), bar.cursorWindow);
            bar.arriving = true;
            SetVariable(kNoPopUpVariable, "");
        } else {
            bar.AddItemAt(item);
            bar.ShowGiveItemPopUp();
            if (m_services.sounds) m_services.sounds->PlaySound(kGiveItemSound, false, kSoundParameter);
        }
        // The collection is recorded under the item's name and the place, not under a layer path
        // as picked-up layers are.
        MarkLayerCollected(item, m_place);
        if (m_hintSystem) m_hintSystem->OnInventoryItemCollected(item);
        m_gameVariables->SetValue(Vars::kCollectPosition, "");
        m_gameVariables->SetValue(Vars::kCollectItem, "");
    }

    const std::string removed = GetCommand(Vars::kRemoveItem);
    if (!removed.empty()) {
        // An unknown item name is ignored, but the remove command is cleared either way.
        if (bar.FindItemNode(removed)) bar.RemoveItem(removed);
        m_gameVariables->SetValue(Vars::kRemoveItem, "");
    }
}

}  // namespace TheGame
