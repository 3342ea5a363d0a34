// One slot of the game's inventory bar: the base slot's window and entry, with a flash that plays
// when an item lands in it, and the item's name on an unrolling plate while the cursor rests on it.
#pragma once

#include <memory>

#include "questengine/inventory/InventoryBase.h"

namespace Halvorn {
class GUITextLabel;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

class InventorySlot : public QuestEngine::InventorySlotBase {
public:
    static constexpr const char* kFlashShader = "gameplay/ui/inventory/slot_flash";
    static constexpr const char* kPlateName = "map/scroll";
    static constexpr const char* kNameFont = "inventory_item_name";
    static constexpr float kFlashFramesPerSecond = 15.0f;
    static constexpr float kPlateFramesPerSecond = 100.0f;
    // The label's centre lies this far above the slot's middle; the plate this far below the label.
    static constexpr float kLabelRise = 110.0f;
    static constexpr float kPlateDrop = 22.0f;

    // A slot of `size` under the scroll window; "map/scroll" must be in the game data (model and
    // shader), else a fatal report.
    InventorySlot(const Halvorn::Vector2& size, Halvorn::GUIWindow* parent, GameTools::DataKeeper& gameData);
    ~InventorySlot() override;

    // The entry's frame, then the name plate and label (shown while the entry sits in its slot
    // under the cursor and `paused` is clear) and the flash (shown while it plays). The argument
    // is not used.
    void Update(float frameSeconds) override;
    // The label takes the entry's name; the entry's icon moves into the slot window.
    void SetEntry(QuestEngine::InventoryItemStateManager* slotEntry) override;

    // The flash from its first frame.
    void PlayFlash();
    bool IsFlashPlaying() const;

    std::unique_ptr<GameTools::Sprite2D> flash;
    std::unique_ptr<GameTools::Sprite2D> namePlate;
    Halvorn::GUITextLabel* nameLabel = nullptr;  // listed by the GUI manager, destroyed by the slot
    // Where the slot window is headed along the bar.
    float targetX = 0.0f;
    // Set by the panel before each update.
    bool paused = false;

private:
    void FitLabel();
};

}  // namespace TheGame
