/*
 * Walks the sprite's scale factors through `track`'s points. Change reads speed, loop and the
 * point list, and prepares the walk when there are two points or more. Update then applies one
 * Step per frame until a walk that does not loop arrives. The record holds loop, speed, and the
 * track with its control.
 */
#include "scenetools/animations/SceneScaleSubAnimation.h"

#include "engine/render/animation/AnimationControl.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

SceneScaleSubAnimation::SceneScaleSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneScaleSubAnimation::~SceneScaleSubAnimation() = default;

void SceneScaleSubAnimation::SetPaused(bool value) {
    // Update never reads `paused`, so the pause takes effect through the track's control.
    if (track.control) track.control->paused = value;
    paused = value ? 1 : 0;
}

void SceneScaleSubAnimation::Change(Node& node, float, float startOffset, float startTime, bool) {
    BeginChange();
    ReadSpeed(node, "speed", speed);
    speed = FiniteOrZero(speed);
    ReadFlag(node, "loop", loop);
    ReadPointList(node, track.points);
    if (track.points.size() >= 2) track.Prepare(FiniteOrZero(startOffset), FiniteOrZero(startTime), speed, loop != 0);
}

void SceneScaleSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!playing || track.points.empty()) return;
    // A single size is set once and ends the sub-animation; Prepare is never called for it.
    if (track.points.size() == 1) {
        m_sprite->SetScale(track.points[0]);
        playing = 0;
        return;
    }
    if (!track.control) return;
    bool arrived = false;
    m_sprite->SetScale(track.Step(speed, loop != 0, arrived));
    // Once cleared here, `playing` becomes `complete` in the base bookkeeping of the next update.
    playing = arrived ? 0 : 1;
}

void SceneScaleSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneScaleSubAnimationState&>(state);
    record.loop = loop;
    track.Save(record, true);
    record.speed = speed;
}

void SceneScaleSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneScaleSubAnimationState&>(state);
    loop = record.loop;
    speed = record.speed;
    track.Load(record, true);
}

}  // namespace SceneTools
