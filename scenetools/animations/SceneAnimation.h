// What a layer plays: one slot per sub-animation kind. Slots 0 to 9 belong to every layer, the
// widget kinds 10 to 15 only to a layer whose sprite carries that control. A slot whose kind is not
// built yet stays empty, and elements of its kind are skipped as unsuitable.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {

class SceneAnimationDescription;
class SceneSubAnimation;

class SceneAnimation {
public:
    // Creates the layer's sub-animations; the window and widget kinds are changed at once with the
    // layer's own element, so its attributes configure them as an animation element would.
    explicit SceneAnimation(const SubAnimationContext& context);
    virtual ~SceneAnimation();
    SceneAnimation(const SceneAnimation&) = delete;
    SceneAnimation& operator=(const SceneAnimation&) = delete;

    // Hands each element of the description, in order, to the sub-animation of its kind.
    void Change(const SceneAnimationDescription& description, float layerClock, float startOffset, float startTime,
                bool instant);
    // A kind without a sub-animation on this layer is fatal.
    bool IsPlayingSubAnimation(std::uint32_t kind) const;
    bool IsSubAnimationComplete(std::uint32_t kind) const;

    // Null for an empty slot or a number outside the slots.
    SceneSubAnimation* GetSubAnimation(std::uint32_t kind) const;
    const std::vector<std::unique_ptr<SceneSubAnimation>>& GetSlots() const { return m_slots; }
    const SubAnimationContext& GetContext() const { return m_context; }
    GameTools::Sprite2D* GetSprite() const { return m_sprite; }

private:
    SubAnimationContext m_context;
    GameTools::Sprite2D* m_sprite = nullptr;  // the layer's
    std::vector<std::unique_ptr<SceneSubAnimation>> m_slots;
};

}  // namespace SceneTools
