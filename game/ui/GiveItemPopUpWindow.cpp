/*
 * Fits the inventory scene's pop-up layers to the base pop-up interface. The constructor finds the
 * label, pop-up and item-place layers, records the item place's centre in absolute GUI coordinates
 * and binds the close variable. Opening and closing call scene script functions, and the item's
 * model is parented to the item-place window. The close variable is both the scripts' request and
 * the release signal that IsReleasing reads.
 */
#include "game/ui/GiveItemPopUpWindow.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

SceneTools::SceneLayer* RequiredLayer(const SceneTools::ScenePlayer& scene, const char* path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    // A layer without a window counts as missing, since every later use goes through that window.
    if (!layer || !layer->GetWindow())
        Halvorn::LogFatal(L"GiveItemPopUpWindow: Cannot find layer '" + Halvorn::ToWide(path) + L"'");
    return layer;
}

}  // namespace

GiveItemPopUpWindow::GiveItemPopUpWindow(SceneTools::ScenePlayer& inventoryScene,
                                         const GUITools::GUITextTool& textTable)
    : texts(&textTable), scene(&inventoryScene) {
    label = dynamic_cast<Halvorn::GUITextLabel*>(RequiredLayer(*scene, kLabelLayer)->GetWindow());
    if (!label) Halvorn::LogFatal(L"GiveItemPopUpWindow: Layer '" + Halvorn::ToWide(kLabelLayer) + L"' is no label");
    popUpLayer = RequiredLayer(*scene, kPopUpLayer);
    itemPlace = RequiredLayer(*scene, kItemPlaceLayer);
    // The pop-up layer need not have a sprite; without one, GetPopUpPosition returns a zero
    // vector.
    if (GameTools::Sprite2D* sprite = popUpLayer->GetSprite()) sprite->SetAlpha(0.0f);
    const Halvorn::GUIWindow& place = *itemPlace->GetWindow();
    const Vector2 corner = place.GetAbsolutePosition();
    // Worked once here: corner (100, 40) and size (80, 60) give (140, 70). Moving the layer later
    // does not update it.
    itemPlaceCentre = {corner.x + place.size.x * 0.5f, corner.y + place.size.y * 0.5f};
    const std::string* bound = nullptr;
    scene->GetVariables()->BindVariable(kCloseVariable, bound);
    // The set hands out read-only addresses of strings it owns; the pop-up empties the request
    // in place once it has let the item go.
    closeRequest = const_cast<std::string*>(bound);
}

GiveItemPopUpWindow::~GiveItemPopUpWindow() = default;

void GiveItemPopUpWindow::SetOpen(bool isOpen) {
    open = isOpen;
    // The scene's scripts do the actual showing and hiding of the layers.
    scene->GetScripts().CallFunction(open ? kOpenFunction : kCloseFunction);
}

void GiveItemPopUpWindow::SetEnabled(bool enabled) {
    Halvorn::GUIWindow* window = popUpLayer->GetWindow();
    // The flag is followed by UpdateEnabled, the same pairing this code uses with visible and
    // UpdateVisible elsewhere.
    window->enabled = enabled;
    window->UpdateEnabled();
}

bool GiveItemPopUpWindow::IsCursorOver() const { return popUpLayer->GetWindow()->hovered; }

Vector2 GiveItemPopUpWindow::GetPopUpPosition() const {
    const GameTools::Sprite2D* sprite = popUpLayer->GetSprite();
    return sprite ? *sprite->GetPosition() : Vector2{};
}

Halvorn::GUIWindow* GiveItemPopUpWindow::GetItemPlaceWindow() const {
    return itemPlace ? itemPlace->GetWindow() : nullptr;
}

void GiveItemPopUpWindow::ShowItemModel(QuestEngine::InventoryItem* model) {
    if (!model) return;
    Halvorn::GUIWindow* place = itemPlace->GetWindow();
    model->model->AttachToWindow(place);
    model->GetWindow()->SetDepthLayer(kItemDepthLayer);
    // Placing the model also keeps the point as its last position while it is a real one.
    model->SetPosition({place->size.x * 0.5f, place->size.y * 0.5f});
}

void GiveItemPopUpWindow::SetItem(const QuestEngine::InventoryItemInfo* itemInfo) {
    GiveItemPopUpWindowBase::SetItem(itemInfo);
    std::wstring text = texts->GetText(kTextId);
    // A null item replaces the placeholder with nothing. Example: "You got a %item_name%" with the
    // name "lamp" becomes "You got a lamp".
    Halvorn::ReplaceAllNoCase(kItemNamePlaceholder, text, itemInfo ? itemInfo->text : std::wstring());
    label->SetText(text);
}

// Any non-empty value releases the item, because IsReleasing checks only for emptiness.
void GiveItemPopUpWindow::RequestClose() { *closeRequest = "close"; }

}  // namespace TheGame
