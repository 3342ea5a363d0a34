/*
 * Draws one hidden-object group's title: a container window holding a centred label and a
 * cross-out sprite animation. The constructor builds them and shows a group that is already
 * finished as crossed out at its last frame. Each Update starts the cross-out when the group runs
 * out of items, steps the pulse and the base's movement, then resizes, retexts and recolours the
 * label. OnItemFound starts a pulse, and ApplyVariables chooses the colour from scene variables.
 */
#include "game/ui/GroupTitle.h"

#include <algorithm>

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/hidden_objects/Group.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

constexpr Vector2 kCrossOutSize{128.0f, 32.0f};
constexpr float kCrossOutSpeed = 40.0f;  // frames per second
constexpr float kCrossOutAlpha = 0.6f;
constexpr std::int32_t kCrossOutDepthLayer = 100;
constexpr std::int32_t kLabelAlignment =
    Halvorn::GUITextLabel::kAlignHorizontalCentre | Halvorn::GUITextLabel::kAlignVerticalCentre;
constexpr float kLabelRuleScale = 0.85f;
constexpr float kPulseEnd = 0.9999f;
constexpr float kGrowScale = 1.3f;
constexpr float kReturnScale = 1.2f;
constexpr std::int32_t kTitleFrontLayer = 10;
constexpr std::int32_t kLabelFrontLayer = 20;
constexpr std::int32_t kRestLayer = 1;
constexpr Vector2 kMoveOffset{32.0f, 32.0f};
constexpr float kLeaveAlphaRate = 9.0f;
// A colour component below this counts as "not set" (the file leaves -1).
constexpr float kUnsetColour = -0.0001f;

}  // namespace

GroupTitle::GroupTitle(Halvorn::GUIWindow* entryArea, GameTools::SoundLibrary* soundLibrary,
                       GameTools::DataKeeper& resources, const Vector2& place, const Vector2& extent,
                       QuestEngine::Group* shownGroup)
    : GroupTitleBase(entryArea, soundLibrary, place, extent, shownGroup) {
    state = kStateNew;
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();

    titleWindow = gui->CreateContainerWindow(entryArea);
    titleWindow->SetPosition(place);
    titleWindow->visible = true;
    titleWindow->UpdateVisible();

    crossOut = std::make_unique<GameTools::Sprite2D>(
        resources.GetShader(kCrossOutShader),
        Vector2{(extent.x - kCrossOutSize.x) / 2.0f + 2.0f, (extent.y - kCrossOutSize.y) / 2.0f + 2.0f}, kCrossOutSize,
        Vector2{1.0f, 1.0f});
    crossOut->AttachToWindow(titleWindow);
    crossOut->color = {0.0f, 0.0f, 0.0f, kCrossOutAlpha};
    crossOut->window->SetColor(crossOut->color);
    // The frame clock may be absent. When present, it is parked at time 0, stopped, until Update
    // plays it once.
    if (Halvorn::AnimationControl* clock = crossOut->frame_clock) {
        clock->speed = kCrossOutSpeed;
        clock->loop = false;
        clock->playing = false;
        clock->time = 0.0f;
    }
    crossOut->window->SetDepthLayer(kCrossOutDepthLayer);
    crossOut->window->visible = false;
    crossOut->window->UpdateVisible();

    label = gui->CreateTextLabel({0.0f, 0.0f}, extent, nullptr, nullptr, titleWindow);
    Halvorn::TextRule* rule = label->defaultRule.get();
    // The group's own font is used when it names one, otherwise the default font.
    label->SetFont(rule, group && !group->groupFont.empty() ? group->groupFont : kDefaultFont);
    label->inscribable = group && group->isInscribable;
    label->alignFlags = kLabelAlignment;
    label->SetRuleScale(rule, kLabelRuleScale);
    label->visible = true;
    label->UpdateVisible();

    if (group) {
        text = group->GetTitleText();
        colour = group->defaultColor;
    }
    label->SetText(text);

    // A group finished before this title exists is drawn done at once, with no sound and no
    // animation. crossOutStarted keeps Update from replaying it.
    if (group && group->GetRemainingItemCount() == 0) {
        colour.a = kDoneAlpha;
        state = kStateDone;
        crossOut->window->visible = true;
        crossOut->window->UpdateVisible();
        if (Halvorn::AnimationControl* clock = crossOut->frame_clock) {
            const auto [first, last] = clock->CurrentRangeFrames();
            // Example: a range from frame 3 to 17 sets time 14, the end of the range, whichever
            // way the range runs.
            clock->time = static_cast<float>(last > first ? last - first : first - last);
        }
        crossOutStarted = true;
    }
    label->SetColor(colour, rule);
}

GroupTitle::~GroupTitle() {
    crossOut.reset();
    // The order runs children first, the sprite then the label, before their parent window is
    // destroyed.
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) gui->DestroyTextLabel(label);
    label = nullptr;
    Halvorn::DestroyGUIWindow(titleWindow);
}

