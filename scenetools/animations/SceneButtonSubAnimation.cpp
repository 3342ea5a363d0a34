/*
 * Configures a button layer from an element. It checks that the layer's window is a GUIButton, and
 * when "selection" is given it links the named widget layer as the button's hover source. The link
 * also runs the other way: the selection layer records the button layer as its owner.
 */
#include "scenetools/animations/SceneButtonSubAnimation.h"

#include <string>

#include "engine/gui_sound/gui/GUIButton.h"
#include "scenetools/animations/SceneWidgetLayers.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneButtonSubAnimation::SceneButtonSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_container(context.container) {}

SceneButtonSubAnimation::~SceneButtonSubAnimation() = default;

void SceneButtonSubAnimation::Change(Node& node, float, float, float, bool) {
    // The shared change setup runs before the button check, so it happens even when the
    // sub-animation goes inactive.
    BeginChange();
    auto* button = dynamic_cast<Halvorn::GUIButton*>(m_layer->GetWindow());
    if (!button) {
        inactive = 1;
        return;
    }
    std::string path;
    if (ReadText(node, "selection", path)) {
        // The path is resolved through the layer container relative to this layer.
        SceneLayer& selection = FindWidgetLayer(*m_container, *m_layer, path);
        button->hoverSource = selection.GetWindow();
        selection.SetSelectionOwner(m_layer);
    }
}

}  // namespace SceneTools
