/*
 * Renderer-independent render system: keeps the adapter records, caches device states, and drives
 * the device reset. Each setter stores its new value and calls the matching update function only
 * when the value changed. forceStates makes every setter write through, and SetDefaultStates uses
 * it to bring the cache and the device into agreement. RestoreStates must size the per-stage
 * caches before any stage setter runs.
 */
#include "engine/render/device/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/MathTolerance.h"
#include "engine/core/window/Window.h"
#include "engine/render/device/AdapterInfo.h"
#include "engine/render/device/DeviceInfo.h"
#include "engine/render/device/ModeInfo.h"

namespace Halvorn {

RenderSystem::RenderSystem(bool renderOption1, bool renderOption2)
    : settings(Config::Instance() ? Config::Instance()->GetEngineVariables() : nullptr),
      renderOption2(renderOption2),
      renderOption1(renderOption1) {}

RenderSystem::~RenderSystem() { DestroyDeviceRecords(); }

void RenderSystem::DestroyDeviceRecords() {
    // Frees the whole tree of records: the modes first, then their device, then the adapter.
    for (AdapterInfo* adapter : adapters) {
        for (DeviceInfo* device : adapter->devices) {
            for (ModeInfo* mode : device->modes) delete mode;
            delete device;
        }
        delete adapter;
    }
    adapters.clear();
    currentAdapter = nullptr;
}

void RenderSystem::Update() {
    std::int32_t& anisotropy = *settings->textureAnisotropy;
    // The setting is clamped in place to 1..maxAnisotropy: 0 becomes 1, and 16 with a maximum of 8
    // becomes 8.
    if (anisotropy < 1) anisotropy = 1;
    if (static_cast<std::uint32_t>(anisotropy) > maxAnisotropy) anisotropy = static_cast<std::int32_t>(maxAnisotropy);
    const auto clamped = static_cast<std::uint32_t>(anisotropy);
    for (std::uint32_t stage = 0; stage < stageMaxAnisotropy.size(); ++stage) {
        // Only stages whose cached value differs are updated, unless states are being forced.
        if (forceStates || stageMaxAnisotropy[stage] != clamped) {
            stageMaxAnisotropy[stage] = clamped;
            UpdateMaxTextureAnisotropy(stage);
        }
    }

    Window* window = Window::Instance();
    // A reset is tried only while the device is not ready, a reset is pending, and a window exists
    // and is not suspended.
    if (!deviceReady && resetPending && window && !window->suspended) {
        window->Restore();
        if (resetRequired) ResetDevice(1);
        if (deviceReady) window->Restore();
    }
}

void RenderSystem::BeginScene() {}

void RenderSystem::EndScene() {}

void RenderSystem::SwapBuffers() {}

void RenderSystem::ApplyVideoMode() {
    if (!currentAdapter || !currentAdapter->currentDevice) return;
    // A full-screen setting that no longer matches the one the mode was chosen for marks the
    // device for reset.
    if (currentAdapter->currentDevice->fullScreen != *settings->fullScreen) resetRequired = true;
}

void RenderSystem::ResetDevice(std::uint32_t flags) {
    // Only bit 0 of flags acts; it marks the device ready and the reset done.
    if (!(flags & 1)) return;
    deviceReady = true;
    resetRequired = false;
}

void RenderSystem::DrawIndexedPrimitive(bool, IndexBuffer*, VertexBuffer*, std::uint32_t) {}

void RenderSystem::RestoreStates() {
    // Each per-stage cache gets one entry per texture unit; the stage setters index these caches
    // without bounds checks, so this sizing must come first.
    stageTextures.resize(textureUnits, nullptr);
    stageMaxAnisotropy.resize(textureUnits, 0);
    stageFilters.resize(textureUnits, 0);
    stageAddressU.resize(textureUnits, 0);
    stageAddressV.resize(textureUnits, 0);
    stageTextureTransforms.resize(textureUnits, {0.0f, 0.0f, 0.0f, 0.0f});
    deviceReady = true;
    SetDefaultStates();
}

void RenderSystem::SetDefaultStates() {
    SetMaterial(Color{0.6f, 0.6f, 0.6f, 1.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f}, Color{0.0f, 0.0f, 0.0f, 0.0f},
                Color{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // With forceStates set, every setter below stores its value and calls its update even when the
    // cache already holds that value.
    forceStates = true;

    Matrix4 identity;
    identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
    viewMatrix = identity;
    UpdateViewMatrix();
    SetWorldMatrix(identity);
    SetAmbientColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
    SetAlphaBlend(false);
    SetBlend(BlendZero, BlendZero);

    for (std::uint32_t stage = 0; stage < textureUnits; ++stage) {
        SetTexture(stage, nullptr);
        // Set directly rather than through a setter, then pushed with its update.
        stageMaxAnisotropy[stage] = 1;
        UpdateMaxTextureAnisotropy(stage);
        SetTextureFilter(stage, FilterBilinear);
        SetTextureAddressU(stage, AddressWrap);
        SetTextureAddressV(stage, AddressWrap);
        SetTextureTransform(stage, 1.0f, 1.0f, 0.0f, 0.0f);
    }

    SetCullMode(CullNone);
    SetLighting(false);
    SetNormalizeNormals(false);
    SetZ(false);
    SetZWrite(true);
    SetStencil(false);
    // Cleared at the end so that later setters go back to skipping unchanged values.
    forceStates = false;
}

template <class T>
void RenderSystem::Change(T& field, const T& value, bool differs, void (RenderSystem::*update)()) {
    // Skips both the store and the update when the value is unchanged and states are not forced.
    if (!forceStates && !differs) return;
    field = value;
    (this->*update)();
}

template <class T>
void RenderSystem::Change(std::uint32_t stage, T& field, const T& value, bool differs,
                          void (RenderSystem::*update)(std::uint32_t)) {
    if (!forceStates && !differs) return;
    field = value;
    (this->*update)(stage);
}

void RenderSystem::SetViewMatrix(const Matrix4& matrix) {
    Change(viewMatrix, matrix, !viewMatrix.Equals(matrix), &RenderSystem::UpdateViewMatrix);
}

void RenderSystem::SetWorldMatrix(const Matrix4& matrix) {
    Change(worldMatrix, matrix, !worldMatrix.Equals(matrix), &RenderSystem::UpdateWorldMatrix);
}

void RenderSystem::SetAmbientColor(const Color& color) {
    Change(ambientColor, color, ambientColor != color, &RenderSystem::UpdateAmbientColor);
}

void RenderSystem::SetAlphaBlend(bool enable) {
    Change(alphaBlend, enable, alphaBlend != enable, &RenderSystem::UpdateAlphaBlend);
}

void RenderSystem::SetBlend(std::int32_t source, std::int32_t destination) {
    // Source and destination act as one state: a change to either one updates both.
    if (forceStates || blendSource != source || blendDestination != destination) {
        blendSource = source;
        blendDestination = destination;
        UpdateBlend();
    }
}

void RenderSystem::SetTexture(std::uint32_t stage, Texture2D* texture) {
    Change(stage, stageTextures[stage], texture, stageTextures[stage] != texture, &RenderSystem::UpdateTexture);
}

void RenderSystem::SetTextureFilter(std::uint32_t stage, std::uint32_t filter) {
    Change(stage, stageFilters[stage], filter, stageFilters[stage] != filter, &RenderSystem::UpdateTextureFilter);
}

void RenderSystem::SetTextureAddressU(std::uint32_t stage, std::uint32_t address) {
    Change(stage, stageAddressU[stage], address, stageAddressU[stage] != address, &RenderSystem::UpdateTextureAdressU);
}

void RenderSystem::SetTextureAddressV(std::uint32_t stage, std::uint32_t address) {
    Change(stage, stageAddressV[stage], address, stageAddressV[stage] != address, &RenderSystem::UpdateTextureAdressV);
}

void RenderSystem::SetTextureTransform(std::uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV) {
    const std::array<float, 4> values{scaleU, scaleV, offsetU, offsetV};
    std::array<float, 4>& cached = stageTextureTransforms[stage];
    // Components compare within kMathTolerance, so 1.0 and a value less than kMathTolerance away
    // count as equal; a NaN on either side always counts as a change.
    const bool differs = std::ranges::any_of(
        std::array{0, 1, 2, 3}, [&](int i) { return !(std::fabs(cached[i] - values[i]) < kMathTolerance); });
    Change(stage, cached, values, differs, &RenderSystem::UpdateTextureMatrix);
}

void RenderSystem::SetCullMode(std::uint32_t mode) {
    Change(cullMode, mode, cullMode != mode, &RenderSystem::UpdateCullMode);
}

void RenderSystem::SetLighting(bool enable) {
    Change(lighting, enable, lighting != enable, &RenderSystem::UpdateLighting);
}

void RenderSystem::SetNormalizeNormals(bool enable) {
    Change(normalizeNormals, enable, normalizeNormals != enable, &RenderSystem::UpdateNormalizeNormals);
}

void RenderSystem::SetZ(bool enable) { Change(zEnable, enable, zEnable != enable, &RenderSystem::UpdateZ); }

void RenderSystem::SetZWrite(bool enable) { Change(zWrite, enable, zWrite != enable, &RenderSystem::UpdateZWrite); }

void RenderSystem::SetStencil(bool enable) { Change(stencil, enable, stencil != enable, &RenderSystem::UpdateStencil); }

void RenderSystem::UnbindTexture(const Texture2D* texture) {
    // Null does nothing; otherwise every stage holding the texture is cleared and UpdateTexture is
    // called for it, without going through the change check.
    if (!texture) return;
    for (std::uint32_t stage = 0; stage < stageTextures.size(); ++stage) {
        if (stageTextures[stage] == texture) {
            stageTextures[stage] = nullptr;
            UpdateTexture(stage);
        }
    }
}

}  // namespace Halvorn
