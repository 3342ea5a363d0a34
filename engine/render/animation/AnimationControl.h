// Turns the engine clock into a position among numbered frames: the texture layers of materials and
// the vertex frames of models animate through it. Its state is public; owners start, stop and move
// an animation by writing the fields and call Update once a frame.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace Halvorn {

class FileBinary;

class AnimationControl {
public:
    // Range keys are ordered as unsigned 32-bit values, so the whole animation (-1) comes last.
    struct UnsignedKeyOrder {
        bool operator()(std::int32_t a, std::int32_t b) const {
            return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
        }
    };
    using Ranges = std::map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>, UnsignedKeyOrder>;

    // The bytes of the state block that Save writes and Load reads.
    static constexpr std::uint32_t kStateSize = 28;

    // Stopped at time 0 on range -1, which spans the whole animation. Mode 1: a range that loops or
    // runs backwards counts one frame more, so its last frame blends on into the one after it.
    AnimationControl(std::uint32_t frameCount, std::uint32_t mode);
    AnimationControl(const AnimationControl&) = default;
    AnimationControl& operator=(const AnimationControl&) = default;
    virtual ~AnimationControl();

    // Adds the range, or moves the frames of an existing key. first > last runs backwards.
    void AddRange(std::int32_t key, std::uint32_t first, std::uint32_t last);
    // The first and last frame of the current range; a key the control does not hold plays frame 0
    // alone, and looking it up adds nothing.
    std::pair<std::uint32_t, std::uint32_t> CurrentRangeFrames() const;
    // Advances the time by the last frame's length and computes the current and next frame and the
    // blend between them.
    void Update();
    // The state block: speed, time, the loop, blend, playing and finished flags, the range key, both
    // frames and the blend factor. Mode, frame count, pause, step limit and ranges are not in it.
    void Save(FileBinary& file) const;
    void Load(FileBinary& file);

    std::uint32_t mode;
    std::uint32_t frameCount;
    float speed = 0.0f;  // frames per second
    float time = 0.0f;   // frames since the start of the current range
    bool loop = false;
    bool blend = true;  // false: blendFactor is always 0
    bool playing = false;
    bool paused = false;
    bool finished = false;
    std::int32_t range = -1;
    std::uint32_t currentFrame = 0;
    std::uint32_t nextFrame = 0;
    float blendFactor = 0.0f;
    Ranges ranges;
    bool limitStep = false;  // one Update advances at most one frame
};

}  // namespace Halvorn
