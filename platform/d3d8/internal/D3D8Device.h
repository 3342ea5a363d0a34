// The device behind IDirect3DDevice8 and its diagnostics. Every Set call only records Direct3D's
// state; a draw turns what changed into OpenGL state through the context's state cache.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/FramePacer.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/internal/D3D8StateTranslation.h"
#include "platform/d3d8/internal/D3D8Texture.h"
#include "platform/d3d8/internal/GlBackBuffer.h"
#include "platform/d3d8/internal/GlContext.h"
#include "platform/win32/base/ReleasePtr.h"

class D3D8Device final : public IDirect3DDevice8, public ID3D8Diagnostics {
public:
    // Makes the window's context current and builds the back buffer.
    static HRESULT Create(HWND window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device);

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
    const D3D8FrameCounters& CurrentFrameCounters() const override { return m_context.Counters(); }
    const D3D8FrameCounters& LastFrameCounters() const override { return m_context.LastCounters(); }
    HRESULT DiscardRasterization(bool discard) override;

private:
    struct Light {
        D3DLIGHT8 light{};
        bool enabled = false;
    };

    explicit D3D8Device(HWND window) : m_context(window) {}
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

    // Declared before the stages' textures: a texture released with the device leaves the context.
    GlContext m_context;
    ULONG m_references = 1;
    GlBackBuffer m_backBuffer;
    Platform::FramePacer m_pacer;
    // The window's drawable at the last swap; 0 before the first.
    int m_swappedWidth = 0;
    int m_swappedHeight = 0;
    // Since when (SDL's ticks) the server has had the window at a size SDL has not reported; 0 while
    // the two agree.
    std::uint32_t m_sizeUnheardSince = 0;
    bool m_inScene = false;

    D3D8RenderStates m_render{};
    std::array<D3D8StageStates, GlStateCache::MaxUnits> m_stages{};
    std::array<ReleasePtr<D3D8Texture>, GlStateCache::MaxUnits> m_textures;
    D3DMATRIX m_world{}, m_view{}, m_projection{};
    std::array<D3DMATRIX, GlStateCache::MaxUnits> m_textureMatrices{};
    D3DMATERIAL8 m_material{};
    std::map<DWORD, Light> m_lights;
    std::vector<DWORD> m_enabledLights;  // in the order they were enabled
    DWORD m_fvf = 0;

    bool m_renderDirty = true, m_materialDirty = true, m_lightsDirty = true, m_stagesDirty = true;
    bool m_worldViewDirty = true, m_projectionDirty = true;
    unsigned m_textureMatrixDirty = 0xFF;
    int m_appliedVertexColor = -1;
    int m_appliedTexCoords = -1;
    int m_texturedUnits = 0;
    std::vector<std::uint32_t> m_colorScratch;  // vertex colours reordered when the driver lacks BGRA arrays
};
