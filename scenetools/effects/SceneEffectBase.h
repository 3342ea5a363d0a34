// One effect that a scene layer carries (its "effect" attribute). An effect is bound to its layer
// when made and reads it (visibility, alpha, position) in every update of its scene.
#pragma once

namespace SceneTools {

class SceneEffectBase {
public:
    SceneEffectBase() = default;
    virtual ~SceneEffectBase() = default;
    SceneEffectBase(const SceneEffectBase&) = delete;
    SceneEffectBase& operator=(const SceneEffectBase&) = delete;

    // One frame; `paused` while the scene does not play.
    virtual void Update(bool paused) { (void)paused; }
};

}  // namespace SceneTools
