/*
 * Holds the state shared by inventory panels: two container windows under the given parent, one
 * for the slots at depth layer 1 and one at layer 1000 that carries a picked item. Picking moves a
 * slot's entry under the cursor window and marks it held. Putting hides the item, returns it to
 * its slot state and clears the held slot, so the two calls pair up around a drag.
 */
#include "questengine/inventory/InventoryBase.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "gametools/sound/SoundLibrary.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace QuestEngine {

// Each slot makes its own window through the GUI manager and destroys it in its destructor.
InventorySlotBase::InventorySlotBase(const Halvorn::Vector2& position, const Halvorn::Vector2& size,
                                     Halvorn::GUIWindow* parent)
    : window(Halvorn::GUIManager::Instance()->CreateWindow(position, size, nullptr, nullptr, parent)) {}

InventorySlotBase::~InventorySlotBase() { Halvorn::DestroyGUIWindow(window); }

void InventorySlotBase::Update(float) {
    if (entry) entry->Update();
}

void InventorySlotBase::SetEntry(InventoryItemStateManager* slotEntry) { entry = slotEntry; }

InventoryBase::InventoryBase(GameTools::XMLNode<char>* inventoryDescription,
                             SceneTools::SceneVariableManager& gameVariables, GameTools::SoundLibrary* sounds,
                             Halvorn::GUIWindow* parent)
    : variables(&gameVariables), soundLibrary(sounds), description(inventoryDescription) {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    slotWindow = gui->CreateContainerWindow(parent);
    slotWindow->SetDepthLayer(kSlotDepthLayer);
    cursorWindow = gui->CreateContainerWindow(parent);
    cursorWindow->SetDepthLayer(kCursorDepthLayer);
    const std::string* bound = nullptr;
    variables->BindVariable(kApplyAnimationVariable, bound);
    // The set hands out read-only addresses, but the value is an ordinary string it owns, and the
    // entry that waited for it empties it in place as the scripts expect.
    applyAnimationComplete = const_cast<std::string*>(bound);
}

// The held pointer and the slots, and with them the slots' windows, go before the two container
// windows the panel created.
InventoryBase::~InventoryBase() {
    heldSlot = nullptr;
    slots.clear();
    Halvorn::DestroyGUIWindow(cursorWindow);
    Halvorn::DestroyGUIWindow(slotWindow);
}

bool InventoryBase::CanInteract() const { return heldSlot != nullptr && !locked; }

void InventoryBase::Play(const char* sound) {
    if (soundLibrary) soundLibrary->PlaySound(sound, false, kSoundFadeTime);
}

// A null or empty slot is ignored and leaves any held slot as it was.
void InventoryBase::PickItem(InventorySlotBase* slot) {
    if (!slot || !slot->entry) return;
    InventoryItemStateManager& entry = *slot->entry;
    entry.parentWindow = cursorWindow;
    entry.SetState(InventoryItemStateManager::StateHeld);
    Play(kPickSound);
    heldSlot = slot;
}

// Unlike picking, the sound plays and the held slot clears even for a null or empty slot.
void InventoryBase::PutItem(InventorySlotBase* slot) {
    if (slot && slot->entry) {
        slot->entry->item->Show(false);
        slot->entry->SetState(InventoryItemStateManager::StateInSlot);
    }
    Play(kPutSound);
    heldSlot = nullptr;
}

void InventoryBase::LayOutSlots() {
    // With a spacing of 80, slot 2 sits at (160, 0); an empty place keeps its index and leaves a
    // gap.
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) slots[i]->window->SetPosition({slotSpacing * static_cast<float>(i), 0.0f});
}

// Returns the first slot in bar order whose entry's item has that name.
InventorySlotBase* InventoryBase::FindSlotByItemName(const std::string& name) const {
    for (const auto& slot : slots)
        if (slot && slot->entry && slot->entry->info->name == name) return slot.get();
    return nullptr;
}

GameTools::XMLNode<char>* InventoryBase::FindItemNode(const std::string& name) const {
    if (!description) return nullptr;
    // Items are searched in document order, each by its own element name before its parts list, so
    // a part name returns the whole item's element.
    for (const auto& child : description->GetChildren()) {
        if (child->GetName() == name) return child.get();
        if (GameTools::XMLNode<char>* parts = child->GetChild("parts"))
            if (parts->GetChild(name)) return child.get();
    }
    return nullptr;
}

}  // namespace QuestEngine
