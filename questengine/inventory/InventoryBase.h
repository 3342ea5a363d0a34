// What every inventory panel of the game shares: the window of its slots, the window that carries
// the held item over the scene, its slots in bar order, picking an item up onto the cursor and
// putting it back, and finding items in "inventory.xml". The game's panel derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class InventoryItemStateManager;

// One place of the bar: a window under the panel's slot window and the entry it shows (not owned).
class InventorySlotBase {
public:
    InventorySlotBase(const Halvorn::Vector2& position, const Halvorn::Vector2& size, Halvorn::GUIWindow* parent);
    virtual ~InventorySlotBase();
    InventorySlotBase(const InventorySlotBase&) = delete;
    InventorySlotBase& operator=(const InventorySlotBase&) = delete;

    // The entry's frame; the argument is not used.
    virtual void Update(float frameSeconds);
    virtual void SetEntry(InventoryItemStateManager* slotEntry);

    InventoryItemStateManager* entry = nullptr;
    Halvorn::GUIWindow* window = nullptr;  // listed by the GUI manager, destroyed by the slot
};

class InventoryBase {
public:
    // Scene scripts fill it when an item's use animation has completed.
    static constexpr const char* kApplyAnimationVariable = "_apply_animation_compete";
    static constexpr const char* kPickSound = "sounds/inventory/pick_item";
    static constexpr const char* kPutSound = "sounds/inventory/put_item";
    static constexpr float kSoundFadeTime = 0.2f;
    static constexpr std::int32_t kSlotDepthLayer = 1;
    static constexpr std::int32_t kCursorDepthLayer = 1000;

    // `description` is the root of "inventory.xml", owned by the caller; `sounds` may be null.
    InventoryBase(GameTools::XMLNode<char>* description, SceneTools::SceneVariableManager& gameVariables,
                  GameTools::SoundLibrary* sounds, Halvorn::GUIWindow* parent);
    virtual ~InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;

    virtual const std::string& GetModeName() const { return modeName; }
    // An item is held and the panel is not locked.
    virtual bool CanInteract() const;
    // The slot's item onto the cursor, held.
    virtual void PickItem(InventorySlotBase* slot);
    // The held item back into the slot.
    virtual void PutItem(InventorySlotBase* slot);
    // Slot i at (spacing times i, 0).
    virtual void LayOutSlots();

    InventorySlotBase* FindSlotByItemName(const std::string& name) const;
    // The item element of that name, or the one whose "parts" list the name; null when none.
    GameTools::XMLNode<char>* FindItemNode(const std::string& name) const;

    bool adventure = true;
    SceneTools::SceneVariableManager* variables = nullptr;
    // The bound value of "_apply_animation_compete", which entries empty once they go on.
    std::string* applyAnimationComplete = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
    Halvorn::GUIWindow* slotWindow = nullptr;    // listed by the GUI manager, destroyed by the panel
    Halvorn::GUIWindow* cursorWindow = nullptr;  // the same
    GameTools::XMLNode<char>* description = nullptr;
    float slotSpacing = 0.0f;
    std::vector<std::unique_ptr<InventorySlotBase>> slots;  // in bar order
    InventorySlotBase* heldSlot = nullptr;
    std::string modeName = "default";
    bool locked = false;

private:
    void Play(const char* sound);
};

}  // namespace QuestEngine
