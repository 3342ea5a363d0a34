// The scene state the scene state harness reads and its seeds are written for: a player owning its
// variables, with a layer "all" that has every sub-animation kind (a video layer) and a layer "fade"
// with a fade only.
#pragma once

#include <cstdint>
#include <memory>

#include "scenetools/state/SceneState.h"

namespace FuzzSupport {

inline std::unique_ptr<SceneTools::SceneState> MakeSceneStateShape() {
    auto state = std::make_unique<SceneTools::SceneState>();
    state->sceneName = "scene";
    state->variables = std::make_unique<SceneTools::SceneVariableManagerState>();
    auto all = std::make_unique<SceneTools::SceneLayerState>();
    all->name = "all";
    for (std::uint32_t kind = 0; kind < SceneTools::kSubAnimationCount; ++kind)
        all->animation.subStates[kind] = SceneTools::CreateSubAnimationState(kind, true);
    auto fade = std::make_unique<SceneTools::SceneLayerState>();
    fade->name = "fade";
    fade->animation.subStates[SceneTools::kSubAnimationFade] =
        SceneTools::CreateSubAnimationState(SceneTools::kSubAnimationFade);
    state->layers->layers.push_back(std::move(all));
    state->layers->layers.push_back(std::move(fade));
    return state;
}

}  // namespace FuzzSupport
