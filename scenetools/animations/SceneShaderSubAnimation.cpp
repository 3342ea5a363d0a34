/*
 * Drives the sprite's material animation control, `frame_clock`. Change may swap the material,
 * then either aims the control from its current frame to a target frame to play once, or sets a
 * frame range. It then places the control's time and speed and settles looping and a play count
 * through ApplyLoopRule. Update hands the control to UpdateCountedControl together with `counted`,
 * `count`, `playsDone` and `playing`. The record holds the material name and the control's frame
 * state.
 */
#include "scenetools/animations/SceneShaderSubAnimation.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/animations/SubAnimationFrameRules.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace SceneTools {

SceneShaderSubAnimation::SceneShaderSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneShaderSubAnimation::~SceneShaderSubAnimation() = default;

void SceneShaderSubAnimation::SetPaused(bool value) {
    if (Halvorn::AnimationControl* control = m_sprite->frame_clock) control->paused = value;
}

void SceneShaderSubAnimation::Change(Node& node, float, float startOffset, float startTime, bool) {
    BeginChange();
    // Without a resource registry the name is still kept and saved, but the material is not
    // changed.
    if (ReadText(node, "shader", shaderName) && m_resources)
        m_sprite->SetShaderDescriptor(*m_resources->GetShader(shaderName));

    // The material may have changed the control.
    Halvorn::AnimationControl* control = m_sprite->frame_clock;
    std::uint32_t target = 0;
    const bool toFrame = ReadUnsigned(node, "to_frame", target);
    if (control) {
        if (toFrame) {
            // From the frame the animation stands at; a time loaded from a damaged state counts as 0.
            const float now = FiniteOrZero(control->time);
            // Negative times, and times too large for a 32-bit frame index, count as frame 0; a
            // time of 7.6 gives frame 7.
            const auto current = static_cast<std::uint32_t>(now > 0.0f && now < 4294967040.0f ? now : 0.0f);
            // Both ends are clamped to the control's frames, and the control then restarts at time
            // 0 of range 0, playing once.
            control->AddRange(0, ClampFrame(*control, current), ClampFrame(*control, target));
            control->time = 0.0f;
            control->range = 0;
            control->loop = false;
        }
        std::uint32_t frames[2] = {0, 0};
        if (ReadUnsignedPair(node, "frames", frames)) {
            if (toFrame)
                Halvorn::LogFatal(
                    L"SceneShaderSubAnimation: both 'frames' and 'to_frame' attributes specified! Only one allowed!");
            SetFrameRange(*control, frames);
        }
        if (startTime < 0.0f)
            Halvorn::PickRandomTimeInRange(*control);
        else
            control->time = FiniteOrZero(startOffset + startTime);
        // Every change that finds a control restarts it, even one with neither "frames" nor
        // "to_frame".
        control->playing = true;
        control->finished = false;
        ReadSpeed(node, "speed", control->speed);
    }

    std::optional<bool> loop;
    bool flag = false;
    if (ReadFlag(node, "loop", flag)) {
        if (toFrame)
            Halvorn::LogFatal(
                L"SceneShaderSubAnimation: both 'to_frame' and 'loop' attributes specified! Only one allowed!");
        loop = flag;
    }
    // The count is read as written: no variable reference.
    std::optional<std::uint32_t> plays;
    if (const char* text = node.GetAttribute("count")) plays = Halvorn::CStrtoul(text);
    bool unused = false;
    // Without a control the rule still updates the count fields and writes its loop decision into
    // a throwaway flag.
    ApplyLoopRule(loop, plays, control ? control->loop : unused, {counted, count, playsDone});
}

void SceneShaderSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    Halvorn::AnimationControl* control = m_sprite->frame_clock;
    if (!control) {
        // A sprite without a control stops the sub-animation at once.
        playing = 0;
        return;
    }
    UpdateCountedControl(*control, layerClock, lastClock, {counted, count, playsDone}, playing);
}

void SceneShaderSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    auto& record = static_cast<SceneShaderSubAnimationState&>(state);
    record.name = shaderName;
    // When the sprite has no control, only the name is saved.
    if (const Halvorn::AnimationControl* control = m_sprite->frame_clock)
        SaveFrameState(*control, counted, count, playsDone, record);
}

void SceneShaderSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneShaderSubAnimationState&>(state);
    // An empty saved name keeps the current material.
    if (!record.name.empty()) {
        shaderName = record.name;
        if (m_resources) m_sprite->SetShaderDescriptor(*m_resources->GetShader(shaderName));
    }
    if (Halvorn::AnimationControl* control = m_sprite->frame_clock)
        LoadFrameState(*control, {counted, count, playsDone}, record);
}

}  // namespace SceneTools
