/*
 * Drives one inventory item's model, drawn as a 2D sprite at 0.6 scale: its fade, its movement and
 * its animation ranges. Callers start a fade with StartFade, a move with StartMove or
 * FollowCursor, and an animation with the PlayRange calls. Each frame, Update advances all three
 * by the frame time. Playing a range sets moveMode to still and so stops any movement. Place
 * remembers the last real position, which GetPosition reports while the model sits at the unplaced
 * x.
 */
#include "questengine/inventory/InventoryItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/inventory/InventoryItemInfo.h"

namespace QuestEngine {

using Halvorn::Vector2;

namespace {

// Serves as the margin both for the fade's ends and for the end of a line move.
constexpr float kAlphaEpsilon = 0.0001f;
constexpr float kModelScale = 0.6f;
// Attach raises the model to the moving layer, but every Update sets the shown or hidden layer
// again, so the moving layer lasts only until the next frame; a fully transparent item drops to
// the hidden layer.
constexpr std::int32_t kMovingDepthLayer = 200;
constexpr std::int32_t kShownDepthLayer = 100;
constexpr std::int32_t kHiddenDepthLayer = 1;

// With no timer manager the frame counts as zero seconds, so nothing advances.
float FrameSeconds() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

Vector2 CursorPoint() {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    return gui ? gui->GetCursorPosition() : Vector2{};
}

// An empty part name or the item's own name picks the big-item shader. Any other part name looks
// up its shader in the parts map, and an unknown part gets the empty name. The static empty string
// keeps the returned reference valid.
const std::string& ModelShaderName(const InventoryItemInfo& info, const std::string& partName) {
    static const std::string none;
    if (partName.empty() || partName == info.name) return info.big_shader;
    const auto found = info.parts.find(partName);
    return found != info.parts.end() ? found->second : none;
}

}  // namespace

// The item starts shown but fully transparent, so it appears only through a fade. The model's four
// animation ranges, numbered 0 to 3, are the ones the PlayRange calls select by number.
InventoryItem::InventoryItem(const InventoryItemInfo& itemInfo, const std::string& partName,
                             GameTools::DataKeeper& keeper)
    : info(&itemInfo) {
    Halvorn::Model* source = keeper.GetModel(info->model);
    const Halvorn::ShaderDescriptor* shader = keeper.GetShader(ModelShaderName(*info, partName));
    model = std::make_unique<GameTools::Sprite2D>(Vector2{}, source, shader);
    if (Halvorn::Model* own = model->window->model) {
        // The item's offset point is where the model's origin lies in the window.
        own->baseTransform =
            Halvorn::Matrix4::Translation(Halvorn::Vector3{-info->offset_point.x, -info->offset_point.y, 0.0f});
        own->ResetPlacement();
    }
    model->SetAlpha(0.0f);
    Show(true);
    model->SetScale({kModelScale, kModelScale});
    if (Halvorn::AnimationControl* frames = model->model_animation) {
        frames->AddRange(0, 10, 20);
        frames->AddRange(1, 20, 30);
        frames->AddRange(2, 30, 20);
        frames->AddRange(3, 0, 10);
        frames->speed = info->big_item_animation_speed;
    }
}

InventoryItem::~InventoryItem() = default;

Halvorn::GUIWindow* InventoryItem::GetWindow() const { return model->window; }

float InventoryItem::GetAlpha() const { return model->color.a; }

void InventoryItem::Show(bool shown) {
    model->window->visible = shown;
    model->window->UpdateVisible();
}

void InventoryItem::StartFade(bool in, float speed) {
    fadeIn = in;
    fading = true;
    fadeSpeed = speed;
}

// The fade steps by frame time times speed until alpha is within the margin of its end, then
// stops. At speed 2 and 0.1 s frames, alpha goes 0, 0.2 and so on up to 1 in five frames, and the
// sixth frame clears fading; the clamp keeps a last step from overshooting.
void InventoryItem::Update() {
    const float t = FrameSeconds();

    float alpha = model->color.a;
    if (fading && fadeIn && alpha < 1.0f - kAlphaEpsilon)
        alpha += t * fadeSpeed;
    else if (fading && !fadeIn && alpha > kAlphaEpsilon)
        alpha -= t * fadeSpeed;
    else
        fading = false;
    model->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    model->window->SetDepthLayer(model->color.a < kAlphaEpsilon ? kHiddenDepthLayer : kShownDepthLayer);

    // A line move interpolates from start to target by progress. At a speed of 0.5 per second,
    // progress reaches 1 after two seconds and the mode turns still.
    if (moveMode == MoveLine) {
        moveProgress = std::clamp(moveProgress + t * moveSpeed, 0.0f, 1.0f);
        Place({startPoint.x * (1.0f - moveProgress) + targetPoint.x * moveProgress,
               startPoint.y * (1.0f - moveProgress) + targetPoint.y * moveProgress});
        if (moveProgress > 1.0f - kAlphaEpsilon) moveMode = MoveStill;
    } else if (moveMode == MoveWithCursor) {
        const Vector2 cursor = CursorPoint();
        Place({cursor.x + cursorOffset.x, cursor.y + cursorOffset.y});
    }

    // An animation ends once the model has no animation or stops playing. Only the end of range 0
    // puts the cursor back where it was when that range began.
    if (animationState != AnimationNone) {
        const Halvorn::AnimationControl* frames = model->model_animation;
        if (!frames || !frames->playing) {
            if (animationState == AnimationRange0)
                if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance())
                    gui->SetCursorPosition(savedCursorPoint);
            animationState = AnimationNone;
        }
    }
}

