#include "scenetools/animations/SceneMovementSubAnimation.h"

#include <cmath>

#include "engine/core/math/Random.h"
#include "engine/render/animation/AnimationControl.h"
#include "gametools/math/Spline.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

using Halvorn::Vector2;

SceneMovementSubAnimation::SceneMovementSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneMovementSubAnimation::~SceneMovementSubAnimation() = default;

void SceneMovementSubAnimation::SetPaused(bool value) {
    if (track.control) track.control->paused = value;
    paused = value ? 1 : 0;
}

void SceneMovementSubAnimation::Change(Node& node, float layerClock, float startOffset, float startTime, bool) {
    BeginChange();
    ReadSpeed(node, "speed", speed);
    speed = FiniteOrZero(speed);
    ReadFlag(node, "loop", loop);
    ReadPointList(node, track.points);
    spline = 0;
    ReadFlag(node, "spline", spline);
    if (track.points.size() < 2) return;
    startOffset = FiniteOrZero(startOffset);
    startTime = FiniteOrZero(startTime);
    if (spline)
        PrepareSpline(layerClock, startOffset, startTime);
    else
        track.Prepare(startOffset, startTime, speed, loop != 0);
}

void SceneMovementSubAnimation::PrepareSpline(float layerClock, float startOffset, float startTime) {
    curve.reset();
    splineStart = layerClock - startOffset - startTime;
    std::vector<Vector2> points = track.points;
    float straight = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        straight += Vector2{points[i].x - points[i - 1].x, points[i].y - points[i - 1].y}.Length();
    if (points.size() == 2) {
        // An S-bend through two random inner points, on either side of the straight line.
        const Vector2 p0 = points[0];
        const Vector2 d{points[1].x - p0.x, points[1].y - p0.y};
        const Vector2 across{-d.y, d.x};
        const float a = 0.5f * Halvorn::RandomFloat();
        const float b = 0.5f + 0.5f * Halvorn::RandomFloat();
        const float bend = 0.5f * a * b;
        const Vector2 q1{p0.x + a * d.x + bend * across.x, p0.y + a * d.y + bend * across.y};
        const Vector2 q2{p0.x + b * d.x - bend * across.x, p0.y + b * d.y - bend * across.y};
        points = {p0, q1, q2, points[1]};
    }
    BuildCurve(points);
    // The curve takes as long as the straight walk through the points would.
    speed = FiniteOrZero(speed / straight * curve->GetLength());
}

void SceneMovementSubAnimation::BuildCurve(const std::vector<Vector2>& points) {
    curve = std::make_unique<GameTools::Spline>();
    for (const Vector2& point : points) curve->AddPoint(point);
    curve->Build(5.0f);
}

void SceneMovementSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!playing) return;
    const std::vector<Vector2>& points = track.points;
    if (points.empty()) return;
    if (points.size() == 1) {
        m_sprite->SetPosition(points[0]);
        playing = 0;
        return;
    }
    if (spline) {
        UpdateSpline(layerClock);
        return;
    }
    if (!track.control) return;
    bool arrived = false;
    m_sprite->SetPosition(track.Step(speed, loop != 0, arrived));
    playing = arrived ? 0 : 1;
}

void SceneMovementSubAnimation::UpdateSpline(float layerClock) {
    if (paused || !curve) return;
    const float length = curve->GetLength();
    float travelled = FiniteOrZero((layerClock - splineStart) * speed);
    playing = travelled < length ? 1 : 0;
    if (!playing && loop) {
        playing = 1;
        // Whole rounds at once; like taking them off one by one, a multiple of the length lands on
        // the end of the curve.
        if (length > 0.0f && travelled > length) {
            travelled = std::fmod(travelled, length);
            if (travelled <= 0.0f) travelled = length;
        }
    }
    m_sprite->SetPosition(curve->GetPoint(travelled));
}

void SceneMovementSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneMovementSubAnimationState&>(state);
    record.spline = spline;
    record.loop = loop;
    // The curve's walk is timed by its start alone; the points' control plays no part in it.
    track.Save(record, !spline);
    if (spline) record.splineStart = splineStart;
    record.speed = speed;
}

void SceneMovementSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneMovementSubAnimationState&>(state);
    spline = record.spline;
    loop = record.loop;
    speed = record.speed;
    track.Load(record, !spline);
    if (spline) {
        splineStart = record.splineStart;
        // The saved speed is already the curve's; an S-bend drawn again would be another curve, so
        // the curve goes through the points as they are. Fewer than two points make no curve.
        if (!curve && track.points.size() >= 2) BuildCurve(track.points);
    }
}

}  // namespace SceneTools
