// "shader": plays a frame range of the sprite's material animation, or runs it from where it stands
// to a target frame, and can give the sprite another material of the resource registry.
#pragma once

#include <cstdint>
#include <string>

#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneShaderSubAnimation : public SceneSubAnimation {
public:
    explicit SceneShaderSubAnimation(const SubAnimationContext& context);
    ~SceneShaderSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // "to_frame" excludes "frames" and "loop" (fatal). A negative startTime puts the animation at a
    // random time of its range; otherwise it starts startOffset + startTime into it.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    std::uint8_t counted = 0;
    std::uint32_t count = 0;
    std::uint32_t playsDone = 0;
    std::string shaderName;
    float lastClock = 0.0f;

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    // A saved name gives the sprite that material of the registry again.
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