// A point at or past kUnplaced in x is not remembered, so lastPosition keeps the last real place.
void InventoryItem::Place(const Vector2& point) {
    model->SetPosition(point);
    if (point.x < kUnplaced) lastPosition = point;
}

void InventoryItem::Attach(Halvorn::GUIWindow* parent) {
    model->AttachToWindow(parent);
    model->window->SetDepthLayer(kMovingDepthLayer);
}

void InventoryItem::StartMove(Halvorn::GUIWindow* parent, const Vector2& start, const Vector2& middle,
                              const Vector2& target) {
    Attach(parent);
    startPoint = start;
    middlePoint = middle;
    targetPoint = target;
    Place(start);
    Show(true);
    const float distance = std::hypot(target.x - start.x, target.y - start.y);
    // A move of no length would take no time: dividing by it gives an endless speed and, over a
    // frame of no time, a progress that is no number and never ends.
    if (!(distance > 0.0f)) {
        moveProgress = 1.0f;
        moveSpeed = 0.0f;
        Place(target);
        moveMode = MoveStill;
        return;
    }
    moveProgress = 0.0f;
    // Speed is progress per second, so a move of 500 units takes 500 / kMoveUnitsPerSecond
    // seconds: the pace in units stays the same whatever the length.
    moveSpeed = kMoveUnitsPerSecond / distance;
    moveMode = MoveLine;
}

// The item is placed at once, so it does not show at its old place for a frame before Update
// starts following the cursor.
void InventoryItem::FollowCursor(Halvorn::GUIWindow* parent, const Vector2& offset) {
    Attach(parent);
    cursorOffset = offset;
    const Vector2 cursor = CursorPoint();
    Place({cursor.x + offset.x, cursor.y + offset.y});
    Show(true);
    moveMode = MoveWithCursor;
}

// Restarts the range from its first frame without looping. Movement stops so the item plays where
// it stands, and Update clears the state when playback ends.
void InventoryItem::PlayRange(std::int32_t range, std::uint32_t state) {
    if (Halvorn::AnimationControl* frames = model->model_animation) {
        frames->range = range;
        frames->speed = kRangeFramesPerSecond;
        frames->time = 0.0f;
        frames->loop = false;
        frames->finished = false;
        frames->playing = true;
    }
    animationState = state;
    moveMode = MoveStill;
}

// The cursor is saved first so that Update can put it back when range 0 ends.
void InventoryItem::PlayRange0() {
    savedCursorPoint = CursorPoint();
    PlayRange(0, AnimationRange0);
}

void InventoryItem::PlayRange1() { PlayRange(1, AnimationRange1); }

void InventoryItem::PlayRange2() { PlayRange(2, AnimationRange2); }

// While the model is parked at or past kUnplaced in x, the last position Place remembered is
// reported instead.
Vector2 InventoryItem::GetPosition() const {
    const Vector2 position = *model->GetPosition();
    return position.x >= kUnplaced ? lastPosition : position;
}

void InventoryItem::SetPosition(const Vector2& point) { Place(point); }

// Takes a model extent, shifts it by the offset point, scales it by the window size and adds the
// window's absolute origin. With origin x 100, extent 0.1, offset 0.5 and width 200, x is 100 +
// (0.1 − 0.5) × 200 = 20.
Vector2 InventoryItem::GetFirstCorner() const {
    const Halvorn::GUIWindow& window = *model->window;
    const Vector2 origin = window.GetAbsolutePosition();
    return {origin.x + (window.modelExtent[0] - info->offset_point.x) * window.size.x,
            origin.y + (window.modelExtent[1] - info->offset_point.y) * window.size.y};
}

Vector2 InventoryItem::GetSecondCorner() const {
    const Halvorn::GUIWindow& window = *model->window;
    const Vector2 origin = window.GetAbsolutePosition();
    return {origin.x + (window.modelExtent[2] - info->offset_point.x) * window.size.x,
            origin.y + (window.modelExtent[3] - info->offset_point.y) * window.size.y};
}

}  // namespace QuestEngine
