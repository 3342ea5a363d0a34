// Hears that an item has landed in its slot and lets the slot flash.
#pragma once

#include "questengine/inventory/InventoryNotifierBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace TheGame {

class Inventory;

class InventoryNotifier : public QuestEngine::InventoryNotifierBase {
public:
    InventoryNotifier(Inventory& panel, GameTools::SoundLibrary* sounds) : inventory(&panel), soundLibrary(sounds) {}

    // The slot that holds the entry plays its flash from the first frame.
    void Notify(QuestEngine::InventoryItemStateManager& entry) override;

    Inventory* inventory = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
};

}  // namespace TheGame
