// The small window that shows an item the story gives the player, with a line naming it, before
// the item flies into its slot. It has no scene of its own: it works on layers of the inventory
// scene, whose scripts show and hide it, and the inventory panel owns it.
#pragma once

#include <string>

#include "engine/core/math/Vector2.h"
#include "questengine/inventory/GiveItemPopUpWindowBase.h"

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneLayer;
}  // namespace SceneTools

namespace TheGame {

class GiveItemPopUpWindow : public QuestEngine::GiveItemPopUpWindowBase {
public:
    static constexpr const char* kPopUpLayer = "give_item_pop_up";
    static constexpr const char* kLabelLayer = "give_item_pop_up/window/background/you_got_label";
    static constexpr const char* kItemPlaceLayer = "give_item_pop_up/window/background/item_place";
    // The scene's scripts (or `RequestClose`) fill it to let the item go.
    static constexpr const char* kCloseVariable = "_is_give_item_popup_window_close";
    static constexpr const char* kOpenFunction = "ON_OPEN_GIVE_ITEM_POPUP";
    static constexpr const char* kCloseFunction = "ON_CLOSE_GIVE_ITEM_POPUP";
    static constexpr const char* kTextId = "gameplay/ui/give_item_window/you_got_a";
    static constexpr const wchar_t* kItemNamePlaceholder = L"%ITEM_NAME%";
    static constexpr std::int32_t kItemDepthLayer = 10;

    // The three layers must be in the scene (a fatal report names a missing one); the pop-up's
    // sprite starts transparent.
    GiveItemPopUpWindow(SceneTools::ScenePlayer& inventoryScene, const GUITools::GUITextTool& textTable);
    ~GiveItemPopUpWindow() override;
    GiveItemPopUpWindow(const GiveItemPopUpWindow&) = delete;
    GiveItemPopUpWindow& operator=(const GiveItemPopUpWindow&) = delete;

    void Update() override {}
    // Stores the flag and calls the scene's "ON_OPEN_GIVE_ITEM_POPUP" or "ON_CLOSE_GIVE_ITEM_POPUP".
    void SetOpen(bool isOpen) override;
    void SetEnabled(bool enabled) override;
    bool IsCursorOver() const override;
    Halvorn::Vector2 GetPopUpPosition() const override;
    Halvorn::Vector2 GetItemPlaceCentre() const override { return itemPlaceCentre; }
    Halvorn::GUIWindow* GetItemPlaceWindow() const override;
    void ShowItemModel(QuestEngine::InventoryItem* model) override;
    bool IsReleasing() const override { return closeRequest && !closeRequest->empty(); }
    // The label names the item, whatever case the text writes its placeholder in.
    void SetItem(const QuestEngine::InventoryItemInfo* itemInfo) override;
    void RequestClose();

    const GUITools::GUITextTool* texts = nullptr;
    SceneTools::ScenePlayer* scene = nullptr;
    Halvorn::GUITextLabel* label = nullptr;
    SceneTools::SceneLayer* popUpLayer = nullptr;
    SceneTools::SceneLayer* itemPlace = nullptr;
    bool open = false;
    Halvorn::Vector2 itemPlaceCentre;
    // The bound value of "_is_give_item_popup_window_close" in the scene's variables.
    std::string* closeRequest = nullptr;
};

}  // namespace TheGame
