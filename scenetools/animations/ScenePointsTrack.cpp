#include "scenetools/animations/ScenePointsTrack.h"

#include <cmath>

#include "engine/core/math/Random.h"
#include "engine/render/animation/AnimationControl.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

using Halvorn::Vector2;

namespace {

float Distance(const Vector2& a, const Vector2& b) { return Vector2{b.x - a.x, b.y - a.y}.Length(); }

float SegmentSpeed(float speed, float length) { return length > 0.0001f ? std::fabs(speed) / length : 0.0f; }

}  // namespace

ScenePointsTrack::ScenePointsTrack() = default;

ScenePointsTrack::~ScenePointsTrack() = default;

float ScenePointsTrack::SegmentLength(std::size_t first, std::size_t second) const {
    return first < points.size() && second < points.size() ? Distance(points[first], points[second]) : 0.0f;
}

void ScenePointsTrack::Prepare(float startOffset, float startTime, float speed, bool loop) {
    const std::size_t n = points.size();
    control = std::make_unique<Halvorn::AnimationControl>(static_cast<std::uint32_t>(n), 0);
    control->AddRange(0, 0, static_cast<std::uint32_t>(n - 1));
    control->time = 0.0f;
    control->range = 0;
    control->loop = loop;

    float travelled = startOffset + startTime;
    travelled = std::isfinite(travelled) ? travelled * speed : 0.0f;
    if (!std::isfinite(travelled)) travelled = 0.0f;
    std::size_t i = 1;
    float length = SegmentLength(0, 1);
    if (length > 0.0f && travelled >= length) {
        // Whole laps, and the rounds a walk that does not loop makes on its last segment, are taken
        // off at once: they leave the walk where it was, and a long way must not cost a step each.
        if (loop) {
            float lap = 0.0f;
            for (std::size_t k = 1; k < n; ++k) lap += SegmentLength(k - 1, k);
            if (lap > 0.0f && travelled >= lap) travelled = std::fmod(travelled, lap);
        }
        while (length > 0.0f && travelled >= length) {
            travelled -= length;
            if (++i >= n) i = loop ? 1 : n - 1;
            length = SegmentLength(i - 1, i);
            if (!loop && i == n - 1 && length > 0.0f && travelled >= length) travelled = std::fmod(travelled, length);
        }
    }
    from = static_cast<std::uint32_t>(i - 1);
    to = static_cast<std::uint32_t>(i);
    control->speed = SegmentSpeed(speed, length);
    if (startTime < 0.0f)
        Halvorn::PickRandomTimeInRange(*control);
    else
        control->time = static_cast<float>(i - 1) + (length > 0.0f ? travelled / length : 0.0f);
    control->playing = true;
}

Vector2 ScenePointsTrack::Step(float speed, bool loop, bool& arrived) {
    control->speed = SegmentSpeed(speed, SegmentLength(from, to));
    control->Update();
    from = control->currentFrame;
    to = control->nextFrame;
    if (from >= points.size() || to >= points.size()) from = to = 0;
    const Vector2 value = Halvorn::Lerp(points[from], points[to], Halvorn::Clamp01(control->blendFactor));
    // Only the end of the control's range ends the walk: a frame can land within the tolerance of
    // a point on the way, and the walk must not stop there.
    arrived = !(Distance(value, points[to]) > 0.0001f || loop || control->playing);
    return value;
}

void ScenePointsTrack::Save(ScenePointsSubAnimationState& record, bool walk) const {
    if (walk && control) record.control.Take(*control, record.rangeNumber, record.rangeFirst, record.rangeLast);
    record.from = from;
    record.to = to;
    record.points = points;
}

void ScenePointsTrack::Load(const ScenePointsSubAnimationState& record, bool walk) {
    points = record.points;
    if (walk && !control && points.size() >= 2) {
        // The file's reader has kept the range within the points, so last + 1 cannot wrap.
        control = std::make_unique<Halvorn::AnimationControl>(record.rangeLast + 1, 0);
        record.control.Give(*control, record.rangeNumber, record.rangeFirst, record.rangeLast);
    }
    from = record.from;
    to = record.to;
}

}  // namespace SceneTools
