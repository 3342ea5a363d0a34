/*
 * Builds and keeps the slot picture of one item. A container window from the GUI manager holds the
 * icon sprite, the "+" markers hang on the icon sprite as its children, and an optional count
 * label sits in the container. The constructor makes everything at alpha 0, and UpdateFade then
 * moves the container's alpha each frame towards `show`. UpdateCountLabel and RefreshIcon drop the
 * icon sprite, build a new one for the current count and move the markers onto it.
 */
#include "questengine/inventory/InventoryItemIcon.h"

#include <string>

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "scenetools/animations/SceneTextLabelSubAnimation.h"

namespace QuestEngine {

using Halvorn::Vector2;

namespace {

constexpr std::int32_t kLabelDepthLayer = 10;
const Vector2 kIconArea{InventoryItemIcon::kIconSize, InventoryItemIcon::kIconSize};

// Every sprite made here, icon or marker, starts at the origin with the 64 x 64 icon area.
std::unique_ptr<GameTools::Sprite2D> SquareSprite(GameTools::DataKeeper& keeper, const std::string& shaderName) {
    return std::make_unique<GameTools::Sprite2D>(keeper.GetShader(shaderName), Vector2{}, kIconArea, Vector2{1, 1});
}

}  // namespace

InventoryItemIcon::InventoryItemIcon(const InventoryItemInfo& itemInfo, GameTools::DataKeeper& dataKeeper,
                                     GameTools::XMLNode<char>* labelNode)
    : info(&itemInfo), keeper(&dataKeeper) {
    container = Halvorn::GUIManager::Instance()->CreateContainerWindow(nullptr);
    container->SetAlpha(0.0f);
    // Only interactive items get markers. Both are made, and plusOn is hidden so that plusOff is
    // the one seen at first.
    if (info->interactive) {
        plusOn = SquareSprite(*keeper, "inventory/items/plus_on");
        plusOff = SquareSprite(*keeper, "inventory/items/plus_off");
        plusOn->window->visible = false;
        plusOn->window->UpdateVisible();
    }
    // Built after the markers because BuildIcon moves them onto the icon sprite.
    BuildIcon(info->shader);
    if (labelNode && info->pieces > 1) {
        countLabel = std::make_unique<GameTools::Sprite2D>(labelNode, *keeper);
        countLabel->AttachToWindow(container);
        countLabel->window->SetDepthLayer(kLabelDepthLayer);
        SceneTools::SceneTextLabelSubAnimation::ReadSettings(countLabel.get(), *labelNode);
        // Null when the label's window is not a text label; UpdateCountLabel then only switches
        // its visibility.
        label = dynamic_cast<Halvorn::GUITextLabel*>(countLabel->window);
    }
}

InventoryItemIcon::~InventoryItemIcon() {
    // The sprites leave the container before it goes.
    countLabel.reset();
    // The markers are children of the icon sprite, so they go before it.
    plusOn.reset();
    plusOff.reset();
    icon.reset();
    Halvorn::DestroyGUIWindow(container);
}

void InventoryItemIcon::BuildIcon(const std::string& shaderName) {
    icon.reset();
    icon = SquareSprite(*keeper, shaderName);
    if (icon->frame_clock) icon->frame_clock->speed = info->icon_animation_speed;
    icon->AttachToWindow(container);
    for (GameTools::Sprite2D* marker : {plusOn.get(), plusOff.get()}) {
        if (!marker) continue;
        marker->SetParent(icon.get());
        // Right-aligned on the icon and shifted by a quarter of its own height towards negative y:
        // a 16-unit marker on a 64-unit icon sits at (48, -4).
        marker->SetPosition({icon->window->size.x - marker->window->size.x, marker->window->size.y * -0.25f});
    }
}

void InventoryItemIcon::UpdateFade() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // A frame of 0.016 s gives a step of 0.16, so a full fade takes about 0.1 s; with no timer the
    // step is 0 and the alpha stays.
    const float step = (timers ? timers->frameTime : 0.0f) * kFadePerSecond;
    container->ChangeAlpha(show ? step : -step);
}

void InventoryItemIcon::UpdateCountLabel(const SceneTools::SceneVariableManager& variables, std::uint32_t count) {
    if (countLabel) {
        const bool several = info->pieces >= 2;
        // For 2 of 3 pieces the text reads "2/3".
        if (several && label) label->SetText(std::to_wstring(count) + L"/" + std::to_wstring(info->pieces));
        countLabel->window->visible = several;
        countLabel->window->UpdateVisible();
    }
    RefreshIcon(count, variables);
    // Re-attached to the parent it already has; a container under no window is left as it is.
    if (Halvorn::GUIWindow* slot = container->parent) container->SetParent(slot);
}

// The count comes first here but second in UpdateCountLabel.
void InventoryItemIcon::RefreshIcon(std::uint32_t count, const SceneTools::SceneVariableManager& variables) {
    BuildIcon(info->GetIconName(variables, count));
}

}  // namespace QuestEngine
