/*
 * Configures a slider control from an element: its enabled state, the thumb and step-button layers
 * found by path, the button step, the ends of the thumb's track, the direction, the tick count and
 * the tick. Each setting changes only when its attribute is present.
 */
#include "scenetools/animations/SceneSliderSubAnimation.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "scenetools/animations/SceneWidgetLayers.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneSliderSubAnimation::SceneSliderSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_container(context.container) {}

SceneSliderSubAnimation::~SceneSliderSubAnimation() = default;

void SceneSliderSubAnimation::Change(Node& node, float, float, float, bool) {
    BeginChange();
    // This is checked on every change, so a layer whose window is not a slider drops back to
    // inactive.
    auto* slider = dynamic_cast<Halvorn::GUISlider*>(m_layer->GetWindow());
    if (!slider) {
        inactive = 1;
        return;
    }
    bool enabled = false;
    if (ReadFlag(node, "enabled", enabled)) {
        slider->enabled = enabled;
        slider->UpdateEnabled();
    }
    // The slider works its thumb and step buttons as buttons; a layer of another control gives none.
    auto button = [&](const std::string& path) {
        return dynamic_cast<Halvorn::GUIButton*>(FindWidgetWindow(*m_container, *m_layer, path));
    };
    std::string path;
    // A window that is not a button hands the slider null.
    if (ReadText(node, "toddler", path)) slider->SetThumb(button(path));
    if (ReadText(node, "increase_button", path)) slider->SetIncreaseButton(button(path));
    if (ReadText(node, "decrease_button", path)) slider->SetDecreaseButton(button(path));
    ReadUnsigned(node, "navigation_buttons_power", slider->step);
    ReadPair(node, "toddler_min_position", slider->trackStart);
    ReadPair(node, "toddler_max_position", slider->trackEnd);
    ReadFlag(node, "inverted", slider->reversed);
    // A slider has two ticks at least.
    std::uint32_t value = 0;
    // A changed count is raised to at least 2, and the current tick is pulled inside it: a count
    // of 1 becomes 2 and tick 5 becomes 1.
    if (ReadUnsigned(node, "tick_count", value) && value != slider->tickCount) {
        slider->tickCount = std::max<std::uint32_t>(value, 2);
        slider->tick = std::min(slider->tick, slider->tickCount - 1);
    }
    // The tick is read after the count, so the clamp uses the new count: tick 10 with 4 ticks
    // gives 3.
    if (ReadUnsigned(node, "tick", value)) slider->tick = std::min(value, slider->tickCount - 1);
}

}  // namespace SceneTools
