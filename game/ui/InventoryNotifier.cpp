/*
 * Flashes the inventory slot that holds a notified entry; an entry with no slot is ignored.
 */
#include "game/ui/InventoryNotifier.h"

#include "game/ui/Inventory.h"
#include "game/ui/InventorySlot.h"

namespace TheGame {

void InventoryNotifier::Notify(QuestEngine::InventoryItemStateManager& entry) {
    if (InventorySlot* slot = inventory->FindSlot(entry)) slot->PlayFlash();
}

}  // namespace TheGame
