// "video": plays, pauses and stops the video of a video layer's sprite, loops it for ever or a
// counted number of times and sets its speed. Pausing the layer's animations freezes the video's
// own clock, so paused time does not count for it.
#pragma once

#include <cstdint>

#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
class VideoPlayer;
}  // namespace GameTools

namespace SceneTools {

class SceneVideoSubAnimation : public SceneSubAnimation {
public:
    explicit SceneVideoSubAnimation(const SubAnimationContext& context);
    ~SceneVideoSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // A layer without a video is fatal. The timing arguments mean nothing to a video.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    // The sprite's player; null for a layer that is not a video layer.
    GameTools::VideoPlayer* GetPlayer() const;

    std::uint8_t counted = 0;
    std::uint32_t count = 0;
    std::uint32_t playsDone = 0;
    float lastClock = 0.0f;

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
