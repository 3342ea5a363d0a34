/*
 * Creates shaders by mode: private ones stand alone, while managed and unmanaged ones are kept in
 * a multimap under a key built from their layers, so that a new shader whose key is already
 * present shares that shader's textures. Managed shaders also join the list Update animates.
 * ReleaseShader undoes whichever registration a shader got.
 */
#include "engine/render/shader/ShaderManager.h"

#include <algorithm>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderTextures.h"
#include "engine/render/shader/ShaderTexturesManager.h"
#include "engine/render/texture/TextureManager.h"

namespace Halvorn {

namespace {

constexpr const char* kFallbackTexture = "bad_texture";

}  // namespace

ShaderManager::ShaderManager()
    : textureManager(std::make_unique<TextureManager>()),
      texturesManager(std::make_unique<ShaderTexturesManager>(textureManager.get())) {
    ShaderDescriptor fallback;
    fallback.AddLayer(kFallbackTexture, true, true);
    // Private mode keeps the fallback out of the map and the update list; it is made immediate
    // with no texture files, and its first frame is then set to a checkerboard given the same
    // name.
    fallbackShader = GetShader(fallback, ModePrivate, true, true, -1);
    auto checkerboard = std::make_unique<Image>();
    checkerboard->CreateCheckerboard();
    fallbackShader->layerStates[0]->textures->frameTextures[0] =
        textureManager->GetTextureFromImage(checkerboard.release(), false, true, kFallbackTexture);
}

ShaderManager::~ShaderManager() {
    // Not in the map, so ReleaseShader deletes it directly.
    ReleaseShader(fallbackShader);
    fallbackShader = nullptr;
    // The update list holds the same shaders as the map: let go of them before the map deletes them.
    updateList.Objects().clear();
    // Deleting the shaders drops their texture uses while both texture managers still exist; the
    // shader-textures manager goes before the texture manager it points to.
    shadersByKey.clear();
    texturesManager.reset();
    textureManager.reset();
}

void ShaderManager::Update() {
    for (Shader* shader : updateList.Objects()) shader->UpdateAnimation();
    textureManager->Update();
}

Shader* ShaderManager::NewShader(const ShaderDescriptor& descriptor, bool immediate, bool noTextureFiles,
                                 std::int32_t idleLimit) {
    // immediate becomes not deferred, and noTextureFiles becomes not loading files.
    return new Shader(texturesManager.get(), descriptor, !immediate, !noTextureFiles, idleLimit);
}

Shader* ShaderManager::GetShader(const ShaderDescriptor& descriptor, std::int32_t mode, bool immediate,
                                 bool noTextureFiles, std::int32_t idleLimit) {
    // A shader without layers is neither registered nor updated.
    if (descriptor.layers.empty()) return NewShader(descriptor, immediate, noTextureFiles, idleLimit);
    if (mode != ModeManaged && mode != ModeUnmanaged) {
        Shader* shader = NewShader(descriptor, immediate, noTextureFiles, idleLimit);
        shader->unmanaged = true;
        return shader;
    }
    std::string key = MakeShaderKey(descriptor);
    const auto shared = shadersByKey.find(key);
    // The unique_ptr owns the new shader until the map takes it; keys may repeat, so each shader
    // of a key is kept.
    std::unique_ptr<Shader> shader(shared != shadersByKey.end()
                                       ? new Shader(*shared->second, descriptor)
                                       : NewShader(descriptor, immediate, noTextureFiles, idleLimit));
    Shader* made = shadersByKey.emplace(std::move(key), std::move(shader))->second.get();
    if (mode == ModeUnmanaged) {
        made->unmanaged = true;
    } else {
        updateList.Add(made);
    }
    return made;
}

Shader* ShaderManager::LoadShader(const std::string& path, bool immediate, std::int32_t mode) {
    std::unique_ptr<ShaderDescriptor> descriptor;
    try {
        descriptor = std::make_unique<ShaderDescriptor>(path);
    } catch (const Error&) {
        // The reader has logged why; the material draws without textures.
        descriptor = std::make_unique<ShaderDescriptor>();
    }
    return GetShader(*descriptor, mode, immediate, false, -1);
}

Shader* ShaderManager::CreateShader(const Shader& source) {
    auto shader = std::make_unique<Shader>(source);
    if (shader->layers.empty()) return shader.release();
    Shader* made = shadersByKey.emplace(MakeShaderKey(*shader), std::move(shader))->second.get();
    updateList.Add(made);
    return made;
}

void ShaderManager::ReleaseShader(Shader* shader) {
    if (!shader) return;
    if (!shader->unmanaged) updateList.Remove(shader);
    // By its key first; a shader whose layers were changed after it was registered is found by its
    // address, so that the map never keeps a deleted shader.
    auto [first, last] = shadersByKey.equal_range(MakeShaderKey(*shader));
    auto entry = std::find_if(first, last, [shader](const auto& held) { return held.second.get() == shader; });
    if (entry == last)
        entry = std::find_if(shadersByKey.begin(), shadersByKey.end(),
                             [shader](const auto& held) { return held.second.get() == shader; });
    // Erasing the entry deletes the shader; one never registered, such as a private or layerless
    // one, is deleted directly.
    if (entry != shadersByKey.end()) {
        shadersByKey.erase(entry);
    } else {
        delete shader;
    }
}

std::string ShaderManager::MakeShaderKey(const ShaderDescriptor& descriptor) {
    std::string key;
    for (const auto& layer : descriptor.layers) {
        // A layer of kind 1 with 4 frames and texture fire gives 1:4:4:fire; and the length prefix
        // keeps a name holding : or ; from matching another split.
        key += std::to_string(layer->kind) + ":" + std::to_string(layer->frameCount) + ":" +
               std::to_string(layer->textureName.size()) + ":" + layer->textureName + ";";
    }
    return key;
}

}  // namespace Halvorn
