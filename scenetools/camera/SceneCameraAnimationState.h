// The saved form of the scene's camera animation. Its record, little-endian: u8 1 when the animation
// had a model (and so a control), the control's state block when it had, the last command with
// "_on_load" appended (short string), the control's frame time (f32, 0 without a control; read back
// but not used when restoring: the control block has it) and the camera model's name (short string).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {
class AnimationControl;
class FileBinary;
}  // namespace Halvorn

namespace SceneTools {

class SceneCameraAnimationState {
public:
    SceneCameraAnimationState();
    virtual ~SceneCameraAnimationState();
    SceneCameraAnimationState(const SceneCameraAnimationState&) = delete;
    SceneCameraAnimationState& operator=(const SceneCameraAnimationState&) = delete;

    // The live control when the state has one, else the control read back.
    virtual void Save(Halvorn::FileBinary& file) const;
    // A record cut short is a FileError; the state is then left as it was.
    virtual void Load(Halvorn::FileBinary& file);

    // The frame time restoring gives the camera model's control: the control block's when the
    // state was read back with one, else `frameTime`.
    float RestoredTime() const;

    std::string command;
    std::string modelName;
    float frameTime = 0.0f;  // the control's at saving
    // What restoring gives the camera model's control besides its time.
    float speed = 0.0f;
    bool loop = false;
    std::int32_t range = -1;
    const Halvorn::AnimationControl* liveControl = nullptr;    // at saving; not owned
    std::unique_ptr<Halvorn::AnimationControl> loadedControl;  // read back from a file
};

}  // namespace SceneTools
