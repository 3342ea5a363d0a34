// "button": on a layer whose sprite is a button, "selection" names the layer whose window stands
// for the button's selection: the button is hovered while that window is.
#pragma once

#include "scenetools/animations/SceneSubAnimation.h"

namespace Halvorn {
class GUIButton;
}

namespace SceneTools {

class SceneLayerContainer;

class SceneButtonSubAnimation : public SceneSubAnimation {
public:
    explicit SceneButtonSubAnimation(const SubAnimationContext& context);
    ~SceneButtonSubAnimation() override;

    // A layer whose control is not a button leaves the sub-animation inactive.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

protected:
    SceneLayerContainer* m_container = nullptr;
};

}  // namespace SceneTools
