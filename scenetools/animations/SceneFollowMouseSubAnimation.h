// "follow_mouse": the layer picked up to follow the cursor in a window of its own above the scene,
// dropped to fly back home in half a second, or put down where it is.
#pragma once

#include <cstdint>

#include "scenetools/animations/SceneSubAnimation.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneFollowMouseSubAnimation : public SceneSubAnimation {
public:
    enum State : std::uint32_t { kNone = 0, kFollowing = 1, kFlyingBack = 2, kPutDown = 3 };

    // Remembers the sprite's parent window and position, and makes the window it is dragged in
    // under the container's inner window.
    explicit SceneFollowMouseSubAnimation(const SubAnimationContext& context);
    // Deletes the drag window unless the GUI manager has let it go already.
    ~SceneFollowMouseSubAnimation() override;

    void Update(float layerClock) override;
    // Hides the layer while paused.
    void SetPaused(bool paused) override;
    // "state" "pick", "drop" or "put"; "offset" moves the sprite from under the cursor's point.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;
    // Following: the sprite moves under the drag window keeping its place on screen. A pick during
    // the flight back keeps the home of the first pick.
    void SetState(std::uint32_t value);

    std::uint32_t state = kNone;
    std::uint32_t reserved[2] = {0, 0};
    Halvorn::Vector2 home;
    Halvorn::GUIWindow* homeParent = nullptr;  // not owned
    Halvorn::Vector2 offset;
    std::int32_t extraHeight = 0;
    Halvorn::Vector2 flyFrom;
    float progress = 0.0f;
    Halvorn::GUIWindow* dragWindow = nullptr;  // owned; listed in the GUI manager's windows

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    // Back under the home parent, at the position it holds there.
    void PutBack();

    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
