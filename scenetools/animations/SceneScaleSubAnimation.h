// "scale": the layer's scale factors walked through a list of sizes at a steady speed, as "movement"
// walks its points.
#pragma once

#include <cstdint>

#include "scenetools/animations/ScenePointsTrack.h"
#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneScaleSubAnimation : public SceneSubAnimation {
public:
    explicit SceneScaleSubAnimation(const SubAnimationContext& context);
    ~SceneScaleSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // The sizes are the "points" child's pairs; without one the previous sizes play again.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    float speed = 0.0f;  // size units per second
    std::uint8_t loop = 1;
    std::uint8_t paused = 0;
    ScenePointsTrack track;  // its points are the sizes

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
