// "fade": the layer's alpha from one value to another over a time, linearly, once or looping; its
// "color" sets the sprite's colour at once.
#pragma once

#include <cstdint>

#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneFadeSubAnimation : public SceneSubAnimation {
public:
    // Both alphas start as the sprite's current alpha.
    explicit SceneFadeSubAnimation(const SubAnimationContext& context);
    ~SceneFadeSubAnimation() override;

    void Update(float layerClock) override;
    // Freezes the alpha; on resuming the fade continues where the clock has got to.
    void SetPaused(bool paused) override;
    // A positive startTime delays the fade; one below -0.0001 starts it at a random point of its time.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    float time = 0.0f;
    float alphaFrom = 0.0f;
    float alphaTo = 0.0f;
    std::uint8_t loop = 0;
    std::uint8_t paused = 0;
    float start = 0.0f;  // the layer clock at which the fade begins

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
