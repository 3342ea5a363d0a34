/*
 * Turns the layer's sprite about a pivot. Change reads speed, loop, the angles and the pivot, then
 * back-dates `start`. Each Update derives the angle from the layer clock alone, blending angleFrom
 * and angleTo by the share of the span already turned, so nothing builds up between frames. The
 * record keeps the angles, start, pivot, speed and loop, but not `paused`.
 */
#include "scenetools/animations/SceneRotateSubAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

using Halvorn::Vector2;

SceneRotateSubAnimation::SceneRotateSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneRotateSubAnimation::~SceneRotateSubAnimation() = default;

void SceneRotateSubAnimation::SetPaused(bool value) { paused = value ? 1 : 0; }

void SceneRotateSubAnimation::Change(Node& node, float layerClock, float startOffset, float startTime, bool) {
    BeginChange();
    ReadSpeed(node, "speed", speed);
    speed = FiniteOrZero(speed);
    ReadFlag(node, "loop", loop);
    if (std::optional<std::string> angle = ReadText(node, "angle")) {
        Halvorn::TrimLeft(*angle);
        Halvorn::TrimRight(*angle);
        // A blank inside the trimmed text means a from angle and a to angle.
        if (angle->find(' ') != std::string::npos) {
            const Vector2 range = ParsePair(*angle);
            angleFrom = range.x;
            angleTo = range.y;
        } else {
            angleFrom = m_sprite->angle;
            angleTo = static_cast<float>(Halvorn::CAtof(angle->c_str()));
        }
    }
    const Vector2 size = m_sprite->window->size;
    pivot = Vector2{size.x * 0.5f, size.y * 0.5f};
    if (std::optional<std::string> where = ReadText(node, "pivot")) {
        // Any "center" keeps the centre on both axes. Otherwise "left" wins over "right" and
        // "bottom" over "top", and an axis that names neither stays centred.
        if (where->find("center") == std::string::npos) {
            if (where->find("left") != std::string::npos)
                pivot.x = 0.0f;
            else if (where->find("right") != std::string::npos)
                pivot.x = size.x;
            if (where->find("bottom") != std::string::npos)
                pivot.y = 0.0f;
            else if (where->find("top") != std::string::npos)
                pivot.y = size.y;
        }
    } else {
        // "point" is read only when there is no "pivot".
        ReadPair(node, "point", pivot);
    }
    // With speed 30 and 2 seconds of offset plus start time, the first update finds 60 degrees
    // already turned.
    start = layerClock - FiniteOrZero(startOffset) - FiniteOrZero(startTime);
}

void SceneRotateSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!playing || paused) return;
    const float span = std::fabs(angleTo - angleFrom);
    float turned = FiniteOrZero((layerClock - start) * speed);
    // Once past its span the turn stops, and a looping one moves `start` on so only the excess
    // counts. From 0 to 90 at 30 per second, with start 0 and clock 4: turned is 120, start
    // becomes 3, turned becomes 30, and the angle is 30.
    playing = span >= turned ? 1 : 0;
    if (!playing && loop) {
        playing = 1;
        start = layerClock - (turned - span) / speed;
        turned = FiniteOrZero((layerClock - start) * speed);
    }
    // Equal angles have no way to go: the turn is at its end at once.
    const float r = span > 0.0f ? std::clamp(turned / span, 0.0f, 1.0f) : 1.0f;
    m_sprite->SetRotation(pivot, (1.0f - r) * angleFrom + r * angleTo);
}

void SceneRotateSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneRotateSubAnimationState&>(state);
    record.angleFrom = angleFrom;
    record.start = start;
    record.angleTo = angleTo;
    record.pivot = pivot;
    record.speed = speed;
    record.loop = loop;
}

void SceneRotateSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneRotateSubAnimationState&>(state);
    angleFrom = record.angleFrom;
    start = record.start;
    angleTo = record.angleTo;
    pivot = record.pivot;
    speed = record.speed;
    loop = record.loop;
}

}  // namespace SceneTools
