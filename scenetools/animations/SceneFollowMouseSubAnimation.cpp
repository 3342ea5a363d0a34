/*
 * Lets a layer's sprite be dragged by the cursor. The constructor records the sprite's home parent
 * window and position and creates a drag window. Change turns a "pick", "drop" or "put" command
 * into a state, and Update then either keeps the sprite centred under the cursor or moves it from
 * where it was dropped back to home. The sprite moves between the home parent and the drag window,
 * so each position is set relative to whichever window holds it.
 */
#include "scenetools/animations/SceneFollowMouseSubAnimation.h"

#include <algorithm>

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

using Halvorn::GUIManager;
using Halvorn::Vector2;

SceneFollowMouseSubAnimation::SceneFollowMouseSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {
    homeParent = m_sprite->window->parent;
    home = *m_sprite->GetPosition();
    dragWindow = GUIManager::Instance()->CreateContainerWindow(context.container ? context.container->GetInnerWindow()
                                                                                 : nullptr);
}

SceneFollowMouseSubAnimation::~SceneFollowMouseSubAnimation() {
    GUIManager* gui = GUIManager::Instance();
    // The window leaves the manager's list and its top windows before the delete, so the manager
    // keeps no pointer to freed memory.
    if (!gui || !gui->windows.Remove(dragWindow)) return;
    gui->RemoveTopWindow(dragWindow);
    delete dragWindow;
}

void SceneFollowMouseSubAnimation::SetPaused(bool value) {
    // Only visibility changes: Update still moves a hidden sprite that is following the cursor.
    m_sprite->window->visible = !value;
    m_sprite->window->UpdateVisible();
}

void SceneFollowMouseSubAnimation::Change(Node& node, float, float, float, bool) {
    BeginChange();
    // A change without "offset" resets it to zero rather than keeping the previous one.
    if (!ReadPair(node, "offset", offset)) offset = Vector2{};
    const std::optional<std::string> command = ReadText(node, "state");
    if (!command) return;
    if (*command == "pick") {
        // Without "extra_height" the drag window keeps its previous depth.
        if (ReadInteger(node, "extra_height", extraHeight)) dragWindow->SetDepthLayer(extraHeight);
        SetState(kFollowing);
    } else if (*command == "drop") {
        progress = 0.0f;
        m_sprite->AttachToWindow(dragWindow);
        flyFrom = *m_sprite->GetPosition();
        state = kFlyingBack;
    } else if (*command == "put") {
        // No flight: the sprite goes straight back under its home parent.
        PutBack();
        state = kPutDown;
    }
}

void SceneFollowMouseSubAnimation::SetState(std::uint32_t value) {
    if (value != kFollowing) {
        state = value;
        return;
    }
    if (state != kFlyingBack) home = *m_sprite->GetPosition();
    const Vector2 from = homeParent ? homeParent->GetAbsolutePosition() : Vector2{};
    const Vector2 to = dragWindow->GetAbsolutePosition();
    const Vector2 current = *m_sprite->GetPosition();
    m_sprite->AttachToWindow(dragWindow);
    // Keeps the place on screen. Example: current (10,5) under a home parent at (100,50), with the
    // drag window at (0,0), gives (110,55).
    m_sprite->SetPosition(Vector2{current.x + from.x - to.x, current.y + from.y - to.y});
    state = kFollowing;
}

void SceneFollowMouseSubAnimation::PutBack() {
    m_sprite->AttachToWindow(homeParent);
    m_sprite->SetPosition(Vector2{*m_sprite->GetPosition()});
}

void SceneFollowMouseSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (state == kFollowing) {
        const Vector2 cursor = GUIManager::Instance()->GetCursorPosition();
        const Vector2 size = m_sprite->window->size;
        // Centres the sprite on the cursor plus offset. Example: cursor (200,100), size (40,20)
        // and offset (0,-10) give (180,80).
        m_sprite->SetPosition(Vector2{offset.x + cursor.x - size.x / 2.0f, offset.y + cursor.y - size.y / 2.0f});
    } else if (state == kFlyingBack) {
        const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
        const float step = timers ? timers->frameTime : 0.0f;
        // Progress grows by twice the frame time: with frameTime 0.1 it goes 0.2, 0.4 and so on,
        // and ends on the fifth tick. Without a timer manager the step is 0 and the flight never
        // ends.
        progress = std::clamp(progress + 2.0f * step, 0.0f, 1.0f);
        if (progress >= 0.9999f) {
            PutBack();
            state = kPutDown;
        }
        // Also runs on the last step, after PutBack, so the sprite ends at home under the home
        // parent.
        m_sprite->SetPosition(Halvorn::Lerp(flyFrom, home, progress));
    }
}

void SceneFollowMouseSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneFollowMouseSubAnimationState&>(state);
    record.state = this->state;
    record.reserved1 = reserved[0];
    record.reserved2 = reserved[1];
    // homeParent and dragWindow are not saved; after a load they stay as the constructor set them.
    record.home = home;
    record.offset = offset;
    record.extraHeight = extraHeight;
    record.flyFrom = flyFrom;
    record.progress = progress;
}

void SceneFollowMouseSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneFollowMouseSubAnimationState&>(state);
    this->state = record.state;
    reserved[0] = record.reserved1;
    reserved[1] = record.reserved2;
    home = record.home;
    offset = record.offset;
    extraHeight = record.extraHeight;
    flyFrom = record.flyFrom;
    progress = record.progress;
    // The sprite stays where it hangs; only the drag window's depth follows the record.
    if (dragWindow) dragWindow->SetDepthLayer(extraHeight);
}

}  // namespace SceneTools