void GroupTitle::ApplyVariables(const SceneTools::SceneVariableManager& variables) {
    if (!group) return;
    colour = group->defaultColor;
    // A red of −1 means the group has no special colour, so the default stays.
    if (group->color.r < kUnsetColour) return;
    const std::string* condition =
        group->revertColorCondition.empty() ? nullptr : variables.GetVariable(group->revertColorCondition);
    // With no condition, or an empty or missing variable, the special colour applies. A non-empty
    // condition value reverts the title to the default.
    if (!condition || condition->empty()) colour = group->color;
}

void GroupTitle::OnItemFound() {
    state = kStateGrow;
    pulseTime = 0.0f;
    pulse = true;
}

Vector2 GroupTitle::GetCenter() const {
    const Vector2 at = label->GetAbsolutePosition();
    return {at.x + label->size.x * 0.5f, at.y + label->size.y * 0.5f};
}

void GroupTitle::SetDepthLayers() {
    titleWindow->SetDepthLayer(kTitleFrontLayer);
    label->SetDepthLayer(kLabelFrontLayer);
}

void GroupTitle::Update(bool hidden) {
    titleWindow->visible = !hidden;
    titleWindow->UpdateVisible();

    const bool complete = group && group->GetRemainingItemCount() == 0;
    Halvorn::AnimationControl* clock = crossOut->frame_clock;
    // The cross-out starts at most once: the first frame the group is complete, and not while the
    // clock is already playing.
    if (complete && !crossOutStarted && !(clock && clock->playing)) {
        crossOut->window->visible = true;
        crossOut->window->UpdateVisible();
        if (clock) {
            clock->time = 0.0f;
            clock->loop = false;
            clock->finished = false;
            clock->playing = true;
        }
        if (sounds) sounds->PlaySound(kCrossOutSound, false, 0.0f);
        crossOutStarted = true;
    }

    // pulseTime saturates at 1. StepPulse resets it to 0 when a pulse phase ends, so each phase
    // gets its own 0 to 1 run.
    pulseTime = std::clamp(pulseTime + kPulseSpeed * FrameSeconds(), 0.0f, 1.0f);
    // States that do not set a scale, such as Rest and Done, are drawn at 1.
    scale = 1.0f;
    std::wstring shown = text;
    StepPulse(shown);

    UpdateMovement(*titleWindow, kMoveOffset, kMoveOffset, kLeaveAlphaRate);

    // The label box grows with the scale but never shrinks below the extent, and it is re-centred.
    // Example: size (200, 40) at scale 1.3 gives a 260 × 52 box at (−30, −6).
    const float s = std::max(1.0f, scale);
    label->SetSize({s * size.x, s * size.y});
    label->SetPosition({(size.x - s * size.x) / 2.0f, (size.y - s * size.y) / 2.0f});
    label->SetText(shown);
    Halvorn::TextRule* rule = label->defaultRule.get();
    label->SetRuleScale(rule, scale);
    label->SetColor(colour, rule);
}

void GroupTitle::StepPulse(std::wstring& shown) {
    const float t = pulseTime;
    const bool ended = t >= kPulseEnd;
    const bool itemsLeft = group && group->GetRemainingItemCount() > 0;
    // Taken before the switch, so the phase that just ended still resets pulseTime after the state
    // has moved on.
    const bool pulsing = state >= kStateGrow && state <= kStateSettle;
    switch (state) {
        case kStateGrow:
            // The title grows from 1 to 1.3; at t 0.5 the scale is 1.15.
            scale = (1.0f - t) + kGrowScale * t;
            if (ended) state = kStateVanish;
            break;
        case kStateVanish:
            // The title shrinks back from 1.3 to 1 while fading to transparent.
            scale = t + kGrowScale * (1.0f - t);
            colour.a = 1.0f - t;
            if (ended) state = kStateReturn;
            break;
        case kStateReturn: {
            const float target = itemsLeft ? 1.0f : kDoneAlpha;
            scale = (1.0f - t) + kReturnScale * t;
            colour.a = t * target;
            // The title text is refreshed here, starting from alpha 0, so the changed title fades
            // in. Finished groups return only to kDoneAlpha.
            if (group) shown = group->GetTitleText();
            if (ended) state = kStateSettle;
            break;
        }
        case kStateSettle:
            if (!itemsLeft) colour.a = kDoneAlpha;
            // Scale eases from 1.2 back to 1.
            scale = t + kReturnScale * (1.0f - t);
            if (group) shown = group->GetTitleText();
            if (ended) {
                if (itemsLeft) {
                    state = kStateRest;
                } else {
                    state = kStateDone;
                    colour.a = kDoneAlpha;
                }
                pulse = false;
                // The refreshed title is kept, since later frames start from text.
                text = shown;
                // Resets the depth layers to the resting layer, undoing the front layers that
                // SetDepthLayers sets.
                titleWindow->SetDepthLayer(kRestLayer);
                label->SetDepthLayer(kRestLayer);
            }
            break;
        case kStateDone:
            colour.a = kDoneAlpha;
            break;
        default:
            break;
    }
    if (pulsing && ended) pulseTime = 0.0f;
}

}  // namespace TheGame
