#include "scenetools/effects/ember/EmberTexture.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/core/image/Image.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/shader/ShaderTextures.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureManager.h"
#include "scenetools/effects/ember/EmberDevice.h"

namespace SceneTools {

namespace {

constexpr const char* kNamePrefix = "dummy_particle_texture_name_";

// One count for the process: every texture gets a name of its own in the texture registry.
std::uint32_t g_textureCounter = 0;

}  // namespace

std::int32_t EmberTexture::Create(EmberDevice* device, const void* pixels, std::int32_t width, std::int32_t height,
                                  std::unique_ptr<EmberTexture>& out) {
    out.reset();
    const Halvorn::RenderSystem* renderSystem = Halvorn::RenderSystem::Instance();
    Halvorn::ShaderManager* shaders = Halvorn::ShaderManager::Instance();
    if (!pixels || width <= 0 || height <= 0 || !renderSystem || !shaders) return -1;
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    const std::uint32_t textureWidth = Halvorn::NextPowerOfTwo(w);
    const std::uint32_t textureHeight = Halvorn::NextPowerOfTwo(h);
    // The library's coordinates span its picture: a texture cut to the device's size would lose
    // part of it, and one of a clamped power of two would not hold it.
    if (w > textureWidth || h > textureHeight || textureWidth > renderSystem->maxTextureWidth ||
        textureHeight > renderSystem->maxTextureHeight)
        return -1;

    try {
        auto image = std::make_unique<Halvorn::Image>();
        image->Create(w, h, 32, true, 0, Halvorn::Image::FormatRGBA);
        std::memcpy(image->data, pixels, std::size_t{w} * h * 4);
        // Stretched, so that every texel is the picture's and 0 to 1 covers the whole of it.
        if (w != textureWidth || h != textureHeight) image->Resize(textureWidth, textureHeight);

        const std::string name = kNamePrefix + std::to_string(++g_textureCounter);
        Halvorn::Texture2D* texture =
            shaders->textureManager->GetTextureFromImage(image.release(), false, false, name.c_str());
        Halvorn::ShaderDescriptor descriptor;
        descriptor.AddLayer(name, false, true);
        Halvorn::Shader* shader =
            shaders->GetShader(descriptor, Halvorn::ShaderManager::ModeUnmanaged, false, true, -1);
        // The layer holds the texture's one use, so that releasing the material frees the texture.
        Halvorn::ShaderTextures* layer = shader->layerStates.empty() ? nullptr : shader->layerStates[0]->textures;
        if (layer && !layer->frameTextures.empty() && !layer->frameTextures[0]) {
            layer->frameTextures[0] = texture;
        } else {
            shaders->textureManager->ReleaseTexture(texture);
            texture = shader->GetLayerTexture(0);
        }
        shader->alphaBlend = true;
        shader->blendSource = Halvorn::RenderSystem::BlendSrcAlpha;
        shader->blendDestination = Halvorn::RenderSystem::BlendOneMinusSrcAlpha;
        out.reset(new (std::nothrow) EmberTexture(device, shader, texture));
        if (!out) shaders->ReleaseShader(shader);
    } catch (const std::bad_alloc&) {
        out.reset();
    }
    return 0;
}

EmberTexture::~EmberTexture() {
    if (m_device) m_device->ForgetTexture(this);
    if (Halvorn::ShaderManager* shaders = Halvorn::ShaderManager::Instance()) shaders->ReleaseShader(m_shader);
}

}  // namespace SceneTools
