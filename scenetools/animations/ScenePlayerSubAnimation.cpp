/*
 * Only copies "scene_player_state" into the layer's requested player state; it keeps no clock or
 * fields of its own.
 */
#include "scenetools/animations/ScenePlayerSubAnimation.h"

#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

ScenePlayerSubAnimation::ScenePlayerSubAnimation(const SubAnimationContext& context) : SceneSubAnimation(context) {}

ScenePlayerSubAnimation::~ScenePlayerSubAnimation() = default;

void ScenePlayerSubAnimation::Change(Node& node, float, float, float, bool) {
    BeginChange();
    ReadText(node, "scene_player_state", m_layer->requestedPlayerState);
}

}  // namespace SceneTools
