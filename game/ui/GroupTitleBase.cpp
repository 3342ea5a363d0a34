/*
 * Holds the behaviour every list entry shares. The constructor makes the entry's window under the
 * entry area and marks a group with nothing left as done, and the state setters only assign.
 * MoveTo and Leave only reset the slide's progress. The slide moves only when a subclass calls
 * UpdateMovement from its own Update, advancing by the frame time.
 */
#include "game/ui/GroupTitleBase.h"

#include <algorithm>

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "questengine/hidden_objects/Group.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

// At 3 slides per second, a slide lasts about a third of a second.
constexpr float kMoveSpeed = 3.0f;  // slides per second
// Progress is clamped to 1, so it reaches exactly 1.0; any value past this ends the slide.
constexpr float kMoveEnd = 0.9999f;
constexpr float kLeaveTurn = 0.6f;  // where a leaving entry stops brightening and starts to fade
constexpr std::int32_t kFrontDepthLayer = 10;

Vector2 Blend(const Vector2& from, const Vector2& to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

}  // namespace

GroupTitleBase::GroupTitleBase(Halvorn::GUIWindow* entryArea, GameTools::SoundLibrary* soundLibrary,
                               const Vector2& place, const Vector2& extent, QuestEngine::Group* shownGroup)
    : position(place), size(extent), group(shownGroup), sounds(soundLibrary) {
    // The window takes the entry's place and extent, and hangs under the entry area.
    window = Halvorn::GUIManager::Instance()->CreateWindow(place, extent, nullptr, nullptr, entryArea);
    window->visible = true;
    window->UpdateVisible();
    // A group with no item left starts in state 7, without the found step.
    if (group && group->GetRemainingItemCount() == 0) state = kStateDone;
}

GroupTitleBase::~GroupTitleBase() { Halvorn::DestroyGUIWindow(window); }

void GroupTitleBase::Update(bool hidden) { window->SetAlpha(hidden ? 0.0f : 1.0f); }

void GroupTitleBase::ApplyVariables(const SceneTools::SceneVariableManager&) {}

void GroupTitleBase::OnItemFound() { state = kStateFound; }

void GroupTitleBase::SetState6() { state = kStateArrived; }

void GroupTitleBase::SetDone() { state = kStateDone; }

void GroupTitleBase::MoveTo(const Vector2& point) {
    position = point;
    moveState = kMoveArriving;
    moveProgress = 0.0f;
}

void GroupTitleBase::Leave() {
    moveState = kMoveLeaving;
    moveProgress = 0.0f;
}

Vector2 GroupTitleBase::GetCenter() const {
    const Vector2 at = window->GetAbsolutePosition();
    return {at.x + window->size.x * 0.5f, at.y + window->size.y * 0.5f};
}

void GroupTitleBase::SetDepthLayers() { window->SetDepthLayer(kFrontDepthLayer); }

bool GroupTitleBase::IsDone() const { return state == kStateDone; }

void GroupTitleBase::SetHidden(bool hide) {
    if (group) group->SetHidden(hide);
}

void GroupTitleBase::UpdateMovement(Halvorn::GUIWindow& moved, const Vector2& arriveOffset, const Vector2& leaveOffset,
                                    float alphaRate) {
    // A still entry keeps its position and alpha untouched.
    if (moveState != kMoveArriving && moveState != kMoveLeaving) return;
    const float dt = FrameSeconds();
    moveProgress = std::clamp(moveProgress + kMoveSpeed * dt, 0.0f, 1.0f);
    if (moveState == kMoveArriving) {
        // Arriving starts at the place plus the offset and ends at the place. For example, place
        // (10,0), offset (3,3) and progress 0.5 give (11.5,1.5).
        moved.SetPosition(Blend({position.x + arriveOffset.x, position.y + arriveOffset.y}, position, moveProgress));
    } else {
        moved.SetPosition(Blend(position, {position.x - leaveOffset.x, position.y - leaveOffset.y}, moveProgress));
        // The alpha changes by a rate per second times the frame time. It rises before 0.6 of the
        // way and falls after it.
        moved.ChangeAlpha(moveProgress < kLeaveTurn ? alphaRate * dt : -alphaRate * dt);
    }
    if (moveProgress > kMoveEnd) {
        // A leaving entry ends fully transparent, whatever the per-frame steps added up to.
        if (moveState == kMoveLeaving) moved.SetAlpha(0.0f);
        moveProgress = 1.0f;
        moveState = kMoveStill;
    }
}

float GroupTitleBase::FrameSeconds() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // Without a timer manager the frame counts as zero seconds, so slides and fades stand still.
    return timers ? timers->frameTime : 0.0f;
}

}  // namespace TheGame
