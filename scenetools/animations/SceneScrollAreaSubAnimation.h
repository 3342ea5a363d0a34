// "scroll_area": on a layer whose sprite is a scroll area, its place and size, its two scroll bars
// (each the layers "up", "down", "toddler" and "background" below one path), its content window
// (another layer) and the content size.
#pragma once

#include "scenetools/animations/SceneSubAnimation.h"

namespace SceneTools {

class SceneLayerContainer;

class SceneScrollAreaSubAnimation : public SceneSubAnimation {
public:
    explicit SceneScrollAreaSubAnimation(const SubAnimationContext& context);
    ~SceneScrollAreaSubAnimation() override;

    // A layer whose control is not a scroll area leaves the sub-animation inactive.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

private:
    SceneLayerContainer* m_container = nullptr;
};

}  // namespace SceneTools
