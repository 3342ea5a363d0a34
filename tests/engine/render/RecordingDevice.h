// A Direct3D 8 device in front of the stand-in's: forwards every call, records the states it
// passes on, and can report a lost device or a failed reset, which the stand-in never does. Its
// diagnostics are the stand-in's.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3DDevice8.h"

namespace RenderTest {

// Wraps an inner device. Each state call is recorded into the public fields and then forwarded.
// TestCooperativeLevel, Reset and the frame calls can be made to fail by setting the result
// fields.
class RecordingDevice final : public IDirect3DDevice8, public ID3D8Diagnostics {
public:
    explicit RecordingDevice(IDirect3DDevice8* inner) : m_inner(inner) {}

    // This object keeps its own count, starting at 1, apart from the inner device's. When it
    // reaches zero, the inner device is released and the object deletes itself.
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        if (--m_references > 0) return m_references;
        m_inner->Release();
        delete this;
        return 0;
    }
    // The inner device is never asked; the device looks lost only when a test sets
    // cooperativeLevel.
    HRESULT TestCooperativeLevel() override { return cooperativeLevel; }
    // The parameters are recorded even for a reset that then fails. A failing resetResult keeps
    // the inner device from being reset at all.
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override {
        resets.push_back(*parameters);
        if (FAILED(resetResult)) return resetResult;
        return m_inner->Reset(parameters);
    }
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override {
        clears.push_back({flags, color});
        return m_inner->Clear(count, rects, flags, color, z, stencil);
    }
    // A failing frameResult stops all three frame calls before the inner device sees them.
    HRESULT BeginScene() override { return FAILED(frameResult) ? frameResult : m_inner->BeginScene(); }
    HRESULT EndScene() override { return FAILED(frameResult) ? frameResult : m_inner->EndScene(); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty) override {
        return FAILED(frameResult) ? frameResult : m_inner->Present(source, dest, window, dirty);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        transforms[state] = *matrix;
        return m_inner->SetTransform(state, matrix);
    }
    HRESULT SetMaterial(const D3DMATERIAL8* material) override {
        materials.push_back(*material);
        return m_inner->SetMaterial(material);
    }
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override {
        lights.push_back({index, *light});
        return m_inner->SetLight(index, light);
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override {
        lightSwitches.push_back({index, enable});
        return m_inner->LightEnable(index, enable);
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        renderStates[state] = value;
        return m_inner->SetRenderState(state, value);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override {
        textures.push_back({stage, texture});
        return m_inner->SetTexture(stage, texture);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        stageStates[{stage, type}] = value;
        return m_inner->SetTextureStageState(stage, type, value);
    }
    HRESULT SetVertexShader(DWORD handle) override { return m_inner->SetVertexShader(handle); }
    // Only the draw's shape is recorded, not its index or vertex data.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primitiveCount,
                                   const void* indices, D3DFORMAT format, const void* vertices, UINT stride) override {
        draws.push_back({type, minIndex, vertexCount, primitiveCount, format, stride});
        return m_inner->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, format, vertices,
                                               stride);
    }
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override {
        return m_inner->CreateTexture(width, height, levels, usage, format, pool, texture);
    }
    // Diagnostics go to the inner device's, so back-buffer reads and counters reflect what it
    // actually drew.
    HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) override {
        return InnerDiagnostics().ReadBackBuffer(pixels, width, height);
    }
    const D3D8FrameCounters& CurrentFrameCounters() const override { return InnerDiagnostics().CurrentFrameCounters(); }
    const D3D8FrameCounters& LastFrameCounters() const override { return InnerDiagnostics().LastFrameCounters(); }
    HRESULT DiscardRasterization(bool discard) override { return InnerDiagnostics().DiscardRasterization(discard); }

    struct ClearCall {
        DWORD flags;
        D3DCOLOR color;
    };
    struct DrawCall {
        D3DPRIMITIVETYPE type;
        UINT minIndex, vertexCount, primitiveCount;
        D3DFORMAT format;
        UINT stride;
    };

    // D3D_OK defaults make an unconfigured recorder pass everything through.
    HRESULT cooperativeLevel = D3D_OK;
    HRESULT resetResult = D3D_OK;
    HRESULT frameResult = D3D_OK;  // of BeginScene, EndScene and Present
    // The vectors keep every call in order; the maps below keep only the last value set per key.
    std::vector<D3DPRESENT_PARAMETERS> resets;
    std::vector<ClearCall> clears;
    std::vector<DrawCall> draws;
    std::vector<D3DMATERIAL8> materials;
    std::vector<std::pair<DWORD, D3DLIGHT8>> lights;
    std::vector<std::pair<DWORD, BOOL>> lightSwitches;
    std::vector<std::pair<DWORD, IDirect3DTexture8*>> textures;
    std::map<DWORD, D3DMATRIX> transforms;
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;

private:
    // The private destructor means only Release can destroy the object, so it must be
    // heap-allocated.
    ~RecordingDevice() override = default;
    ID3D8Diagnostics& InnerDiagnostics() const { return *D3D8GetDiagnostics(m_inner); }

    // The reference passed in becomes this object's own and is released when this object's count
    // reaches zero.
    IDirect3DDevice8* m_inner;
    ULONG m_references = 1;
};

}  // namespace RenderTest
