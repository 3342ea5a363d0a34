// The 64 x 64 picture of an inventory item in its slot: the icon for the number of pieces gathered,
// the "+" marker of an item the player can open or combine, and the "count/pieces" label of an item
// gathered from several pieces, all in one container window that fades in and out.
#pragma once

#include <cstdint>
#include <memory>

#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class InventoryItemInfo;

class InventoryItemIcon {
public:
    static constexpr float kIconSize = 64.0f;
    static constexpr float kFadePerSecond = 10.0f;

    // The container starts hidden (alpha 0) under no window. `labelNode` describes the count
    // label, which only an item of more than one piece gets.
    InventoryItemIcon(const InventoryItemInfo& info, GameTools::DataKeeper& keeper,
                      GameTools::XMLNode<char>* labelNode);
    virtual ~InventoryItemIcon();
    InventoryItemIcon(const InventoryItemIcon&) = delete;
    InventoryItemIcon& operator=(const InventoryItemIcon&) = delete;

    // Once a frame: the container's alpha towards `show` over the game timer's frame time.
    void UpdateFade();
    // The label reads "count/pieces" (hidden for an item of one piece), and the icon becomes the
    // one for the count.
    void UpdateCountLabel(const SceneTools::SceneVariableManager& variables, std::uint32_t count);
    void RefreshIcon(std::uint32_t count, const SceneTools::SceneVariableManager& variables);

    Halvorn::GUIWindow* container = nullptr;  // owned; listed by the GUI manager
    const InventoryItemInfo* info = nullptr;
    std::unique_ptr<GameTools::Sprite2D> icon;
    std::unique_ptr<GameTools::Sprite2D> plusOn;
    std::unique_ptr<GameTools::Sprite2D> plusOff;
    GameTools::DataKeeper* keeper = nullptr;
    std::unique_ptr<GameTools::Sprite2D> countLabel;
    Halvorn::GUITextLabel* label = nullptr;  // the count label's own window
    bool show = false;

private:
    // A new icon sprite of that shader in the container, carrying the "+" markers.
    void BuildIcon(const std::string& shaderName);
};

}  // namespace QuestEngine
