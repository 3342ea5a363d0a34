/*
 * Drives a camera from an animated model's first bone and steers that model's animation by named
 * commands. SetModel installs a copy of a registry model and resets the command; ExecuteCommand
 * sets the control's time, speed, loop and playing flags; UpdateCamera advances the model and
 * passes the bone's pose on. Saving stores the command in its "_on_load" form, so loading
 * continues the animation instead of restarting it.
 */
#include "scenetools/camera/SceneCameraAnimation.h"

#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/Skeleton.h"
#include "gametools/resources/DataKeeper.h"
#include "scenetools/camera/SceneCameraAnimationState.h"

namespace SceneTools {

SceneCameraAnimation::SceneCameraAnimation(GameTools::DataKeeper* registry, Halvorn::Camera* driven)
    : resources(registry), camera(driven) {}

SceneCameraAnimation::~SceneCameraAnimation() = default;

void SceneCameraAnimation::SetModel(const std::string& name) {
    if (name == modelName || !resources) return;
    std::unique_ptr<Halvorn::Model> copy = Halvorn::Model::Create(*resources->GetModel(name));
    if (!copy) return;
    model = std::move(copy);
    // Owned by the copied model, so it changes whenever the model does.
    control = model->animationControl.get();
    modelName = name;
    command = "new_model";
}

void SceneCameraAnimation::ExecuteCommand(const std::string& name) {
    // A second "start" in a row therefore does not rewind a playing animation.
    if (name == command || !control) return;
    Halvorn::AnimationControl& c = *control;
    if (name == "start") {
        c.loop = false;
        c.speed = speed;
        c.time = 0.0f;
        c.playing = true;
        c.finished = false;
    } else if (name == "start_on_load") {
        c.playing = true;
        c.finished = false;
    } else if (name == "loop") {
        c.time = 0.0f;
        c.speed = speed;
        c.loop = true;
        c.playing = true;
        c.finished = false;
    } else if (name == "loop_on_load") {
        c.speed = speed;
        c.loop = true;
        c.playing = true;
        c.finished = false;
    } else if (name == "stop" || name == "stop_on_load") {
        c.time = 0.0f;
        c.playing = false;
        c.finished = true;
    } else if (name == "pause" || name == "pause_on_load") {
        c.playing = false;
    } else if (name == "resume" || name == "resume_on_load") {
        c.playing = true;
        c.finished = false;
    }
    // Kept even when no branch matched, so a repeated unknown name is skipped too.
    command = name;
}

std::unique_ptr<SceneCameraAnimationState> SceneCameraAnimation::CreateState() const {
    return std::make_unique<SceneCameraAnimationState>();
}

void SceneCameraAnimation::SaveState(SceneCameraAnimationState& state) const {
    state.modelName = modelName;
    // For example "loop" is saved as "loop_on_load", which keeps the restored time; "new_model"
    // becomes "new_model_on_load", which no branch handles.
    state.command = command + "_on_load";
    state.frameTime = 0.0f;
    state.liveControl = control;
    if (!control) return;
    state.frameTime = control->time;
    state.speed = control->speed;
    state.loop = control->loop;
    state.range = control->range;
}

void SceneCameraAnimation::LoadState(const SceneCameraAnimationState& state) {
    if (state.modelName.empty()) return;
    // A changed model resets the command to "new_model", so the saved command below runs; with the
    // same model, a saved command equal to the current one does nothing.
    SetModel(state.modelName);
    if (control) {
        control->time = 0.0f;
        control->range = state.range;
        control->loop = state.loop;
        control->speed = state.speed;
        control->time = state.RestoredTime();
    }
    ExecuteCommand(state.command);
    UpdateCamera();
    if (control) control->Update();
}

void SceneCameraAnimation::UpdateCamera() {
    if (!model || !model->skeleton || model->skeleton->boneCount < 1 || !model->skeleton->bones) return;
    // Advanced before the bone is read, even when there is no camera to receive the pose.
    model->Update(false);
    const Halvorn::Matrix4& pose = model->skeleton->bones[0].vertexMatrix;
    if (!camera) return;
    camera->extraTransform = pose;
    camera->useExtraTransform = !pose.Equals(Halvorn::Matrix4::Translation(Halvorn::Vector3{0, 0, 0}));
}

}  // namespace SceneTools
