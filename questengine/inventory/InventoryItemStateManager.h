// One entry of the inventory: the item's description, its icon in the slot, its model while the
// player handles it, the flights that bring its pieces in, and the state machine that moves the
// model between the slot, the cursor and the places where the item is used.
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
class DataKeeper;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class GiveItemPopUpWindowBase;
class InventoryItem;
class InventoryItemIcon;
class InventoryItemInfo;
class InventoryNotifierBase;
class InventoryItemStateManager;
class ItemFlyController;

// What a flight holds of its entry: the entry lives at least as long as its flights, and the cell
// is the one way a flight reaches it.
struct InventoryEntryCell {
    InventoryItemStateManager* entry = nullptr;
};

class InventoryItemStateManager {
public:
    enum State : std::uint32_t {
        StateNew = 0,
        StateInSlot = 1,
        StateHeld = 2,
        StatePicking = 3,
        StatePickingAt = 4,
        StateUsedUp = 5,
        StateApplied = 6,
        StateReturning = 7,
        StateGone = 9
    };
    static constexpr float kHeldFadeSpeed = 10.0f;
    static constexpr float kSecondRangeFadeSpeed = 5.0f;

    // The description from the item's element, the icon (its count label from `labelNode`, when
    // given) and the model; then state 0.
    InventoryItemStateManager(InventoryNotifierBase* itemNotifier, GameTools::DataKeeper& dataKeeper,
                              GameTools::XMLNode<char>& itemNode, GameTools::XMLNode<char>* labelNode,
                              const GUITools::GUITextTool& texts, SceneTools::SceneVariableManager& gameVariables);
    // Deletes the running flights first, so that none outlives the entry.
    ~InventoryItemStateManager();
    InventoryItemStateManager(const InventoryItemStateManager&) = delete;
    InventoryItemStateManager& operator=(const InventoryItemStateManager&) = delete;

    // Enters a state of the table (0 to 7 and 9); any other is a fatal report.
    void SetState(std::uint32_t newState);
    // One more piece, up to the item's pieces; then the count label.
    void AddCount();
    // A flight of the item (or of its part `name`) from a scene point into the slot; state 0.
    void StartFlyFromScene(const std::string& name, const Halvorn::Vector2& start, const Halvorn::Vector2& slotPoint,
                           Halvorn::GUIWindow* parent);
    void StartFlyFromPopUp(GiveItemPopUpWindowBase* popUp, const Halvorn::Vector2& slotPoint,
                           Halvorn::GUIWindow* parent);
    // The model moves from where it is back to the slot (state 7), or to where it is used and then
    // fades out there (state 6).
    void StartReturn(const Halvorn::Vector2& slotPoint, Halvorn::GUIWindow* parent);
    void StartApply(const Halvorn::Vector2& target, Halvorn::GUIWindow* parent);
    // The pick-up (state 3). With animation it waits, after its first range, until `pending` (a
    // scene variable's value, not owned) is no longer empty, and empties it.
    void SetPicked(std::string* pending, Halvorn::GUIWindow* parent, bool animated);
    // The pick-up, then a move from where the model is to `target` and back into the slot (state 4).
    void StartPickAt(bool animated, std::string* pending, const Halvorn::Vector2& target, Halvorn::GUIWindow* parent);
    // Once a frame: the state's step, the model, the icon's fade and the flights.
    void Update();

    bool HasFlights() const { return !flights.empty(); }

    std::unique_ptr<InventoryItemInfo> info;
    std::unique_ptr<InventoryItemIcon> icon;
    std::vector<std::unique_ptr<ItemFlyController>> flights;  // in start order
    std::unique_ptr<InventoryEntryCell> cell;
    InventoryNotifierBase* notifier = nullptr;
    std::unique_ptr<InventoryItem> item;
    std::uint32_t count = 0;
    std::uint32_t state = StateNew;
    Halvorn::Vector2 currentPoint;
    Halvorn::Vector2 middlePoint;
    Halvorn::Vector2 targetPoint;
    std::uint32_t returnPhase = 0;
    std::uint32_t pickPhase = 0;
    std::uint32_t animationPhase = 0;
    bool withAnimation = false;
    std::string* pendingText = nullptr;
    Halvorn::GUIWindow* parentWindow = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;

private:
    // The pick-up's phases; true once they are through.
    bool StepPickUp();
    void StepFlights();
    void MoveModel();
};

}  // namespace QuestEngine
