// The scene's camera animation: its commands on the camera model's control, a state saved while
// looping and restored without a jump, states without a model, and the state record's bytes: written
// and read back unchanged, refused when cut short, harmless when its control block is damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/model/Model.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/camera/SceneCameraAnimationState.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/scenetools/animations/MediaAnimationFixture.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace SceneAnimationTest {
namespace {

using Halvorn::AnimationControl;
using SceneTools::SceneCameraAnimation;
using SceneTools::SceneCameraAnimationState;

// Every test here has the "walker" model registered on top of the media fixture.
class CameraAnimation : public MediaAnimationFixture {
protected:
    void SetUp() override {
        MediaAnimationFixture::SetUp();
        RegisterWalker();
    }
    // The inner scope closes the file before its bytes are read back from camera.bin in the test's
    // directory.
    std::string Saved(const SceneCameraAnimationState& state) {
        const std::string path = m_dir / "camera.bin";
        {
            Halvorn::FileBinary file(TestSupport::W(path), 1, 0);
            state.Save(file);
        }
        return TestSupport::TempDir::Read(path);
    }
    // The state loads from an in-memory copy of the bytes. A record that is cut short makes Load
    // throw FileError, as the refusal test checks.
    static void Read(SceneCameraAnimationState& state, const std::string& bytes) {
        std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(bytes);
        state.Load(*file);
    }
    // A state saved from the walker's animation looping at `time` frames.
    std::unique_ptr<SceneCameraAnimationState> LoopingState(float time) {
        // The state is saved, written to bytes and read into a new state, so callers get what a
        // load from disk would produce.
        SceneCameraAnimation source(&Keeper(), &m_camera);
        source.SetModel("walker");
        source.ExecuteCommand("loop");
        source.control->time = time;
        std::unique_ptr<SceneCameraAnimationState> state = source.CreateState();
        source.SaveState(*state);
        auto loaded = std::make_unique<SceneCameraAnimationState>();
        Read(*loaded, Saved(*state));
        return loaded;
    }

