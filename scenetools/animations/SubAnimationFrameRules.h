// The rules the frame-based kinds (model, shader, video) share: how "frames" sets a control's range,
// how "loop" and "count" choose between playing once, looping for ever and a counted number of
// plays, and how a counted control is restarted when a play ends.
#pragma once

#include <cstdint>
#include <optional>

namespace Halvorn {
class AnimationControl;
}

namespace SceneTools {

class SceneModelSubAnimationState;

// The counted plays of a frame-based kind: while `counted` is set the kind plays `count` times.
struct CountedPlays {
    std::uint8_t& counted;
    std::uint32_t& count;
    std::uint32_t& playsDone;
};

// Range 0 of the control becomes (first, last), -1 standing for the first or the last frame; the
// control starts that range at time 0. Data names the frames, so a frame beyond the animation is
// taken as its last one and no range reaches outside it.
void SetFrameRange(Halvorn::AnimationControl& control, const std::uint32_t (&frames)[2]);
// A frame number from data, clamped to the control's last frame.
std::uint32_t ClampFrame(const Halvorn::AnimationControl& control, std::uint32_t frame);

// `loop` and `count` as read (nothing when absent). A false loop turns looping off; a true one
// without a count loops the player for ever; with a count n > 0 the player plays n times, counted
// by the kind, its own looping off; a count of 0 changes nothing.
void ApplyLoopRule(std::optional<bool> loop, std::optional<std::uint32_t> count, bool& playerLoop,
                   const CountedPlays& plays);

// The counted-mode step of a frame kind's update: a control that has stopped while `playing` counts
// one play more and, below the count, starts its range again one frame step in (`layerClock` minus
// `lastClock`). Outside counted mode `playing` mirrors the control. Remembers the clock.
void UpdateCountedControl(Halvorn::AnimationControl& control, float layerClock, float& lastClock,
                          const CountedPlays& plays, std::uint8_t& playing);

// The model and shader records' frame part: the control with its current range, and the counted
// plays.
void SaveFrameState(const Halvorn::AnimationControl& control, std::uint8_t counted, std::uint32_t count,
                    std::uint32_t playsDone, SceneModelSubAnimationState& record);
void LoadFrameState(Halvorn::AnimationControl& control, const CountedPlays& plays,
                    const SceneModelSubAnimationState& record);

}  // namespace SceneTools
