/*
 * Builds one inventory slot's visible parts on top of the base slot's window: a flash sprite, a
 * name plate sprite and a centred text label. Each part is attached to that window at its own
 * depth layer and starts hidden. SetEntry puts the entry's name in the label, then sizes and
 * places the label and plate around it. Update shows or hides the three parts every frame and sets
 * the plate's frame from the label's width. PlayFlash restarts the flash, and the destructor
 * removes the parts before the base slot goes.
 */
#include "game/ui/InventorySlot.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

constexpr Vector2 kFlashPosition{-12.0f, -5.0f};
constexpr Vector2 kFlashSize{128.0f, 128.0f};
constexpr Vector2 kPlateSize{500.0f, 32.0f};
// The flash draws above the plate, and the label sits one layer above the plate so the name shows
// on it.
constexpr std::int32_t kFlashDepthLayer = 3000;
constexpr std::int32_t kPlateDepthLayer = 1000;
constexpr std::int32_t kLabelDepthLayer = 1001;
// The plate's picture spans this many units over all its frames.
constexpr float kPlateUnrollWidth = 512.0f;
// These frames are added on top of the width-derived frame, so even a short name unrolls the plate
// a little.
constexpr float kPlateExtraFrames = 5.0f;

// Visibility changes only when it differs, so calling this every frame costs no UpdateVisible; a
// null window is ignored.
void ShowSlotWindow(Halvorn::GUIWindow* window, bool shown) {
    if (!window || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisible();
}

}  // namespace

InventorySlot::InventorySlot(const Vector2& size, Halvorn::GUIWindow* parent, GameTools::DataKeeper& gameData)
    : InventorySlotBase(Vector2{}, size, parent) {
    flash = std::make_unique<GameTools::Sprite2D>(gameData.GetShader(kFlashShader), kFlashPosition, kFlashSize,
                                                  Vector2{1.0f, 1.0f});
    flash->AttachToWindow(window);
    flash->SetPosition(kFlashPosition);
    flash->window->SetDepthLayer(kFlashDepthLayer);
    // The flash is set up still and non-looping. PlayFlash starts it, and Update hides its window
    // whenever it is not playing.
    if (Halvorn::AnimationControl* frames = flash->frame_clock) {
        frames->speed = kFlashFramesPerSecond;
        frames->loop = false;
        frames->playing = false;
    }
    ShowSlotWindow(flash->window, false);

    Halvorn::Model* plateModel = gameData.GetModel(kPlateName);
    // The plate's model and shader are both looked up by the same name.
    if (!plateModel) Halvorn::LogFatal(L"No map/scroll. see InventorySlot.cpp");
    Halvorn::Shader* plateShader = gameData.GetShader(kPlateName);
    if (!plateShader) Halvorn::LogFatal(L"No map/shader. see InventorySlot.cpp");
    namePlate = std::make_unique<GameTools::Sprite2D>(Vector2{}, plateModel, plateShader);
    namePlate->AttachToWindow(window);
    namePlate->window->SetSize(kPlateSize);
    namePlate->window->SetDepthLayer(kPlateDepthLayer);
    if (Halvorn::AnimationControl* frames = namePlate->model_animation) {
        frames->speed = kPlateFramesPerSecond;
        // The plate never runs by its clock: Update sets its frame directly each frame.
        frames->playing = false;
    }
    ShowSlotWindow(namePlate->window, false);

    nameLabel = Halvorn::GUIManager::Instance()->CreateTextLabel(Vector2{}, Vector2{}, nullptr, nullptr, window);
    nameLabel->SetFont(nameLabel->defaultRule.get(), kNameFont);
    nameLabel->alignFlags = Halvorn::GUITextLabel::kAlignHorizontalCentre | Halvorn::GUITextLabel::kAlignVerticalCentre;
    nameLabel->SetDepthLayer(kLabelDepthLayer);
    ShowSlotWindow(nameLabel, false);
}

InventorySlot::~InventorySlot() {
    // The parts leave the slot window before the base takes it down.
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) gui->DestroyTextLabel(nameLabel);
    nameLabel = nullptr;
    namePlate.reset();
    flash.reset();
}

void InventorySlot::SetEntry(QuestEngine::InventoryItemStateManager* slotEntry) {
    InventorySlotBase::SetEntry(slotEntry);
    // A null entry leaves the label, plate and icon as they were.
    if (!entry) return;
    nameLabel->SetText(entry->info->text);
    nameLabel->SetColor(Halvorn::Color{0.0f, 0.0f, 0.0f, 1.0f}, nameLabel->defaultRule.get());
    FitLabel();
    // The icon's container is reparented so the icon moves and shows with the slot window.
    if (entry->icon && entry->icon->container) entry->icon->container->SetParent(window);
}

void InventorySlot::FitLabel() {
    const Halvorn::BoundingBox& bounds = nameLabel->GetTextBounds();
    // The label is made twice the text's extent in each direction. For example, bounds of 60 by 20
    // give a label of 120 by 40.
    const Vector2 size{(bounds.max.x - bounds.min.x) * 2.0f, (bounds.max.y - bounds.min.y) * 2.0f};
    nameLabel->SetSize(size);
    // The label is centred horizontally in the slot and offset vertically by kLabelRise. With a
    // 100 by 100 slot and a 120 by 40 label, the corner is (-10, 140) and the plate goes to (-10,
    // 118).
    const Vector2 corner{window->size.x * 0.5f - size.x * 0.5f, window->size.y * 0.5f + kLabelRise - size.y * 0.5f};
    nameLabel->SetPosition(corner);
    namePlate->SetPosition({corner.x, corner.y - kPlateDrop});
}

void InventorySlot::PlayFlash() {
    // Rewinding time and clearing finished restarts the flash from its start, whether it is still
    // playing or has already ended.
    if (Halvorn::AnimationControl* frames = flash->frame_clock) {
        frames->time = 0.0f;
        frames->finished = false;
        frames->playing = true;
    }
    ShowSlotWindow(flash->window, true);
}

bool InventorySlot::IsFlashPlaying() const { return flash->frame_clock && flash->frame_clock->playing; }

void InventorySlot::Update(float frameSeconds) {
    InventorySlotBase::Update(frameSeconds);
    // The name shows only for an entry resting in its slot under the cursor, on an enabled window,
    // while the panel is not paused.
    const bool named = entry && entry->state == QuestEngine::InventoryItemStateManager::StateInSlot &&
                       window->hovered && window->effectiveEnabled && !paused;
    ShowSlotWindow(namePlate->window, named);
    ShowSlotWindow(nameLabel, named);
    // This is re-evaluated every frame, so the flash window hides as soon as its clock stops
    // playing.
    ShowSlotWindow(flash->window, IsFlashPlaying());
    if (Halvorn::AnimationControl* frames = namePlate->model_animation) {
        const float count = static_cast<float>(frames->frameCount);
        // The frame grows with label width. For a 50-frame plate and a 120-wide label, 120 * 2 /
        // 512 * 50 + 5 is about 16.7; wide names are capped at the last frame. Clearing playing
        // keeps the clock from moving the frame on its own.
        frames->time = std::min(count, nameLabel->size.x * 2.0f / kPlateUnrollWidth * count + kPlateExtraFrames);
        frames->playing = false;
    }
}

}  // namespace TheGame
