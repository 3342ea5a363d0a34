/*
 * Builds a shader's per-layer states in one of three ways, sharing each layer's textures through a
 * use count that the last shader to drop it ends with a delete. Each frame, UpdateAnimation
 * advances every layer's animation and picks either the texture to bind or, for an atlas, the
 * cell's texture-coordinate transform. Apply sets blending and binds one layer per texture stage,
 * so it shows whatever the last update picked.
 */
#include "engine/render/shader/Shader.h"

#include "engine/render/animation/AnimationControl.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/shader/ShaderTextures.h"
#include "engine/render/shader/ShaderTexturesManager.h"
#include "engine/render/texture/Texture2D.h"

namespace Halvorn {

Shader::LayerState::LayerState() = default;

Shader::LayerState::~LayerState() = default;

// The animation is copied deeply and must exist in the source; the textures pointer is copied
// without counting, so the caller adds that use.
Shader::LayerState::LayerState(const LayerState& other)
    : animation(std::make_unique<AnimationControl>(*other.animation)),
      frame(other.frame),
      textures(other.textures),
      scaleU(other.scaleU),
      scaleV(other.scaleV),
      offsetU(other.offsetU),
      offsetV(other.offsetV) {}

Shader::Shader(const Shader& source) : ShaderDescriptor(source), texturesManager(source.texturesManager) {
    for (const auto& state : source.layerStates) {
        layerStates.push_back(std::make_unique<LayerState>(*state));
        // Counts the clone's use of the shared textures, which the copied LayerState did not.
        if (state->textures) ++state->textures->useCount;
    }
}

Shader::Shader(const Shader& source, const ShaderDescriptor& descriptor)
    : ShaderDescriptor(descriptor), texturesManager(source.texturesManager) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Layers past the end of the source's states get no textures.
        ShaderTextures* shared = i < source.layerStates.size() ? source.layerStates[i]->textures : nullptr;
        AddLayerState(*layers[i], shared);
    }
}

Shader::Shader(ShaderTexturesManager* manager, const ShaderDescriptor& descriptor, bool deferred, bool loadFiles,
               std::int32_t idleLimit)
    : ShaderDescriptor(descriptor), texturesManager(manager) {
    for (std::uint32_t i = 0; i < layers.size(); ++i) {
        AddLayerState(*layers[i],
                      new ShaderTextures(texturesManager->textureManager, *this, i, deferred, idleLimit, loadFiles));
    }
}

Shader::~Shader() {
    for (const auto& state : layerStates) {
        if (state->textures && --state->textures->useCount == 0) delete state->textures;
    }
}

void Shader::AddLayerState(const Layer& layer, ShaderTextures* textures) {
    auto state = std::make_unique<LayerState>();
    // A layer with no frame count still gets a one-frame animation.
    state->animation = std::make_unique<AnimationControl>(layer.frameCount == 0 ? 1u : layer.frameCount, 1);
    state->animation->loop = true;
    state->animation->speed = layer.speed;
    state->animation->time = 0.0f;
    state->animation->playing = true;
    state->animation->finished = false;
    state->textures = textures;
    if (textures) ++textures->useCount;
    layerStates.push_back(std::move(state));
}

void Shader::UpdateAnimation() {
    for (std::size_t i = 0; i < layerStates.size() && i < layers.size(); ++i) {
        LayerState& state = *layerStates[i];
        const Layer& layer = *layers[i];
        AnimationControl& animation = *state.animation;
        animation.Update();
        state.frame = 0;
        // An atlas needs at least two columns, two rows and two frames; texture 0 is then the
        // whole picture, and the frame only moves the transform.
        const bool atlas = layer.columns >= 2 && layer.rows >= 2 && animation.frameCount >= 2;
        if (!atlas) {
            // Only a sequence has a texture per frame; any other layer shows its one texture.
            if (layer.kind == Layer::KindSequence) state.frame = animation.currentFrame;
            continue;
        }
        const std::uint32_t c = animation.currentFrame;
        const std::uint32_t column = c % layer.columns;
        // Frames run row by row from the top of the picture; texture coordinates count from the bottom.
        const std::int64_t rowFromBottom = std::int64_t{layer.rows} - 1 - c / layer.columns;
        // With 4 columns, 2 rows and frame 5: column 1, row from bottom 0, scaleU 0.24975, offsetU
        // 0.250125, scaleV 0.4995, offsetV 0.00025; the 0.999 scale and 0.0005 inset sample only
        // the middle 99.9% of the cell.
        state.scaleU = 0.999f / static_cast<float>(layer.columns);
        state.scaleV = 0.999f / static_cast<float>(layer.rows);
        state.offsetU = (static_cast<float>(column) + 0.0005f) * state.scaleU / 0.999f;
        state.offsetV = (static_cast<float>(rowFromBottom) + 0.0005f) * state.scaleV / 0.999f;
    }
}

void Shader::Apply() {
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (alphaBlend) {
        renderSystem->SetAlphaBlend(true);
        renderSystem->SetBlend(static_cast<std::int32_t>(blendSource), static_cast<std::int32_t>(blendDestination));
    } else {
        renderSystem->SetAlphaBlend(false);
    }
    const std::uint32_t stages = renderSystem->textureUnits;
    std::uint32_t stage = 0;
    // Layers beyond the device's stages cannot be drawn.
    for (; stage < layerStates.size() && stage < layers.size() && stage < stages; ++stage) {
        LayerState& state = *layerStates[stage];
        // A layer without textures, or whose bind fails, is skipped, and its stage's address modes
        // and transform stay as they were.
        if (!state.textures || !state.textures->Bind(stage, state.frame, filter)) continue;
        renderSystem->SetTextureAddressU(stage, layers[stage]->addressMode);
        renderSystem->SetTextureAddressV(stage, layers[stage]->addressMode);
        // Half a texel, so that texel centres fall on pixel centres; a texture of unknown size gets
        // no shift.
        const Texture2D* texture = state.textures->frameTextures[state.frame];
        // A texture 256 texels wide gives halfU 0.001953125; U is shifted up and V down by half a
        // texel.
        const float halfU = texture->width ? 0.5f / static_cast<float>(texture->width) : 0.0f;
        const float halfV = texture->height ? 0.5f / static_cast<float>(texture->height) : 0.0f;
        renderSystem->SetTextureTransform(stage, state.scaleU, state.scaleV, state.offsetU + halfU,
                                          state.offsetV - halfV);
    }
    // Goes on from the first stage no layer reached, clearing the rest so textures bound for an
    // earlier draw are not sampled.
    for (; stage < stages; ++stage) renderSystem->SetTexture(stage, nullptr);
}

Texture2D* Shader::GetLayerTexture(std::uint32_t frame) {
    if (layerStates.empty() || !layerStates[0]->textures) return nullptr;
    ShaderTextures& textures = *layerStates[0]->textures;
    if (frame >= textures.frameTextures.size()) return nullptr;
    // Only layer 0 is consulted; a missing frame is loaded on demand when the textures are
    // deferred and load files, otherwise the slot is returned even if null.
    if (!textures.frameTextures[frame] && textures.deferred && textures.loadFiles)
        return textures.LoadFrameTexture(false, frame);
    return textures.frameTextures[frame];
}

}  // namespace Halvorn
