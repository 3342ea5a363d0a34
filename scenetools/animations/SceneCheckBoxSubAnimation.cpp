/*
 * Configures a check box layer from an element. The button's change runs first, then the check box
 * cast, then the "checked" flag from the element.
 */
#include "scenetools/animations/SceneCheckBoxSubAnimation.h"

#include "engine/gui_sound/gui/GUICheckBox.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneCheckBoxSubAnimation::SceneCheckBoxSubAnimation(const SubAnimationContext& context)
    : SceneButtonSubAnimation(context) {}

SceneCheckBoxSubAnimation::~SceneCheckBoxSubAnimation() = default;

void SceneCheckBoxSubAnimation::Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) {
    // The base change may already mark this sub-animation inactive. The check box cast below
    // decides this kind on its own.
    SceneButtonSubAnimation::Change(node, layerClock, startOffset, startTime, instant);
    auto* box = dynamic_cast<Halvorn::GUICheckBox*>(m_layer->GetWindow());
    if (!box) {
        inactive = 1;
        return;
    }
    ReadFlag(node, "checked", box->checked);
}

}  // namespace SceneTools
