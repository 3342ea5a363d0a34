// The device behind IDirect3DDevice8. Every Set call only records Direct3D's state; a draw turns
// what changed into OpenGL state through the state cache.
#pragma once

#include <array>
#include <map>
#include <unordered_set>
#include <vector>

#include "platform/d3d8/GlBackBuffer.h"
#include "platform/d3d8/GlDriver.h"
#include "platform/d3d8/GlStateCache.h"
#include "platform/d3d8/IDirect3DDevice8.h"

// Only pointers to textures appear here, so a forward declaration is enough.
class D3D8Texture;

// final, so the virtual calls through this type can be resolved without looking for overrides.
class D3D8Device final : public IDirect3DDevice8 {
public:
    // Makes the window's context current and builds the back buffer.
    static HRESULT Create(HWND window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

    // The count starts at 1 (m_references), so the creator holds the first reference without an
    // AddRef.
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT8* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DTexture8* pTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT SetVertexShader(DWORD Handle) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
                                   UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture8** ppTexture) override;
    HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) override;
    // Both counter getters return references to members, valid only while the device lives.
    const D3D8FrameCounters& CurrentFrameCounters() const override { return m_counters; }
    const D3D8FrameCounters& LastFrameCounters() const override { return m_lastCounters; }

    // For the device's textures.
    bool MakeCurrent() const;
    // These accessors hand out the device's own objects, not copies; Cache and Counters are
    // writable so a texture can bind and count through the same cache and totals as the device.
    const GlDriver& Driver() const { return m_driver; }
    GlStateCache& Cache() { return m_cache; }
    D3D8FrameCounters& Counters() { return m_counters; }
    // The texture's GL binding on unit 0 changed behind the stages' back.
    void TextureBindingTouched() { m_stagesDirty = true; }
    void TextureDestroyed(D3D8Texture* texture, GLuint name);

private:
    // One DWORD per D3DRENDERSTATETYPE declared in D3D8Types.h: thirteen fields for thirteen
    // states.
    struct RenderStates {
        DWORD zEnable, zWriteEnable, srcBlend, destBlend, cullMode, alphaBlendEnable, stencilEnable, lighting, ambient,
            colorVertex, normalizeNormals, diffuseMaterialSource, ambientMaterialSource;
    };
    // One DWORD per D3DTEXTURESTAGESTATETYPE declared in D3D8Types.h: fourteen fields for fourteen
    // states, kept per stage in m_stages.
    struct StageStates {
        DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, texCoordIndex, addressU, addressV,
            magFilter, minFilter, mipFilter, maxAnisotropy, transformFlags;
    };
    // A light's data and its on/off flag are kept together, so a light can be enabled before or
    // after its data is set.
    struct Light {
        D3DLIGHT8 light{};
        bool enabled = false;
    };

    // m_cache is built from references to m_driver and m_counters, which are declared, and so
    // constructed, before it. Moving m_cache above either field would hand it objects not yet
    // constructed.
    D3D8Device(HWND window) : m_window(window), m_cache(m_driver, m_counters) {}
    ~D3D8Device() override = default;

    HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS* parameters);
    void SetDefaultStates();
    // The stage's texture reference: the new one is held, the old one released.
    void HoldStageTexture(DWORD stage, D3D8Texture* texture);
    void ApplyRenderStates(bool vertexColor);
    void ApplyMaterial();
    void ApplyLights();
    void ApplyTransforms();
    int ApplyStages(bool texCoords);  // the units that sample a texture, as a bit mask
    GlCombine CombineFor(const StageStates& stage) const;

    HWND m_window;
    ULONG m_references = 1;
    GlDriver m_driver;
    D3D8FrameCounters m_counters;
    D3D8FrameCounters m_lastCounters;
    GlStateCache m_cache;
    GlBackBuffer m_backBuffer;
    bool m_inScene = false;

    RenderStates m_render{};
    // Stage states, held textures and texture matrices are indexed by the same stage number and
    // sized by the cache's unit count.
    std::array<StageStates, GlStateCache::MaxUnits> m_stages{};
    // Plain pointers; the reference each one stands for is taken and given back through
    // HoldStageTexture.
    std::array<D3D8Texture*, GlStateCache::MaxUnits> m_textures{};
    // Value-initialised to sixteen zeros each.
    D3DMATRIX m_world{}, m_view{}, m_projection{};
    std::array<D3DMATRIX, GlStateCache::MaxUnits> m_textureMatrices{};
    D3DMATERIAL8 m_material{};
    // Keyed by the light index, so indices may be sparse and any DWORD fits without an array
    // bound.
    std::map<DWORD, Light> m_lights;
    std::vector<DWORD> m_enabledLights;  // in the order they were enabled
    DWORD m_fvf = 0;

    // All start set, so before the first draw nothing counts as already applied to OpenGL.
    bool m_renderDirty = true, m_materialDirty = true, m_lightsDirty = true, m_stagesDirty = true;
    bool m_worldViewDirty = true, m_projectionDirty = true;
    unsigned m_textureMatrixDirty = 0xFF;
    // An int rather than a bool so that -1 differs from both a false and a true value.
    int m_appliedVertexColor = -1;
    int m_appliedTexCoords = -1;
    // The bit mask last returned by ApplyStages, one bit per unit that samples a texture.
    int m_texturedUnits = 0;
    std::vector<std::uint32_t> m_colorScratch;  // vertex colours reordered when the driver lacks BGRA arrays

    // A hash set, so a texture appears at most once, however often it is added.
    std::unordered_set<D3D8Texture*> m_liveTextures;
};
