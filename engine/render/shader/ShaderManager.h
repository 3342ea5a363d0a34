// Makes every live material. Owns the texture manager and the shader-textures manager, keeps the
// shared shaders under the key of their material so that equal materials share their textures,
// advances the animations of the shaders it manages once a frame, and holds the fallback material
// whose texture "bad_texture" is the placeholder checkerboard. Every shader it hands out is given
// back with ReleaseShader.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/base/ObjectManager.h"

namespace Halvorn {

class Shader;
class ShaderDescriptor;
class ShaderTexturesManager;
class TextureManager;

class ShaderManager : public GlobalPointerHolder<ShaderManager> {
public:
    // Modes of GetShader; any other value makes a shader that is neither shared nor managed.
    enum { ModeManaged = 0, ModeUnmanaged = 1, ModePrivate = 2 };

    ShaderManager();
    // Owners release their shaders first; what is still registered is deleted here.
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Once a frame: the animations of the managed shaders, then the texture cache.
    void Update();
    // A new shader of the material. Modes 0 and 1 share the textures of an earlier shader with the
    // same key; mode 0 is also animated by Update.
    Shader* GetShader(const ShaderDescriptor& descriptor, std::int32_t mode, bool immediate, bool noTextureFiles,
                      std::int32_t idleLimit);
    // The material file's shader; a file that cannot be read gives a shader without layers.
    Shader* LoadShader(const std::string& path, bool immediate, std::int32_t mode);
    // A clone of the source, shared and managed when it has layers.
    Shader* CreateShader(const Shader& source);
    // Deletes the shader and takes it out of the manager. Null is ignored.
    void ReleaseShader(Shader* shader);
    // The key under which shaders share textures: for every layer its kind, its frame count and its
    // texture name, each field closed or length-prefixed so that no two materials share a key by
    // accident.
    static std::string MakeShaderKey(const ShaderDescriptor& descriptor);

    std::unique_ptr<TextureManager> textureManager;
    std::unique_ptr<ShaderTexturesManager> texturesManager;
    std::multimap<std::string, std::unique_ptr<Shader>> shadersByKey;
    ObjectManager<Shader> updateList;  // not owning: every shader in it is in shadersByKey
    Shader* fallbackShader = nullptr;  // owned; released in the destructor

private:
    Shader* NewShader(const ShaderDescriptor& descriptor, bool immediate, bool noTextureFiles, std::int32_t idleLimit);
};

}  // namespace Halvorn
