// "scene_player": asks the scene player to open or close the layer's nested scene. The scene player
// acts on the request when it next looks at its nested players; the kind itself has no time.
#pragma once

#include "scenetools/animations/SceneSubAnimation.h"

namespace SceneTools {

class ScenePlayerSubAnimation : public SceneSubAnimation {
public:
    explicit ScenePlayerSubAnimation(const SubAnimationContext& context);
    ~ScenePlayerSubAnimation() override;

    // "scene_player_state" ("open" or "close") becomes the layer's requested nested-player state.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;
};

}  // namespace SceneTools
