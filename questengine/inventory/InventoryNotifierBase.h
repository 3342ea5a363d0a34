// How an inventory entry tells the game's panel that an item has landed in its slot.
#pragma once

namespace QuestEngine {

class InventoryItemStateManager;

class InventoryNotifierBase {
public:
    virtual ~InventoryNotifierBase() = default;
    // A flight of the entry's item has reached the entry's slot.
    virtual void Notify(InventoryItemStateManager& entry) { (void)entry; }
};

}  // namespace QuestEngine
