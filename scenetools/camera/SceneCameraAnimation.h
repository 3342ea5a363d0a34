// Moves a camera along an animated model: the first bone of the model's skeleton carries the
// camera's transform. Named commands start, loop, stop, pause and resume the model's animation; the
// "_on_load" forms continue one whose time, speed and loop were restored from a saved state, where
// the plain forms start over.
#pragma once

#include <memory>
#include <string>

namespace Halvorn {
class AnimationControl;
class Camera;
class Model;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneCameraAnimationState;

class SceneCameraAnimation {
public:
    SceneCameraAnimation(GameTools::DataKeeper* resources, Halvorn::Camera* camera);
    virtual ~SceneCameraAnimation();
    SceneCameraAnimation(const SceneCameraAnimation&) = delete;
    SceneCameraAnimation& operator=(const SceneCameraAnimation&) = delete;

    // A copy of the registry's model of that name (its default after a logged error) replaces the
    // current one, and the command becomes "new_model"; the current name does nothing.
    void SetModel(const std::string& name);
    // Nothing for the current command, nor without a model (the command is then not kept either).
    // An unknown command changes nothing but is kept.
    void ExecuteCommand(const std::string& name);

    std::unique_ptr<SceneCameraAnimationState> CreateState() const;
    // The state keeps a reference to the live control for its writer.
    void SaveState(SceneCameraAnimationState& state) const;
    // A state without a model name changes nothing. Otherwise the model, the control's range, loop,
    // speed and time are restored, the saved command (an "_on_load" form) continues the animation
    // and the camera takes the pose at once.
    void LoadState(const SceneCameraAnimationState& state);
    // The model takes its frame and the camera its first bone's pose, marked as an extra transform
    // unless it is the identity. Nothing without a model whose skeleton has a bone.
    void UpdateCamera();

    GameTools::DataKeeper* resources;
    Halvorn::Camera* camera;
    std::string modelName;
    std::string command;
    float speed = 10.0f;  // what "start" and "loop" give the animation
    std::unique_ptr<Halvorn::Model> model;
    Halvorn::AnimationControl* control = nullptr;  // the model's
};

}  // namespace SceneTools
