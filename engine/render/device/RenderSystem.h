// The engine's renderer: a cache of every fixed-function state the engine uses (each field has an
// update operation that pushes it to the device), the device lifecycle flags the frame loop reads,
// and the factory of device-dependent objects, which the caller owns.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/base/GlobalPointerHolder.h"
#include "engine/core/config/Config.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4.h"

namespace Halvorn {

class AdapterInfo;
class Camera;
class Image;
class IndexBuffer;
class Light;
class Texture2D;
class VertexBuffer;

class RenderSystem : public GlobalPointerHolder<RenderSystem> {
public:
    // Engine blend factors.
    enum {
        BlendZero = 0,
        BlendOne = 1,
        BlendDstColor = 2,
        BlendOneMinusDstColor = 3,
        BlendSrcAlpha = 4,
        BlendOneMinusSrcAlpha = 5,
        BlendDstAlpha = 6,
        BlendOneMinusDstAlpha = 7,
        BlendSrcAlphaSaturate = 8,
        BlendSrcColor = 9,
        BlendOneMinusSrcColor = 10,
    };
    // Texture filter codes.
    enum { FilterPoint = 0, FilterBilinear = 1, FilterTrilinear = 2 };
    // Texture address codes; any other code wraps.
    enum { AddressClamp = 0, AddressWrap = 1 };
    // Cull modes; any other value culls nothing.
    enum { CullNone = 0, CullClockwise = 1, CullCounterClockwise = 2 };
    // Bits of clearFlags.
    enum { ClearColor = 1, ClearDepth = 2 };

