// "slider": on a layer whose sprite is a slider, its thumb and step buttons (other layers, named by
// path), the thumb's track, the step of the buttons, the direction and the ticks.
#pragma once

#include "scenetools/animations/SceneSubAnimation.h"

namespace SceneTools {

class SceneLayerContainer;

class SceneSliderSubAnimation : public SceneSubAnimation {
public:
    explicit SceneSliderSubAnimation(const SubAnimationContext& context);
    ~SceneSliderSubAnimation() override;

    // A layer whose control is not a slider leaves the sub-animation inactive.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

private:
    SceneLayerContainer* m_container = nullptr;
};

}  // namespace SceneTools
