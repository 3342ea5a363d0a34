#include "engine/gui_sound/gui/GUISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"

namespace Halvorn {

namespace {

constexpr float kRepeatEpsilon = 0.0001f;
constexpr std::uint32_t kSliderDisabledFrame = 2;

bool HeldOver(const GUIButton* button) { return button && button->pressing && button->hovered; }

void SetStepSounds(GUIButton& button) {
    button.selectSound = "gui_default_scroll_navigation_select";
    button.clickSound = "gui_default_scroll_navigation_click";
}

}  // namespace

GUISlider::GUISlider(const Vector2& position, const Vector2& size, GUISoundManager* sounds, Camera* camera,
                     const Model* sourceModel, const ShaderDescriptor* descriptor)
    : GUIWindow(nullptr, sourceModel, camera, position, size, descriptor), soundManager(sounds) {}

GUISlider::~GUISlider() {
    if (GUIManager* gui = GUIManager::Instance()) gui->sliders.Remove(this);
}

bool GUISlider::Update(const Vector2& point, bool held, bool pressed) {
    // The thumb is also updated in the GUI manager's list of buttons; a second update in the same
    // frame finds the press under way and the hover unchanged, so it neither sounds nor clicks again.
    if (!GUIWindow::Update(point, held, pressed) || (thumb && !thumb->Update(point, held, pressed)) ||
        !effectiveEnabled) {
        repeatTimer = 0.0f;
        return false;
    }
    visualState = hovered ? 1 : 0;
    if (thumb && thumb->pressing) Drag(point);

    bool increase = HeldOver(increaseButton);
    bool decrease = HeldOver(decreaseButton);
    if (reversed) std::swap(increase, decrease);
    if (!increase && !decrease) {
        repeatTimer = 0.0f;
        return true;
    }
    // The first frame of a hold steps at once; a long frame steps as often as it lasted.
    repeatTimer += TimerManager::Instance()->frameTime;
    while (repeatTimer > kRepeatEpsilon) {
        repeatTimer -= kRepeatPeriod;
        if (increase) tick = std::min(tick + step, LastTick());
        if (decrease) tick = tick > step ? tick - step : 0;
    }
    return true;
}

void GUISlider::Drag(const Vector2& point) {
    const Vector2 half{thumb->size.x * 0.5f, thumb->size.y * 0.5f};
    const Vector2 start{trackStart.x + half.x, trackStart.y + half.y};
    const Vector2 delta{trackEnd.x + half.x - start.x, trackEnd.y + half.y - start.y};
    const Vector2 origin = GetAbsolutePosition();
    // The track follows the axis it runs furthest along, whichever way it runs; a track shorter than
    // one unit counts as one unit long.
    const auto extent = [](float d) { return std::fabs(d) >= 1.0f ? d : (d < 0.0f ? -1.0f : 1.0f); };
    float t;
    if (std::fabs(delta.y) < std::fabs(delta.x))
        t = (point.x - origin.x - start.x) / extent(delta.x);
    else
        t = (point.y - origin.y - start.y) / extent(delta.y);
    t = std::clamp(t, 0.0f, 1.0f);
    if (reversed) t = 1.0f - t;
    const float v = static_cast<float>(LastTick()) * t;
    const float whole = std::floor(v);
    std::uint32_t nearest = static_cast<std::uint32_t>(whole);
    if (v - whole >= 0.5f) ++nearest;
    tick = std::min(nearest, LastTick());
}

void GUISlider::UpdateVisible() {
    const bool was = effectiveVisible;
    GUIWindow::UpdateVisible();
    if (effectiveVisible && !was) visualState = 0;
}

void GUISlider::UpdateEnabled() {
    const bool was = effectiveEnabled;
    GUIWindow::UpdateEnabled();
    if (effectiveEnabled != was) visualState = 0;
}

void GUISlider::SetThumb(GUIButton* button) {
    thumb = button;
    if (!button) return;
    button->selectSound = "gui_default_slider_toddler_select";
    button->clickSound = "gui_default_slider_toddler_click";
}

void GUISlider::SetIncreaseButton(GUIButton* button) {
    increaseButton = button;
    if (button) SetStepSounds(*button);
}

void GUISlider::SetDecreaseButton(GUIButton* button) {
    decreaseButton = button;
    if (button) SetStepSounds(*button);
}

bool GUISlider::IsActive() {
    return (thumb && thumb->held && thumb->hovered) || (increaseButton && increaseButton->pressing) ||
           (decreaseButton && decreaseButton->pressing);
}

void GUISlider::UpdateVisuals() {
    if (!UpdateModel()) return;
    // A slider of one position (or none) keeps its thumb at the start.
    float t = tickCount > 1 ? static_cast<float>(tick) / static_cast<float>(tickCount - 1) : 0.0f;
    if (reversed) t = 1.0f - t;
    if (thumb) {
        thumb->SetPosition(Lerp(trackStart, trackEnd, t));
        thumb->UpdateVisuals();
    }
    if (increaseButton) increaseButton->UpdateVisuals();
    if (decreaseButton) decreaseButton->UpdateVisuals();

    if (!model || !model->shader || model->shader->layerStates.empty()) return;
    AnimationControl* frames = model->shader->layerStates.front()->animation.get();
    if (!frames) return;
    const std::uint32_t shown = !effectiveEnabled ? kSliderDisabledFrame : (visualState == 1 ? 1u : 0u);
    HoldStateFrame(*frames, shown);
}

}  // namespace Halvorn
