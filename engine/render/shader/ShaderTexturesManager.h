// What shaders make their shared layer textures through: the shader manager's texture manager.
#pragma once

namespace Halvorn {

class TextureManager;

class ShaderTexturesManager {
public:
    explicit ShaderTexturesManager(TextureManager* textures) : textureManager(textures) {}
    virtual ~ShaderTexturesManager() = default;
    ShaderTexturesManager(const ShaderTexturesManager&) = delete;
    ShaderTexturesManager& operator=(const ShaderTexturesManager&) = delete;

    TextureManager* textureManager;
};

}  // namespace Halvorn
