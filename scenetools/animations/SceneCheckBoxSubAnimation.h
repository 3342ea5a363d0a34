// "check_box": the button's change, then "checked" ticks or clears the box directly.
#pragma once

#include "scenetools/animations/SceneButtonSubAnimation.h"

namespace SceneTools {

class SceneCheckBoxSubAnimation : public SceneButtonSubAnimation {
public:
    explicit SceneCheckBoxSubAnimation(const SubAnimationContext& context);
    ~SceneCheckBoxSubAnimation() override;

    // A layer whose control is not a check box leaves the sub-animation inactive.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;
};

}  // namespace SceneTools
