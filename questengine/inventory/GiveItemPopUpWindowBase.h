// The window in which the game shows an item it gives the player before the item flies into its
// slot. The quest engine asks it where the item is shown, hands it the item's model and waits for
// it to let the item go.
#pragma once

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
}

namespace QuestEngine {

class InventoryItem;
class InventoryItemInfo;

class GiveItemPopUpWindowBase {
public:
    virtual ~GiveItemPopUpWindowBase() = default;

    virtual void Update() = 0;
    virtual void SetOpen(bool open) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsCursorOver() const = 0;
    // The pop-up's own point; the item is shown at this plus the item place's centre.
    virtual Halvorn::Vector2 GetPopUpPosition() const = 0;
    virtual Halvorn::Vector2 GetItemPlaceCentre() const = 0;
    virtual Halvorn::GUIWindow* GetItemPlaceWindow() const = 0;
    // The pop-up shows this model (not owned) until the item is released.
    virtual void ShowItemModel(InventoryItem* model) = 0;
    // True once the pop-up lets the item go to its slot.
    virtual bool IsReleasing() const = 0;

    // The item the pop-up presents (not owned).
    virtual void SetItem(const InventoryItemInfo* itemInfo) { item = itemInfo; }

    const InventoryItemInfo* item = nullptr;
};

}  // namespace QuestEngine
