// "edit_box": the text label's change (all its attributes apply to the box), then the box's own:
// the caret character, the limits of the text and its visible part, and the input text.
#pragma once

#include "scenetools/animations/SceneTextLabelSubAnimation.h"

namespace SceneTools {

class SceneEditBoxSubAnimation : public SceneTextLabelSubAnimation {
public:
    explicit SceneEditBoxSubAnimation(const SubAnimationContext& context);
    ~SceneEditBoxSubAnimation() override;

    // A layer whose control is not an edit box leaves the sub-animation inactive.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;
};

}  // namespace SceneTools
