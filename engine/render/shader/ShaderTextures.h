// The textures of one material layer, shared by every shader whose material has the same key: one
// per frame for a sequence, else one, each made now or on its first binding. Each texture it holds
// is one use of the texture manager's cached texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Halvorn {

class ShaderDescriptor;
class Texture2D;
class TextureManager;

class ShaderTextures {
public:
    // Unless deferred or told not to load files, every frame's texture is made at once.
    ShaderTextures(TextureManager* textures, const ShaderDescriptor& source, std::uint32_t layerIndex, bool isDeferred,
                   std::int32_t limit, bool load);
    // Gives every texture it holds back to the texture manager.
    virtual ~ShaderTextures();
    ShaderTextures(const ShaderTextures&) = delete;
    ShaderTextures& operator=(const ShaderTextures&) = delete;

    // The frame's texture from the texture manager, kept for the frame; null for a frame the layer
    // does not have.
    Texture2D* LoadFrameTexture(bool skipSizeRead, std::uint32_t frame);
    // Binds the frame's texture (made first when deferred) on the stage with the material's
    // filtering; false when there is no texture, and the stage is then left empty.
    bool Bind(std::uint32_t stage, std::uint32_t frame, bool filter);

    TextureManager* textureManager;
    std::unique_ptr<ShaderDescriptor> descriptor;
    std::uint32_t layer;
    bool deferred;
    std::int32_t idleLimit;
    bool loadFiles;  // false: the textures are put in from outside
    bool mipmaps;
    std::vector<Texture2D*> frameTextures;  // null until the frame's texture exists
    std::uint32_t useCount = 0;             // shader layers sharing this object
};

}  // namespace Halvorn
