// The saved form of one layer's animation: one record per existing sub-animation, in kind order,
// each beginning with its kind (u32) and the flags inactive, playing, wasPlaying and complete (u8
// each), followed by the kind's own fields. Records carry no length, so a reader must be built for
// a scene with the same layers and controls; a record of another kind is a FileError, as are counts
// larger than the bytes left and point indices outside the record's points.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/video/VideoPlayerState.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"

namespace Halvorn {
class AnimationControl;
class FileBinary;
}  // namespace Halvorn

namespace SceneTools {

// A frame animation's state as the movement, scale, model and shader records keep it: speed, frame
// time, loop, interpolate, playing (u8 each), current range, current frame, next frame (u32 each)
// and the blend fraction; 27 bytes.
struct SceneControlBlock {
    static constexpr std::uint32_t kSize = 27;

    void Write(Halvorn::FileBinary& file) const;
    void Read(Halvorn::FileBinary& file);

    // The control's state, with the number and frames of its current range.
    void Take(const Halvorn::AnimationControl& control, std::uint32_t& rangeNumber, std::uint32_t& rangeFirst,
              std::uint32_t& rangeLast);
    // Gives range `rangeNumber` the frames (first, last), then sets the state, whose current range is
    // that one in any file we write; the pause and finished flags are not in the block and stay as they are. A frame
    // beyond the control's frames, which only a damaged file holds, reads as frame 0, as the control's own update takes
    // it.
    void Give(Halvorn::AnimationControl& control, std::uint32_t rangeNumber, std::uint32_t rangeFirst,
              std::uint32_t rangeLast) const;

    float speed = 0.0f;
    float frameTime = 0.0f;
    std::uint8_t loop = 0;
    std::uint8_t interpolate = 0;
    std::uint8_t playing = 0;
    std::uint32_t currentRange = 0xFFFFFFFFu;
    std::uint32_t currentFrame = 0;
    std::uint32_t nextFrame = 0;
    float blend = 0.0f;
};

// Also the whole record of the kinds that keep only the flags (scene_player, window and the
// widgets but the text ones).
class SceneSubAnimationState {
public:
    static constexpr std::uint32_t kBaseSize = 8;

    explicit SceneSubAnimationState(std::uint32_t kind) : kind(kind) {}
    virtual ~SceneSubAnimationState() = default;
    SceneSubAnimationState(const SceneSubAnimationState&) = delete;
    SceneSubAnimationState& operator=(const SceneSubAnimationState&) = delete;

    void Write(Halvorn::FileBinary& file) const;
    // A record of another kind is FileError "Error reading sub animation state from file <name>:
    // Wrong sub animation type '<kind>'!".
    void Read(Halvorn::FileBinary& file);

    std::uint32_t kind;
    std::uint8_t inactive = 1;
    std::uint8_t playing = 0;
    std::uint8_t complete = 0;
    std::uint8_t wasPlaying = 0;

protected:
    virtual void WriteFields(Halvorn::FileBinary&) const {}
    virtual void ReadFields(Halvorn::FileBinary&) {}
};

class SceneFadeSubAnimationState : public SceneSubAnimationState {
public:
    SceneFadeSubAnimationState() : SceneSubAnimationState(kSubAnimationFade) {}

    float time = 0.0f;
    float alphaFrom = 1.0f;
    float alphaTo = 1.0f;
    std::uint8_t loop = 0;
    float start = 0.0f;

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

// The model and the shader records share fields and layout.
class SceneModelSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneModelSubAnimationState(std::uint32_t kind = kSubAnimationModel) : SceneSubAnimationState(kind) {}

    SceneControlBlock control;
    std::uint32_t rangeNumber = 0;
    std::uint32_t rangeFirst = 0;
    std::uint32_t rangeLast = 0;
    std::uint8_t counted = 0;
    std::uint32_t count = 0;
    std::uint32_t playsDone = 0;
    std::string name;

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

class SceneShaderSubAnimationState : public SceneModelSubAnimationState {
public:
    SceneShaderSubAnimationState() : SceneModelSubAnimationState(kSubAnimationShader) {}
};

// The point lists of the movement and scale records, with the indices into them.
class ScenePointsSubAnimationState : public SceneSubAnimationState {
public:
    using SceneSubAnimationState::SceneSubAnimationState;

