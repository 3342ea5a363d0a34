/*
 * Moves a sprite's alpha linearly from alphaFrom to alphaTo over time seconds of layer clock.
 * Change reads the attributes and fixes start on the layer clock. Update then works out the alpha
 * from the clock on each tick rather than adding steps, so a skipped tick loses nothing.
 * SaveFields and LoadFields copy the timing and alpha fields through a fade state record, which
 * does not hold paused.
 */
#include "scenetools/animations/SceneFadeSubAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Color.h"
#include "engine/core/math/Random.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

SceneFadeSubAnimation::SceneFadeSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {
    // With equal alphas, an Update before any "alpha" attribute works out the current alpha and so
    // writes nothing.
    alphaFrom = alphaTo = m_sprite->color.a;
}

SceneFadeSubAnimation::~SceneFadeSubAnimation() = default;

void SceneFadeSubAnimation::SetPaused(bool value) { paused = value ? 1 : 0; }

void SceneFadeSubAnimation::Change(Node& node, float layerClock, float startOffset, float startTime, bool) {
    BeginChange();
    Halvorn::Color color;
    if (ReadColor(node, "color", color)) {
        m_sprite->color = color;
        m_sprite->window->SetColor(color);
    }
    ReadNumber(node, "time", time);
    // A non-finite time becomes 0, which Update treats as an instant fade: it sets alphaTo and
    // stops.
    time = FiniteOrZero(time);
    Halvorn::Vector2 alpha;
    if (ReadPair(node, "alpha", alpha)) {
        alphaFrom = alpha.x;
        alphaTo = alpha.y;
    }
    ReadFlag(node, "loop", loop);
    // Example: clock 10, startOffset 2 and startTime 1 give origin 8 and start 9.
    const float origin = layerClock - FiniteOrZero(startOffset);
    startTime = FiniteOrZero(startTime);
    start = startTime < -0.0001f ? origin + time * Halvorn::RandomFloat() : origin + startTime;
}

void SceneFadeSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!playing || paused) return;
    float value = alphaTo;
    if (time <= 0.0001f) {
        playing = 0;
    } else {
        float elapsed = layerClock - start;
        if (!std::isfinite(elapsed)) elapsed = 0.0f;
        if (elapsed > time) {
            if (loop) {
                // Whole periods at once: a start far in the past must not cost one step per period.
                // Like taking periods off one by one, a multiple of the period lands on its end.
                elapsed = std::fmod(elapsed, time);
                if (elapsed <= 0.0f) elapsed = time;
            } else {
                playing = 0;
                elapsed = time;
            }
        }
        // Before start, elapsed is negative and the clamp holds alphaFrom. Example: from 0 to 1
        // with time 2, elapsed 0.5 gives r 0.25 and alpha 0.25; looping at elapsed 5, fmod gives 1
        // and alpha 0.5.
        const float r = std::clamp(elapsed / time, 0.0f, 1.0f);
        value = (1.0f - r) * alphaFrom + r * alphaTo;
    }
    if (std::fabs(m_sprite->color.a - value) > 0.0001f) m_sprite->SetAlpha(value);
}

void SceneFadeSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneFadeSubAnimationState&>(state);
    record.time = time;
    record.alphaFrom = alphaFrom;
    record.alphaTo = alphaTo;
    record.loop = loop;
    record.start = start;
}

void SceneFadeSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneFadeSubAnimationState&>(state);
    time = record.time;
    alphaFrom = record.alphaFrom;
    alphaTo = record.alphaTo;
    loop = record.loop;
    start = record.start;
}

}  // namespace SceneTools
