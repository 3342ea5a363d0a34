// "window": the layer's window as a whole. Every layer has one, configured at creation by the
// layer's own element, so the attributes of a layer element and of a later "window" element are
// the same: "enabled", "position", "cursor", "height", "scale" and "flip". It has no time of its
// own: once changed it stays playing.
#pragma once

#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneWindowSubAnimation : public SceneSubAnimation {
public:
    explicit SceneWindowSubAnimation(const SubAnimationContext& context);
    ~SceneWindowSubAnimation() override;

    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

private:
    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