    std::uint8_t loop = 0;
    SceneControlBlock control;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::uint32_t rangeNumber = 0;
    std::uint32_t rangeFirst = 0;
    std::uint32_t rangeLast = 0;
    float speed = 0.0f;
    std::vector<Halvorn::Vector2> points;

protected:
    // From `from` to the points inclusive.
    void WritePoints(Halvorn::FileBinary& file) const;
    void ReadPoints(Halvorn::FileBinary& file);
    // An active record with points whose indices leave them is FileError.
    void CheckIndices(Halvorn::FileBinary& file) const;
};

class SceneMovementSubAnimationState : public ScenePointsSubAnimationState {
public:
    SceneMovementSubAnimationState() : ScenePointsSubAnimationState(kSubAnimationMovement) {}

    std::uint8_t spline = 0;
    float splineStart = 0.0f;

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

class SceneScaleSubAnimationState : public ScenePointsSubAnimationState {
public:
    SceneScaleSubAnimationState() : ScenePointsSubAnimationState(kSubAnimationScale) {}

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

class SceneRotateSubAnimationState : public SceneSubAnimationState {
public:
    SceneRotateSubAnimationState() : SceneSubAnimationState(kSubAnimationRotate) {}

    float angleFrom = 0.0f;
    float start = 0.0f;
    float angleTo = 0.0f;
    Halvorn::Vector2 pivot;
    float speed = 0.0f;
    std::uint8_t loop = 0;

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

// The player's record follows only when the layer had a video player when the state was made.
class SceneVideoSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneVideoSubAnimationState(bool hasPlayer)
        : SceneSubAnimationState(kSubAnimationVideo), hasPlayer(hasPlayer) {}

    bool hasPlayer;
    GameTools::VideoPlayerState player;

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

class SceneFollowMouseSubAnimationState : public SceneSubAnimationState {
public:
    SceneFollowMouseSubAnimationState() : SceneSubAnimationState(kSubAnimationFollowMouse) {}

    std::uint32_t state = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    Halvorn::Vector2 home;
    Halvorn::Vector2 offset;
    Halvorn::Vector2 flyFrom;
    float progress = 0.0f;
    std::int32_t extraHeight = 0;  // not in the file: read back as 0

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

// The text label and the edit box; the text is stored in UTF-16 units.
class SceneTextLabelSubAnimationState : public SceneSubAnimationState {
public:
    explicit SceneTextLabelSubAnimationState(std::uint32_t kind = kSubAnimationTextLabel)
        : SceneSubAnimationState(kind) {}

    float typingTime = 0.0f;
    float typingProgress = 0.0f;
    std::uint8_t hasText = 0;
    std::wstring text;

protected:
    void WriteFields(Halvorn::FileBinary& file) const override;
    void ReadFields(Halvorn::FileBinary& file) override;
};

// A new record of the kind's class with the initial flags. `hasVideoPlayer` tells a video record
// whether it carries the player's record.
std::unique_ptr<SceneSubAnimationState> CreateSubAnimationState(std::uint32_t kind, bool hasVideoPlayer = false);

class SceneAnimationState {
public:
    SceneAnimationState() = default;
    virtual ~SceneAnimationState() = default;
    SceneAnimationState(const SceneAnimationState&) = delete;
    SceneAnimationState& operator=(const SceneAnimationState&) = delete;

    // The existing records in kind order, without a count.
    void Write(Halvorn::FileBinary& file) const;
    void Read(Halvorn::FileBinary& file);

    std::array<std::unique_ptr<SceneSubAnimationState>, kSubAnimationCount> subStates;
};

}  // namespace SceneTools
