// The Direct3D 8 device: fixed-function states, transforms, lights, textures, indexed drawing from
// memory and presentation, drawn with OpenGL into the device window's context. Its test and
// diagnostic calls are on ID3D8Diagnostics (platform/d3d8/D3D8Diagnostics.h).
#pragma once

#include "platform/d3d8/D3D8Types.h"

class IDirect3DTexture8;

class IDirect3DDevice8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Devices are never lost here: always D3D_OK.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Resizes the back buffer and returns every state to its default; textures are kept.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;

    virtual HRESULT Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Shows the back buffer, scaled to the window, and waits for the retrace with
    // D3DSWAPEFFECT_COPY_VSYNC. The back buffer keeps its contents (see ReadBackBuffer).
    // Rectangles, window override and dirty region must be null.
    virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const void* pDirtyRegion) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) = 0;
    virtual HRESULT SetLight(DWORD Index, const D3DLIGHT8* pLight) = 0;
    virtual HRESULT LightEnable(DWORD Index, BOOL Enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
    // Holds a reference to the texture until another one (or null) is set on the stage.
    virtual HRESULT SetTexture(DWORD Stage, IDirect3DTexture8* pTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
    // A fixed-function vertex format: D3DFVF_XYZ | D3DFVF_NORMAL, optionally D3DFVF_DIFFUSE and D3DFVF_TEX1.
    virtual HRESULT SetVertexShader(DWORD Handle) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
                                           UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                           const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
    virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DTexture8** ppTexture) = 0;

protected:
    virtual ~IDirect3DDevice8() = default;
};
