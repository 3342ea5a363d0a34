// The saved form of a layer container: one record per layer in the order of all layers, without a
// count. A layer's record, little-endian: name (short string), clock f32, alpha f32, visible u8,
// enabled u8, position 2 × f32, scale 2 × f32, cursor (short string), colour 4 × f32, height i32,
// mirrored u8, angle f32, pivot 2 × f32, the requested nested-player state (short string), then the
// layer's animation records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "scenetools/state/SceneSubAnimationState.h"

namespace Halvorn {
class FileBinary;
}

namespace SceneTools {

class SceneLayerState {
public:
    SceneLayerState() = default;
    virtual ~SceneLayerState() = default;
    SceneLayerState(const SceneLayerState&) = delete;
    SceneLayerState& operator=(const SceneLayerState&) = delete;

    virtual void Save(Halvorn::FileBinary& file) const;
    // A record of another layer is FileError "Can't load layer '<name>' state - wrong name
    // '<read name>'": a game update renamed it, or the file is damaged.
    virtual void Load(Halvorn::FileBinary& file);

    std::string name;
    float clock = 0.0f;
    float alpha = 1.0f;
    std::uint8_t visible = 1;
    std::uint8_t enabled = 1;
    Halvorn::Vector2 position;
    Halvorn::Vector2 scale;
    std::string cursor;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t height = 0;
    std::uint8_t mirrored = 0;
    float angle = 0.0f;
    Halvorn::Vector2 pivot;
    std::string requestedPlayerState;
    SceneAnimationState animation;
};

class SceneLayerContainerState {
public:
    SceneLayerContainerState() = default;
    virtual ~SceneLayerContainerState() = default;
    SceneLayerContainerState(const SceneLayerContainerState&) = delete;
    SceneLayerContainerState& operator=(const SceneLayerContainerState&) = delete;

    virtual void Save(Halvorn::FileBinary& file) const;
    virtual void Load(Halvorn::FileBinary& file);

    std::vector<std::unique_ptr<SceneLayerState>> layers;
};

}  // namespace SceneTools
