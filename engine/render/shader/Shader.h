// A live material: its own copy of a material description, and for every layer an animation, the
// shared textures of that layer and the texture-coordinate transform that picks the current atlas
// cell. Apply sets the render states and binds the current frames' textures for drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/material/ShaderDescriptor.h"

namespace Halvorn {

class AnimationControl;
class ShaderTextures;
class ShaderTexturesManager;
class Texture2D;

class Shader : public ShaderDescriptor {
public:
    struct LayerState {
        LayerState();
        ~LayerState();
        LayerState(const LayerState& other);
        LayerState& operator=(const LayerState&) = delete;

        std::unique_ptr<AnimationControl> animation;
        std::uint32_t frame = 0;             // the index of the texture to bind among the layer's textures
        ShaderTextures* textures = nullptr;  // shared: one use counted
        // The stage's transform: u' = scaleU * u + offsetU, v' = scaleV * v + offsetV.
        float scaleU = 1.0f;
        float scaleV = 1.0f;
        float offsetU = 0.0f;
        float offsetV = 0.0f;
    };

    // A clone: the description, each layer's animation, frame and transform, and the same textures.
    Shader(const Shader& source);
    // Shares the textures of `source`, whose material has the same key, layer by layer.
    Shader(const Shader& source, const ShaderDescriptor& descriptor);
    // Makes new textures for every layer.
    Shader(ShaderTexturesManager* manager, const ShaderDescriptor& descriptor, bool deferred, bool loadFiles,
           std::int32_t idleLimit);
    // Drops one use of every layer's textures; the last use deletes them.
    ~Shader() override;
    Shader& operator=(const Shader&) = delete;

    // Advances every layer's animation and picks the texture or atlas cell to show.
    void UpdateAnimation();
    void Apply();
    // Layer 0's texture for the frame, made (with its size read) when missing and the textures are
    // deferred and load files; null when there is none.
    Texture2D* GetLayerTexture(std::uint32_t frame);

    ShaderTexturesManager* texturesManager;
    std::vector<std::unique_ptr<LayerState>> layerStates;
    bool unmanaged = false;  // its owner advances its animation, not the shader manager

private:
    void AddLayerState(const Layer& layer, ShaderTextures* textures);
};

}  // namespace Halvorn
