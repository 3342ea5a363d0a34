// "model": plays a frame range of a 3-D model's animation, the sprite's own or that of a model the
// element takes from the resource registry. A skinned model of its own moves the sprite's window
// along its first bone; one without bones moves the sprite to its box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scenetools/animations/SceneSubAnimation.h"

namespace Halvorn {
class AnimationControl;
class Model;
}  // namespace Halvorn

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneModelSubAnimation : public SceneSubAnimation {
public:
    explicit SceneModelSubAnimation(const SubAnimationContext& context);
    ~SceneModelSubAnimation() override;

    void Update(float layerClock) override;
    void SetPaused(bool paused) override;
    // A negative startTime puts the animation at a random time of its range; otherwise it starts
    // startOffset into it.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    // The own model's control, else the sprite's model's; null when neither has one.
    Halvorn::AnimationControl* GetControl() const;
    // Whether the own model drives the window through its first bone.
    bool HasSkinnedModel() const;

    std::unique_ptr<Halvorn::Model> model;  // the own model: an unregistered copy from the registry
    std::string modelName;
    std::uint8_t counted = 0;
    std::uint32_t count = 0;
    std::uint32_t playsDone = 0;
    float lastClock = 0.0f;

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    // A saved name replaces the own model with a new copy of the registry's.
    void LoadFields(const SceneSubAnimationState& state) override;

private:
    // Drops the own model and, for a name, takes a new copy of the registry's model.
    void SetModel(const std::string& name);
    // Scales the window's model to the window, centres it, poses it by the first bone and moves it
    // to the window's centre.
    void PlaceInWindow();

    GameTools::Sprite2D* m_sprite = nullptr;
};

}  // namespace SceneTools
