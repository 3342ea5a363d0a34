// "rotate": the layer turned about a pivot of its window from one angle to another at a steady
// speed in degrees per second, once or over and over.
#pragma once

#include <cstdint>

#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneRotateSubAnimation : public SceneSubAnimation {
public:
    explicit SceneRotateSubAnimation(const SubAnimationContext& context);
    ~SceneRotateSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // "angle" with one number turns from the current angle to it. The pivot starts at the window's
    // centre at every change; "pivot" names a corner or side, "point" gives it in window units.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    float angleFrom = 0.0f;
    float start = 0.0f;  // the layer clock at which the turn began
    float angleTo = 0.0f;
    Halvorn::Vector2 pivot;  // in the window's own units
    float speed = 0.0f;      // degrees per second
    std::uint8_t loop = 1;
    std::uint8_t paused = 0;

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
