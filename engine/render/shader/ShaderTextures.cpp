/*
 * Holds one texture per frame of a material layer, fetched from the texture manager either in the
 * constructor or, when deferred, on the first Bind of that frame. LoadFrameTexture fills a frame's
 * slot once, and later calls return the same pointer. Bind sets the slot's texture on a stage,
 * with filtering chosen from its image. The destructor hands every slot back to the manager.
 */
#include "engine/render/shader/ShaderTextures.h"

#include <algorithm>

#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureManager.h"

namespace Halvorn {

ShaderTextures::ShaderTextures(TextureManager* textures, const ShaderDescriptor& source, std::uint32_t layerIndex,
                               bool isDeferred, std::int32_t limit, bool load)
    : textureManager(textures),
      descriptor(std::make_unique<ShaderDescriptor>(source)),
      layer(layerIndex),
      deferred(isDeferred),
      idleLimit(limit),
      loadFiles(load),
      mipmaps(false) {
    // A missing layer or a non-sequence layer keeps one slot; a sequence of 8 frames gets 8 slots.
    std::size_t count = 1;
    if (layer < descriptor->layers.size()) {
        const ShaderDescriptor::Layer& described = *descriptor->layers[layer];
        mipmaps = described.mipmaps;
        // A sequence of no frames still has the one texture its name gives.
        if (described.kind == ShaderDescriptor::Layer::KindSequence)
            count = std::max<std::size_t>(described.frameCount, 1);
    }
    // Slots start null so LoadFrameTexture and Bind can tell an unloaded frame from a loaded one.
    frameTextures.assign(count, nullptr);
    // Deferred textures wait for Bind; with loadFiles false the slots stay null until filled from
    // outside.
    if (!loadFiles || deferred) return;
    for (std::uint32_t frame = 0; frame < count; ++frame) {
        const std::string name = descriptor->GetLayerFileName(layer, frame);
        frameTextures[frame] = textureManager->GetTexture(true, false, mipmaps, name.c_str(), idleLimit);
    }
}

ShaderTextures::~ShaderTextures() {
    for (Texture2D* texture : frameTextures) textureManager->ReleaseTexture(texture);
}

Texture2D* ShaderTextures::LoadFrameTexture(bool skipSizeRead, std::uint32_t frame) {
    if (frame >= frameTextures.size()) return nullptr;
    // A reference into the slot, so the texture fetched below is kept for later calls.
    Texture2D*& texture = frameTextures[frame];
    if (!texture) {
        const std::string name = descriptor->GetLayerFileName(layer, frame);
        texture = textureManager->GetTexture(skipSizeRead, deferred, mipmaps, name.c_str(), idleLimit);
    }
    return texture;
}

bool ShaderTextures::Bind(std::uint32_t stage, std::uint32_t frame, bool filter) {
    RenderSystem* renderSystem = RenderSystem::Instance();
    Texture2D* texture = frame < frameTextures.size() ? frameTextures[frame] : nullptr;
    // Only deferred, file-loading objects load here; otherwise a null slot binds nothing.
    if (!texture && loadFiles && deferred) texture = LoadFrameTexture(true, frame);
    renderSystem->SetTexture(stage, texture);
    if (!texture) return false;
    // Each binding resets the texture's idle count.
    texture->idleFrames = 0;
    std::uint32_t code = RenderSystem::FilterPoint;
    // Trilinear when the image wants or marks mip levels, bilinear otherwise; point when filtering
    // is off.
    if (filter) {
        const bool mipLevels = texture->image && (texture->image->wantsMipmaps || texture->image->marksMipmaps);
        code = mipLevels ? RenderSystem::FilterTrilinear : RenderSystem::FilterBilinear;
    }
    renderSystem->SetTextureFilter(stage, code);
    return true;
}

}  // namespace Halvorn
