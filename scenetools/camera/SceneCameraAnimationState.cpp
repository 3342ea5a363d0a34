/*
 * Writes and reads the camera animation record and keeps the control fields that
 * SceneCameraAnimation::LoadState restores.
 */
#include "scenetools/camera/SceneCameraAnimationState.h"

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/render/animation/AnimationControl.h"

namespace SceneTools {

SceneCameraAnimationState::SceneCameraAnimationState() = default;

SceneCameraAnimationState::~SceneCameraAnimationState() = default;

void SceneCameraAnimationState::Save(Halvorn::FileBinary& file) const {
    // A state that was read back and is saved again writes the control it loaded, so the block
    // survives a round trip without a model.
    const Halvorn::AnimationControl* control = liveControl ? liveControl : loadedControl.get();
    const std::uint8_t present = control ? 1 : 0;
    file.Write(&present, 1, 1);
    if (control) control->Save(file);
    Halvorn::WriteShortString(file, command);
    file.Write(&frameTime, 4, 1);
    Halvorn::WriteShortString(file, modelName);
}

void SceneCameraAnimationState::Load(Halvorn::FileBinary& file) {
    // Read aside, so that a record cut short changes nothing.
    bool present = false;
    Halvorn::ReadBool(file, present);
    std::unique_ptr<Halvorn::AnimationControl> control;
    if (present) {
        // A carrier of the saved fields only: the frame count and ranges are the model's.
        control = std::make_unique<Halvorn::AnimationControl>(1, 0);
        control->Load(file);
    }
    std::string readCommand;
    Halvorn::ReadShortString(file, readCommand);
    float readFrame = 0.0f;
    file.Read(&readFrame, 4, 1);
    std::string readName;
    Halvorn::ReadShortString(file, readName);

    command = std::move(readCommand);
    modelName = std::move(readName);
    frameTime = readFrame;
    // A loaded state never points at a live control, so Save uses the one just read.
    liveControl = nullptr;
    loadedControl = std::move(control);
    // Without a control block these fall back to speed 0, no looping and range -1.
    speed = loadedControl ? loadedControl->speed : 0.0f;
    loop = loadedControl && loadedControl->loop;
    range = loadedControl ? loadedControl->range : -1;
}

// Without a control block the saved frameTime is used, which saving leaves at 0 when there was no
// control.
float SceneCameraAnimationState::RestoredTime() const { return loadedControl ? loadedControl->time : frameTime; }

}  // namespace SceneTools
