/*
 * Applies a window element's attributes to the layer's sprite, window and layer. Each attribute is
 * applied only when present, so a later element changes only what it names.
 */
#include "scenetools/animations/SceneWindowSubAnimation.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

SceneWindowSubAnimation::SceneWindowSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context), m_sprite(context.layer->GetSprite()) {}

SceneWindowSubAnimation::~SceneWindowSubAnimation() = default;

void SceneWindowSubAnimation::Change(Node& node, float, float, float, bool) {
    BeginChange();
    Halvorn::GUIWindow* window = m_sprite->window;
    bool enabled = false;
    if (ReadFlag(node, "enabled", enabled)) {
        window->enabled = enabled;
        window->UpdateEnabled();
    }
    Halvorn::Vector2 position;
    if (ReadPair(node, "position", position)) m_sprite->SetPosition(position);
    ReadText(node, "cursor", m_layer->cursor);
    std::uint32_t height = 0;
    if (ReadUnsigned(node, "height", height)) {
        // The depth layer is the base depth plus the height: a height near the top of the unsigned
        // range must not carry the sum past the largest depth layer.
        const std::int64_t base = m_layer->GetBaseDepth();
        // The sum is computed in 64 bits, so it cannot wrap. With base 10 and height 4294967295,
        // the depth is capped at 2147483647, the stored height becomes 2147483637 and the window
        // gets the largest depth layer.
        const std::int64_t largest = std::numeric_limits<std::int32_t>::max();
        const std::int64_t depth = std::min<std::int64_t>(base + height, largest);
        m_layer->height = static_cast<std::int32_t>(std::min(depth - base, largest));
        window->SetDepthLayer(static_cast<std::int32_t>(base + m_layer->height));
    }
    Halvorn::Vector2 scale;
    if (ReadPair(node, "scale", scale)) m_sprite->SetScale(scale);
    bool flip = false;
    // Mirroring toggles the texture, so it runs only when the wanted flip differs from mirrored_h,
    // and mirrored_h then records the new state.
    if (ReadFlag(node, "flip", flip) && flip != m_sprite->mirrored_h) {
        window->MirrorTextureHorizontally();
        m_sprite->mirrored_h = !m_sprite->mirrored_h;
    }
}

}  // namespace SceneTools