    Halvorn::Camera m_camera{false};
};

TEST_F(CameraAnimation, CommandsDriveTheCameraModelsAnimation) {
    SceneCameraAnimation animation(&Keeper(), &m_camera);
    // A new animation's speed defaults to 10.
    EXPECT_FLOAT_EQ(animation.speed, 10.0f);
    animation.ExecuteCommand("pause");
    // Without a model, a command is neither applied nor stored.
    EXPECT_EQ(animation.command, "") << "no model: not remembered";

    animation.SetModel("walker");
    EXPECT_EQ(animation.command, "new_model");
    ASSERT_NE(animation.model, nullptr);
    // The animation holds its own model, not the instance the keeper hands out, and drives that
    // model's control.
    EXPECT_NE(animation.model.get(), Keeper().GetModel("walker"));
    ASSERT_EQ(animation.control, animation.model->animationControl.get());
    AnimationControl& control = *animation.control;

    // Loop is set beforehand so the test can show that "start" clears it.
    control.loop = true;
    animation.ExecuteCommand("start");
    EXPECT_FALSE(control.loop);
    EXPECT_FLOAT_EQ(control.speed, 10.0f);
    EXPECT_FLOAT_EQ(control.time, 0.0f);
    EXPECT_TRUE(control.playing);
    EXPECT_FALSE(control.finished);
    control.time = 5.0f;
    animation.ExecuteCommand("start");
    // A command equal to the stored one is not applied again.
    EXPECT_FLOAT_EQ(control.time, 5.0f) << "the same command again restarts nothing";

    animation.ExecuteCommand("pause");
    EXPECT_FALSE(control.playing);
    animation.ExecuteCommand("resume");
    EXPECT_TRUE(control.playing);

    animation.ExecuteCommand("stop");
    EXPECT_FLOAT_EQ(control.time, 0.0f);
    EXPECT_FALSE(control.playing);
    EXPECT_TRUE(control.finished);
    control.time = 3.0f;
    // The same rule holds for "stop": a second stop leaves time 3 alone.
    animation.ExecuteCommand("stop");
    EXPECT_FLOAT_EQ(control.time, 3.0f);
    animation.ExecuteCommand("start");
    // "start" after "stop" is a new command, so the time goes back to 0.
    EXPECT_FLOAT_EQ(control.time, 0.0f) << "from the beginning";
    EXPECT_TRUE(control.playing);

    control.time = 7.0f;
    animation.speed = 4.0f;
    // "loop" rewinds the time from 7 to 0 and copies the animation's current speed of 4 into the
    // control.
    animation.ExecuteCommand("loop");
    EXPECT_TRUE(control.loop);
    EXPECT_FLOAT_EQ(control.time, 0.0f);
    EXPECT_FLOAT_EQ(control.speed, 4.0f);

    control.time = 2.0f;
    animation.ExecuteCommand("dance");
    // The unknown name replaces the stored command but leaves time and playing untouched.
    EXPECT_EQ(animation.command, "dance") << "an unknown command is kept";
    EXPECT_FLOAT_EQ(control.time, 2.0f);
    EXPECT_TRUE(control.playing);

    const Halvorn::Model* model = animation.model.get();
    // Setting the same model name again keeps both the model instance and the stored command.
    animation.SetModel("walker");
    EXPECT_EQ(animation.model.get(), model) << "the current model stays";
    EXPECT_EQ(animation.command, "dance");
}

TEST_F(CameraAnimation, AStateSavedWhileLoopingContinuesWhereItWas) {
    std::unique_ptr<SceneCameraAnimationState> state = LoopingState(12.5f);
    // The saved command is "loop" with "_on_load" appended.
    EXPECT_EQ(state->command, "loop_on_load");
    EXPECT_EQ(state->modelName, "walker");

    Halvorn::Camera camera(false);
    SceneCameraAnimation restored(&Keeper(), &camera);
    restored.LoadState(*state);
    EXPECT_EQ(restored.command, "loop_on_load");
    ASSERT_NE(restored.control, nullptr);
    const AnimationControl& control = *restored.control;
    EXPECT_TRUE(control.loop);
    EXPECT_TRUE(control.playing);
    EXPECT_FLOAT_EQ(control.speed, 10.0f);
    // Advanced twice by the last frame's step at 10 frames a second: with the model, then on its own.
    const float step = Halvorn::TimerManager::Instance()->frameTime * 10.0f;
    ASSERT_GT(step, 0.0f);
    // LoadState and the frame then each add one step, so the time is 12.5 plus twice the step.
    EXPECT_NEAR(control.time, 12.5f + 2.0f * step, 0.001f);
    // The camera stands where the bone stood after the model's update: frame 12.5 and one step on.
    EXPECT_TRUE(camera.useExtraTransform);
    EXPECT_NEAR(camera.extraTransform.m[3], 12.5f + step, 0.001f);
    EXPECT_NEAR(camera.extraTransform.m[7], 0.0f, 0.0001f);
}

TEST_F(CameraAnimation, AStateWithoutAModelNameChangesNothing) {
    // A state without a model name is ignored, both before and after a model is set.
    SceneCameraAnimation animation(&Keeper(), &m_camera);
    SceneCameraAnimationState state;
    state.command = "start_on_load";
    animation.LoadState(state);
    EXPECT_EQ(animation.model, nullptr);
    EXPECT_EQ(animation.command, "");

    animation.SetModel("walker");
    animation.control->time = 6.0f;
    animation.LoadState(state);
    EXPECT_EQ(animation.command, "new_model");
    // The model's time of 6 and its command survive, and the camera gets no extra transform.
    EXPECT_FLOAT_EQ(animation.control->time, 6.0f);
    EXPECT_FALSE(m_camera.useExtraTransform);
}

TEST_F(CameraAnimation, TheRecordReadsBackToTheSameBytes) {
    // Without a model: no control block, frame 0, an empty name.
    SceneCameraAnimation bare(&Keeper(), &m_camera);
    std::unique_ptr<SceneCameraAnimationState> empty = bare.CreateState();
    // A state created while there is no model has range -1.
    EXPECT_EQ(empty->range, -1);
    bare.SaveState(*empty);
    const std::string bareBytes = Saved(*empty);
    // A record with no model is exactly these 17 bytes. Writing what was read from it must
    // reproduce them.
    EXPECT_EQ(bareBytes, std::string("\0\x09_on_load\0\0\0\0\0\x01\0", 17));
    SceneCameraAnimationState bareLoaded;
    Read(bareLoaded, bareBytes);
    EXPECT_EQ(bareLoaded.loadedControl, nullptr);
    EXPECT_EQ(Saved(bareLoaded), bareBytes);

    SceneCameraAnimation source(&Keeper(), &m_camera);
    source.SetModel("walker");
    source.ExecuteCommand("start");
    source.control->time = 3.5f;
    // Range -1 is set before saving, so the round trip covers that value too.
    source.control->range = -1;
    SceneCameraAnimationState state;
    source.SaveState(state);
    const std::string bytes = Saved(state);
    // The record holds one byte, the control block, then 15, 4 and 8 more bytes.
    ASSERT_EQ(bytes.size(), 1 + AnimationControl::kStateSize + 15 + 4 + 8);
    // A first byte of 1 means a control block follows. The bare record starts with 0, and loading
    // it leaves loadedControl null.
    EXPECT_EQ(bytes[0], 1);
    SceneCameraAnimationState loaded;
    Read(loaded, bytes);
    ASSERT_NE(loaded.loadedControl, nullptr);
    EXPECT_EQ(loaded.command, "start_on_load");
    EXPECT_EQ(loaded.modelName, "walker");
    EXPECT_FLOAT_EQ(loaded.RestoredTime(), 3.5f);
    EXPECT_FLOAT_EQ(loaded.speed, 10.0f);
    // Writing the loaded state again gives the same bytes, so no field is lost or changed on the
    // way.
    EXPECT_EQ(Saved(loaded), bytes);
}

TEST_F(CameraAnimation, ARecordCutShortIsRefusedAndChangesNothing) {
    SceneCameraAnimation source(&Keeper(), &m_camera);
    source.SetModel("walker");
    SceneCameraAnimationState saved;
    source.SaveState(saved);
    const std::string bytes = Saved(saved);
    // Every length from 0 up to one byte short of the full record must throw.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        SceneCameraAnimationState state;
        state.command = "kept";
        EXPECT_THROW(Read(state, bytes.substr(0, length)), Halvorn::FileError);
        // A failed Load must leave the state's earlier command and empty control as they were.
        EXPECT_EQ(state.command, "kept");
        EXPECT_EQ(state.loadedControl, nullptr);
    }
}

TEST_F(CameraAnimation, ADamagedControlBlockRestoresWithinTheAnimation) {
    SceneCameraAnimationState written;
    written.modelName = "walker";
    written.command = "loop_on_load";
    written.loadedControl = std::make_unique<AnimationControl>(1, 0);
    // The control block is written with a NaN time, an infinite speed, range 777 and a frame far
    // past the walker's frames.
    written.loadedControl->time = std::numeric_limits<float>::quiet_NaN();
    written.loadedControl->speed = std::numeric_limits<float>::infinity();
    written.loadedControl->range = 777;
    written.loadedControl->currentFrame = 0xFFFFFFF0u;
    SceneCameraAnimationState state;
    Read(state, Saved(written));

    SceneCameraAnimation animation(&Keeper(), &m_camera);
    animation.LoadState(state);
    ASSERT_NE(animation.control, nullptr);
    EXPECT_TRUE(std::isfinite(animation.control->time));
    // After LoadState the time is finite, the frame lies inside the walker's frames, and the
    // camera's transform stays finite.
    EXPECT_LT(animation.control->currentFrame, kWalkerFrames);
    EXPECT_TRUE(std::isfinite(m_camera.extraTransform.m[3]));
}

}  // namespace
}  // namespace SceneAnimationTest
