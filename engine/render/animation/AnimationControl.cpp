#include "engine/render/animation/AnimationControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/time/TimerManager.h"

namespace Halvorn {

namespace {

float LastFrameSeconds() {
    const TimerManager* timers = TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

}  // namespace

AnimationControl::AnimationControl(std::uint32_t count, std::uint32_t animationMode)
    : mode(animationMode), frameCount(count) {
    AddRange(-1, 0, frameCount - 1);
}

AnimationControl::~AnimationControl() = default;

void AnimationControl::AddRange(std::int32_t key, std::uint32_t first, std::uint32_t last) {
    ranges[key] = {first, last};
}

std::pair<std::uint32_t, std::uint32_t> AnimationControl::CurrentRangeFrames() const {
    const auto found = ranges.find(range);
    return found == ranges.end() ? std::pair<std::uint32_t, std::uint32_t>{0, 0} : found->second;
}

void AnimationControl::Update() {
    if (frameCount == 1) return;
    const auto [first, last] = CurrentRangeFrames();
    const bool reversed = first > last;
    const std::uint64_t lo = std::min(first, last);
    // In 64 bits: a range over every 32-bit frame number has 2^32 frames, and one more in mode 1.
    std::uint64_t n = std::uint64_t{reversed ? first - last : last - first} + 1;
    if (mode == 1 && (reversed || loop)) ++n;

    if (playing && speed > 0.0001f && !paused) {
        float step = LastFrameSeconds() * speed;
        if (limitStep) step = std::min(step, 1.0f);
        time += step;
    }
    // A time loaded from a damaged state or pushed past the float range by a huge speed would never
    // wrap back into the range; such a time starts the range again.
    if (!std::isfinite(time) || time < 0.0f) time = 0.0f;

    blendFactor = 0.0f;
    currentFrame = nextFrame = 0;
    const double span = static_cast<double>(n - 1);
    // For a time that is not negative, "its whole part reaches n - 1" is "it reaches n - 1".
    if (loop && n != 1) {
        // One reduction instead of a subtraction per lap: a long frame or a high speed can cover
        // any number of laps.
        if (time >= span) time = static_cast<float>(std::fmod(static_cast<double>(time), span));
    } else if (time >= span) {
        time = static_cast<float>(span);
        playing = false;
        finished = true;
    }

    const auto k = static_cast<std::uint64_t>(time);
    std::uint64_t c = k;
    std::uint64_t x = k + 1;
    float f = time - static_cast<float>(k);
    if (x >= n) x = k;
    if (reversed) {
        f = 1.0f - f;
        c = n - 1 - x;
        x = n - 1 - k;
    }
    const std::uint64_t current = c + lo;
    const std::uint64_t next = x + lo;
    currentFrame = current >= frameCount ? 0 : static_cast<std::uint32_t>(current);
    nextFrame = next >= frameCount ? 0 : static_cast<std::uint32_t>(next);
    blendFactor = blend ? f : 0.0f;
}

void AnimationControl::Save(FileBinary& file) const {
    file.Write(&speed, 4, 1);
    file.Write(&time, 4, 1);
    WriteBool(file, loop);
    WriteBool(file, blend);
    WriteBool(file, playing);
    WriteBool(file, finished);
    file.Write(&range, 4, 1);
    file.Write(&currentFrame, 4, 1);
    file.Write(&nextFrame, 4, 1);
    file.Write(&blendFactor, 4, 1);
}

void AnimationControl::Load(FileBinary& file) {
    file.Read(&speed, 4, 1);
    file.Read(&time, 4, 1);
    ReadBool(file, loop);
    ReadBool(file, blend);
    ReadBool(file, playing);
    ReadBool(file, finished);
    file.Read(&range, 4, 1);
    file.Read(&currentFrame, 4, 1);
    file.Read(&nextFrame, 4, 1);
    file.Read(&blendFactor, 4, 1);
}

}  // namespace Halvorn
