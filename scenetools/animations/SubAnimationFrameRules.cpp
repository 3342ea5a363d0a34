/*
 * Frame and loop rules shared by kinds that play an AnimationControl or a counted player. They
 * clamp frames into a control's range, install a frame range, turn the loop and count attributes
 * into a loop flag plus counted plays, and replay a counted control during updates. Another pair
 * copies the control and the counts to and from a model state record.
 */
#include "scenetools/animations/SubAnimationFrameRules.h"

#include <algorithm>

#include "engine/render/animation/AnimationControl.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

namespace {

constexpr std::uint32_t kWholeRange = 0xFFFFFFFFu;  // "-1" read as an unsigned number

}  // namespace

std::uint32_t ClampFrame(const Halvorn::AnimationControl& control, std::uint32_t frame) {
    // A control with 0 frames clamps every frame to 0; with 10 frames, 42 becomes 9.
    const std::uint32_t lastFrame = control.frameCount ? control.frameCount - 1 : 0;
    return std::min(frame, lastFrame);
}

void SetFrameRange(Halvorn::AnimationControl& control, const std::uint32_t (&frames)[2]) {
    const std::uint32_t first = frames[0] == kWholeRange ? 0 : frames[0];
    // A first of -1 means frame 0, and a last of -1 means the control's last frame.
    const std::uint32_t last = frames[1] == kWholeRange ? ClampFrame(control, kWholeRange) : frames[1];
    // The range goes into slot 0, and playback restarts at its start.
    control.AddRange(0, ClampFrame(control, first), ClampFrame(control, last));
    control.time = 0.0f;
    control.range = 0;
}

void ApplyLoopRule(std::optional<bool> loop, std::optional<std::uint32_t> count, bool& playerLoop,
                   const CountedPlays& plays) {
    // Without a loop attribute nothing changes, even when a count is given.
    if (!loop) return;
    if (!*loop) {
        playerLoop = false;
        plays.counted = 0;
        return;
    }
    if (!count) {
        playerLoop = true;
        plays.counted = 0;
        return;
    }
    // A count of 0 with loop on changes nothing at all.
    if (*count == 0) return;
    plays.counted = 1;
    plays.count = *count;
    plays.playsDone = 0;
    playerLoop = false;
}

void UpdateCountedControl(Halvorn::AnimationControl& control, float layerClock, float& lastClock,
                          const CountedPlays& plays, std::uint8_t& playing) {
    if (!plays.counted) {
        playing = control.playing ? 1 : 0;
    } else if (playing && !control.playing) {
        ++plays.playsDone;
        if (plays.playsDone < plays.count) {
            // The replay starts at the layer time that passed since the previous update, not at 0.
            control.time = FiniteOrZero(layerClock - lastClock);
            control.playing = true;
            control.finished = false;
        } else {
            playing = 0;
        }
    }
    lastClock = layerClock;
}

void SaveFrameState(const Halvorn::AnimationControl& control, std::uint8_t counted, std::uint32_t count,
                    std::uint32_t playsDone, SceneModelSubAnimationState& record) {
    // The control's range number and its first and last frames are saved with the counts, so
    // loading can restore them through Give.
    record.control.Take(control, record.rangeNumber, record.rangeFirst, record.rangeLast);
    record.counted = counted;
    record.count = count;
    record.playsDone = playsDone;
}

void LoadFrameState(Halvorn::AnimationControl& control, const CountedPlays& plays,
                    const SceneModelSubAnimationState& record) {
    record.control.Give(control, record.rangeNumber, record.rangeFirst, record.rangeLast);
    plays.counted = record.counted;
    plays.count = record.count;
    plays.playsDone = record.playsDone;
}

}  // namespace SceneTools
