/*
 * Builds a layer's sub-animations into slots indexed by kind. Kinds above the window kind are
 * created only when their control type matches the layer sprite's type. The window kind and the
 * kinds after it are configured straight away from the layer's own element. Change sends each
 * element of a description to the slot of its kind. The query methods treat a missing slot as
 * fatal.
 */
#include "scenetools/animations/SceneAnimation.h"

#include <string>

#include "engine/core/log/MessageManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimationDescription.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationDescription.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneAnimation::SceneAnimation(const SubAnimationContext& context)
    : m_context(context), m_sprite(context.layer ? context.layer->GetSprite() : nullptr) {
    // Slots are sized for every kind, so a kind number indexes its slot directly.
    m_slots.resize(kSubAnimationCount);
    // A layer without a sprite counts as control type 0.
    const std::uint32_t controlType = m_sprite ? m_sprite->type : 0;
    for (std::uint32_t kind = 0; kind < kSubAnimationCount; ++kind) {
        if (kind > kSubAnimationWindow && SubAnimationKinds()[kind].controlType != controlType) continue;
        m_slots[kind] = CreateSubAnimation(kind, context);
        // Kinds below the window kind are not configured from the layer's element. The rest get
        // zero times and a non-instant change.
        if (kind < kSubAnimationWindow || !m_slots[kind]) continue;
        if (GameTools::XMLNode<char>* element = context.layer ? context.layer->GetElement() : nullptr)
            m_slots[kind]->Change(*element, 0.0f, 0.0f, 0.0f, false);
    }
}

SceneAnimation::~SceneAnimation() = default;

void SceneAnimation::Change(const SceneAnimationDescription& description, float layerClock, float startOffset,
                            float startTime, bool instant) {
    for (const auto& element : description.elements) {
        SceneSubAnimation* sub = GetSubAnimation(element->kind);
        // An element whose kind has no slot here is logged and skipped, and the remaining elements
        // still apply.
        if (!sub) {
            Halvorn::LogError(L"(SceneAnimation::Change): it's not suitable animation");
            continue;
        }
        sub->Change(*element->node, layerClock, startOffset, startTime, instant);
    }
}

SceneSubAnimation* SceneAnimation::GetSubAnimation(std::uint32_t kind) const {
    return kind < m_slots.size() ? m_slots[kind].get() : nullptr;
}

bool SceneAnimation::IsPlayingSubAnimation(std::uint32_t kind) const {
    const SceneSubAnimation* sub = GetSubAnimation(kind);
    if (!sub) Halvorn::LogFatal(L"IsPlayingSubAnimation: Cannot find sub animation with type " + std::to_wstring(kind));
    return sub->IsPlaying();
}

bool SceneAnimation::IsSubAnimationComplete(std::uint32_t kind) const {
    const SceneSubAnimation* sub = GetSubAnimation(kind);
    if (!sub)
        Halvorn::LogFatal(L"IsSubAnimationComplete: Cannot find sub animation with type " + std::to_wstring(kind));
    // Any nonzero complete value counts as complete.
    return sub->complete != 0;
}

}  // namespace SceneTools
