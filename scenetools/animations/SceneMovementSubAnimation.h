// "movement": the layer's position along its points at a steady speed, straight from point to point
// or, with "spline", along a smooth curve through them (two points get a random S-bend).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scenetools/animations/ScenePointsTrack.h"
#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Spline;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {

class SceneMovementSubAnimation : public SceneSubAnimation {
public:
    explicit SceneMovementSubAnimation(const SubAnimationContext& context);
    ~SceneMovementSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // Without a "points" child the points of the previous change play again.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    float speed = 0.0f;  // GUI units per second
    std::uint8_t loop = 1;
    std::uint8_t spline = 0;
    std::unique_ptr<GameTools::Spline> curve;
    float splineStart = 0.0f;  // the layer clock at which the curve's walk began
    std::uint8_t paused = 0;
    // The points, the control that walks them, and the segment it is on.
    ScenePointsTrack track;

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    void PrepareSpline(float layerClock, float startOffset, float startTime);
    void BuildCurve(const std::vector<Halvorn::Vector2>& points);
    void UpdateSpline(float layerClock);

    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
