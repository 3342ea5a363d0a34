/*
 * Drives one inventory entry through its states. It owns the entry's info, slot icon and held 3-D
 * item, a cell pointing back at it, and the fly-in controllers still under way. SetState starts
 * the visible action of a state, and Update, once a frame, polls the item's animation, move and
 * fade to advance to the next state before updating the item, the icon's visibility and the
 * flights. The Start* methods and SetPicked store the parent window and points first, because
 * SetState and MoveModel read them. AddCount raises the count, and the label is redrawn again when
 * the last flight lands.
 */
#include "questengine/inventory/InventoryItemStateManager.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/ItemFlyController.h"

namespace QuestEngine {

using Halvorn::Vector2;

InventoryItemStateManager::InventoryItemStateManager(InventoryNotifierBase* itemNotifier,
                                                     GameTools::DataKeeper& dataKeeper,
                                                     GameTools::XMLNode<char>& itemNode,
                                                     GameTools::XMLNode<char>* labelNode,
                                                     const GUITools::GUITextTool& texts,
                                                     SceneTools::SceneVariableManager& gameVariables)
    : info(std::make_unique<InventoryItemInfo>(texts, itemNode)),
      cell(std::make_unique<InventoryEntryCell>()),
      notifier(itemNotifier),
      keeper(&dataKeeper),
      variables(&gameVariables) {
    // Lets holders of the cell find this entry; the destructor clears it.
    cell->entry = this;
    icon = std::make_unique<InventoryItemIcon>(*info, dataKeeper, labelNode);
    item = std::make_unique<InventoryItem>(*info, std::string(), dataKeeper);
    // Nothing is shown yet; Update moves on to StateInSlot once no flight is left.
    SetState(StateNew);
}

InventoryItemStateManager::~InventoryItemStateManager() {
    // The flights go first, while the cell still names this entry.
    flights.clear();
    cell->entry = nullptr;
}

void InventoryItemStateManager::SetState(std::uint32_t newState) {
    switch (newState) {
        case StateNew:
            break;
        case StateInSlot:
        case StateGone:
            item->Show(false);
            break;
        case StateHeld:
            item->FollowCursor(parentWindow, {0.0f, 0.0f});
            item->StartFade(true, kHeldFadeSpeed);
            break;
        case StatePicking:
        case StatePickingAt:
            // With animation the item plays range 1 while fading out and then waits in StepPickUp;
            // without it range 0 plays, and the item is held once that range ends.
            if (withAnimation) {
                item->PlayRange1();
                item->StartFade(false, kHeldFadeSpeed);
                animationPhase = 0;
            } else {
                item->PlayRange0();
            }
            // Only StatePickingAt restarts its two-step run; StatePicking leaves pickPhase alone.
            if (newState == StatePickingAt) pickPhase = 0;
            break;
        case StateUsedUp:
            item->PlayRange1();
            item->StartFade(false, kHeldFadeSpeed);
            break;
        case StateApplied:
            // Moves to the target, then Update fades the item out and puts it back in its slot.
            MoveModel();
            returnPhase = 1;
            break;
        case StateReturning:
            MoveModel();
            break;
        default:
            Halvorn::LogFatal(L"Unknown item state in manager!");
    }
    // Set after the switch, so the cases still see the old state.
    state = newState;
}

void InventoryItemStateManager::MoveModel() { item->StartMove(parentWindow, currentPoint, middlePoint, targetPoint); }

void InventoryItemStateManager::AddCount() {
    // With 3 pieces the count goes 0, 1, 2, 3 and stays at 3; a single item only goes from 0 to 1.
    if (info->pieces > 1)
        count = std::min(count + 1, info->pieces);
    else if (count == 0)
        count = 1;
    icon->UpdateCountLabel(*variables, count);
}

void InventoryItemStateManager::StartFlyFromScene(const std::string& name, const Vector2& start,
                                                  const Vector2& slotPoint, Halvorn::GUIWindow* parent) {
    parentWindow = parent;
    auto flight = std::make_unique<ItemFlyController>(name, cell.get(), *info, *keeper);
    flight->StartFromScene(slotPoint, start, parent);
    flights.push_back(std::move(flight));
    // Unlike a flight from a pop-up, this puts the entry back to StateNew so it waits for its
    // flights.
    SetState(StateNew);
}

void InventoryItemStateManager::StartFlyFromPopUp(GiveItemPopUpWindowBase* popUp, const Vector2& slotPoint,
                                                  Halvorn::GUIWindow* parent) {
    parentWindow = parent;
    auto flight = std::make_unique<ItemFlyController>(info->name, cell.get(), *info, *keeper);
    flight->StartFromPopUp(popUp, slotPoint, parent);
    flights.push_back(std::move(flight));
}

void InventoryItemStateManager::StartReturn(const Vector2& slotPoint, Halvorn::GUIWindow* parent) {
    parentWindow = parent;
    // The return starts from wherever the item now is.
    currentPoint = item->GetPosition();
    targetPoint = slotPoint;
    SetState(StateReturning);
}

void InventoryItemStateManager::StartApply(const Vector2& target, Halvorn::GUIWindow* parent) {
    parentWindow = parent;
    currentPoint = item->GetPosition();
    targetPoint = target;
    SetState(StateApplied);
}

void InventoryItemStateManager::SetPicked(std::string* pending, Halvorn::GUIWindow* parent, bool animated) {
    // Kept past the call: StepPickUp reads and clears this string in later frames, so it must stay
    // alive while picking.
    pendingText = pending;
    parentWindow = parent;
    withAnimation = animated;
    SetState(StatePicking);
}

void InventoryItemStateManager::StartPickAt(bool animated, std::string* pending, const Vector2& target,
                                            Halvorn::GUIWindow* parent) {
    withAnimation = animated;
    pendingText = pending;
    parentWindow = parent;
    currentPoint = item->GetPosition();
    targetPoint = target;
    SetState(StatePickingAt);
}

bool InventoryItemStateManager::StepPickUp() {
    const bool rangeEnded = item->animationState == InventoryItem::AnimationNone;
    // Without animation the pick-up ends with range 0.
    if (!withAnimation) return rangeEnded;
    if (animationPhase == 0) {
        if (rangeEnded) animationPhase = 1;
    } else if (animationPhase == 1) {
        // Waits here for text to appear; with no pending string at all, phase 1 never ends.
        if (pendingText && !pendingText->empty()) {
            item->StartFade(true, kSecondRangeFadeSpeed);
            item->PlayRange2();
            pendingText->clear();
            animationPhase = 2;
        }
    } else if (animationPhase == 2 && rangeEnded) {
        // Cleared so that the entry's next pick-up is unanimated unless the caller sets it again.
        withAnimation = false;
        return true;
    }
    return false;
}

void InventoryItemStateManager::Update() {
    // States advance on what the item did up to the last frame; the item's own Update comes after.
    switch (state) {
        case StateNew:
            if (flights.empty()) SetState(StateInSlot);
            break;
        case StatePicking:
            if (StepPickUp()) SetState(StateHeld);
            break;
        case StatePickingAt:
            // First the pick-up plays in place, then the item fades in and moves to the target,
            // and the entry is back in its slot when the move stops.
            if (pickPhase == 0) {
                if (StepPickUp()) {
                    item->StartFade(true, kHeldFadeSpeed);
                    MoveModel();
                    pickPhase = 1;
                }
            } else if (item->moveMode == InventoryItem::MoveStill) {
                SetState(StateInSlot);
            }
            break;
        case StateUsedUp:
            if (item->animationState == InventoryItem::AnimationNone) SetState(StateGone);
            break;
        case StateApplied:
            // Phase 1 waits for the move to stop and starts the fade out; phase 2 waits for the
            // fade to end.
            if (returnPhase == 1) {
                if (item->moveMode == InventoryItem::MoveStill) {
                    item->StartFade(false, kHeldFadeSpeed);
                    returnPhase = 2;
                }
            } else if (returnPhase == 2 && !item->fading) {
                SetState(StateInSlot);
            }
            break;
        case StateReturning:
            if (item->moveMode == InventoryItem::MoveStill) SetState(StateInSlot);
            break;
        default:
            break;
    }

    item->Update();
    // One item shows only in its slot, while a gathered item also shows while any piece is still
    // flying. A count of 0 never shows: with count 2, one flight in the air and StateNew, the icon
    // is shown.
    icon->show = (count == 1 && state == StateInSlot) || (count >= 2 && (!flights.empty() || state == StateInSlot));
    icon->UpdateFade();
    StepFlights();
}

void InventoryItemStateManager::StepFlights() {
    bool ended = false;
    // By index: a notifier may start a further flight of the entry while this one reports.
    for (std::size_t i = 0; i < flights.size(); ++i) {
        flights[i]->Update();
        ended = ended || flights[i]->done;
    }
    if (!ended) return;
    // Done flights are removed only after every flight has been stepped this frame.
    flights.erase(std::remove_if(flights.begin(), flights.end(), [](const auto& flight) { return flight->done; }),
                  flights.end());
    // A piece that lands while others are still on their way leaves the label and icon alone; the
    // last to land counts them all, also when several land in one frame.
    if (!flights.empty()) return;
    icon->UpdateCountLabel(*variables, count);
    // Interactive and icon_change items get their icon built for the count once more.
    if (info->interactive || info->icon_change) icon->RefreshIcon(count, *variables);
}

}  // namespace QuestEngine