    RenderSystem(bool renderOption1, bool renderOption2);
    virtual ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Once a frame: clamps "r_texture_anisotropy", pushes it to every stage, and drives a pending
    // reset while the device is not ready.
    virtual void Update();
    virtual void BeginScene();
    virtual void EndScene();
    virtual void SwapBuffers();
    // Asks for a reset when the full-screen setting no longer matches the device.
    virtual void ApplyVideoMode();
    // Bit 0 of the flags asks for a reset attempt.
    virtual void ResetDevice(std::uint32_t flags);
    virtual void DrawIndexedPrimitive(bool strip, IndexBuffer* indices, VertexBuffer* vertices,
                                      std::uint32_t primitiveCount);
    virtual Camera* CreateCamera(bool orthographic) = 0;
    virtual VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, std::uint32_t vertexCount) = 0;
    virtual VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, const VertexBuffer& source) = 0;
    virtual VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) = 0;
    virtual IndexBuffer* CreateIndexBuffer(bool dynamic, std::uint32_t indexCount) = 0;
    virtual IndexBuffer* CreateIndexBuffer(bool dynamic, const IndexBuffer& source) = 0;
    virtual IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) = 0;
    // The texture takes the pictures over; the alpha picture may be null.
    virtual Texture2D* CreateTextureFromImage(const char* name, Image* color, Image* alpha, bool mipmaps, bool deferred,
                                              std::int32_t idleLimit, bool showMipmaps) = 0;
    virtual Texture2D* CreateTexture(const char* name, bool mipmaps, bool skipSizeRead, bool deferred,
                                     std::int32_t idleLimit, bool showMipmaps) = 0;
    virtual Light* CreateLight(std::uint32_t index) = 0;
    // The frame drawn so far, at the display mode's size; call it before the frame is presented.
    virtual void TakeScreenshot(Image& image) = 0;
    // Sizes the per-stage states, marks the device ready and applies the defaults.
    virtual void RestoreStates();
    virtual void SetDefaultStates();
    virtual void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                             float power) = 0;
    virtual void UpdateProjectionMatrix() = 0;
    virtual void UpdateViewMatrix() = 0;
    virtual void UpdateWorldMatrix() = 0;
    virtual void UpdateAmbientColor() = 0;
    virtual void UpdateAlphaBlend() = 0;
    virtual void UpdateBlend() = 0;
    virtual void UpdateTexture(std::uint32_t stage) = 0;
    virtual void UpdateMaxTextureAnisotropy(std::uint32_t stage) = 0;
    virtual void UpdateTextureFilter(std::uint32_t stage) = 0;
    virtual void UpdateTextureAdressU(std::uint32_t stage) = 0;
    virtual void UpdateTextureAdressV(std::uint32_t stage) = 0;
    virtual void UpdateTextureMatrix(std::uint32_t stage) = 0;
    virtual void UpdateCullMode() = 0;
    virtual void UpdateLighting() = 0;
    virtual void UpdateNormalizeNormals() = 0;
    virtual void UpdateZ() = 0;
    virtual void UpdateZWrite() = 0;
    virtual void UpdateStencil() = 0;

    // Setters: each stores and pushes a value only when it differs from the cached one (floats by
    // the math tolerance) or while forceStates is set.
    void SetViewMatrix(const Matrix4& matrix);
    void SetWorldMatrix(const Matrix4& matrix);
    void SetAmbientColor(const Color& color);
    void SetAlphaBlend(bool enable);
    void SetBlend(std::int32_t source, std::int32_t destination);
    void SetTexture(std::uint32_t stage, Texture2D* texture);
    void SetTextureFilter(std::uint32_t stage, std::uint32_t filter);
    void SetTextureAddressU(std::uint32_t stage, std::uint32_t address);
    void SetTextureAddressV(std::uint32_t stage, std::uint32_t address);
    void SetTextureTransform(std::uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV);
    void SetCullMode(std::uint32_t mode);
    void SetLighting(bool enable);
    void SetNormalizeNormals(bool enable);
    void SetZ(bool enable);
    void SetZWrite(bool enable);
    void SetStencil(bool enable);

    // A texture that is destroyed or loses its device texture leaves every stage it was bound to:
    // the cache must not keep a pointer that may dangle or be reused, and the next binding of that
    // texture has to reach the device.
    void UnbindTexture(const Texture2D* texture);

    Config::EngineVariables* settings;
    std::vector<AdapterInfo*> adapters;
    AdapterInfo* currentAdapter = nullptr;
    bool renderOption2;
    bool stencilInUse = false;
    bool renderOption1;
    std::uint32_t clearFlags = ClearColor | ClearDepth;
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t textureUnits = 0;
    std::uint32_t maxAnisotropy = 0;
    std::uint32_t textureFormats = 0;
    bool deviceReady = false;
    bool resetRequired = false;
    bool forceStates = false;
    Matrix4 projectionMatrix;
    Matrix4 viewMatrix;
    Matrix4 worldMatrix;
    Color ambientColor;
    bool alphaBlend = false;
    std::int32_t blendSource = 0;
    std::int32_t blendDestination = 0;
    std::vector<Texture2D*> stageTextures;
    std::vector<std::uint32_t> stageMaxAnisotropy;
    std::vector<std::uint32_t> stageFilters;
    std::vector<std::uint32_t> stageAddressU;
    std::vector<std::uint32_t> stageAddressV;
    std::vector<std::array<float, 4>> stageTextureTransforms;  // scale u, scale v, offset u, offset v
    std::uint32_t cullMode = 0;
    bool lighting = false;
    bool normalizeNormals = false;
    bool zEnable = false;
    bool zWrite = false;
    bool stencil = false;
    bool resetPending = false;
    std::uint32_t resetFailures = 0;
    std::uint32_t nextResetTime = 0;  // no reset attempt until the millisecond tick passes it

protected:
    // Deletes every mode, device and adapter record.
    void DestroyDeviceRecords();

private:
    // Stores the value and pushes it when it differs or while forceStates is set.
    template <class T>
    void Change(T& field, const T& value, bool differs, void (RenderSystem::*update)());
    template <class T>
    void Change(std::uint32_t stage, T& field, const T& value, bool differs,
                void (RenderSystem::*update)(std::uint32_t));
};

}  // namespace Halvorn
