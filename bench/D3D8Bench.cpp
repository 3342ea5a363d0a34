// Frames of N textured, alpha-blended 64 x 64 quads through the Direct3D stand-in, one draw call per
// quad as the renderer issues them (each model is its own draw); the second argument alternates two
// textures from quad to quad (1) or keeps one (0).
// Run: SDL_VIDEODRIVER=offscreen build/.../bench/bench_d3d8
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"

namespace {

struct Vertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};

IDirect3DTexture8* MakeTexture(IDirect3DDevice8* device, D3DCOLOR color) {
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture))) return nullptr;
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int i = 0; i < 64 * 64; ++i) std::memcpy(static_cast<BYTE*>(locked.pBits) + i * 4, &color, 4);
    texture->UnlockRect(0);
    return texture;
}

void QuadsPerFrame(benchmark::State& state) {
    const int quads = static_cast<int>(state.range(0));
    const int alternate = state.range(1) ? 1 : 0;
    HWND__ window{};
    if (!Platform::CreateGlWindow(window.gl, "bench", 800, 600, 0)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    IDirect3D8* d3d = Direct3DCreate8(120);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;  // no retrace wait: measure the drawing
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &parameters, &device))) {
        state.SkipWithError("no device");
        d3d->Release();
        Platform::DestroyGlWindow(window.gl);
        return;
    }
    IDirect3DTexture8* textures[2] = {MakeTexture(device, 0x80FF8040), MakeTexture(device, 0xC04080FF)};

    D3DMATRIX projection{};
    projection._11 = 2.0f / 800;
    projection._22 = -2.0f / 600;
    projection._33 = projection._44 = 1;
    projection._41 = -1;
    projection._42 = 1;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetVertexShader(0x152);

    // 64 x 64 quads on a grid, wrapping over the target.
    std::vector<Vertex> vertices;
    for (int i = 0; i < quads; ++i) {
        const float x = static_cast<float>((i * 37) % 736), y = static_cast<float>((i * 53) % 536);
        vertices.push_back({x, y, 0.5f, 0, 0, -1, 0xC0FFFFFF, 0, 0});
        vertices.push_back({x + 64, y, 0.5f, 0, 0, -1, 0xC0FFFFFF, 1, 0});
        vertices.push_back({x + 64, y + 64, 0.5f, 0, 0, -1, 0xC0FFFFFF, 1, 1});
        vertices.push_back({x, y + 64, 0.5f, 0, 0, -1, 0xC0FFFFFF, 0, 1});
    }
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};

    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < quads; ++i) {
            device->SetTexture(0, textures[i & alternate]);
            device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, &vertices[i * 4],
                                           sizeof(Vertex));
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * quads);
    state.counters["per_quad"] = benchmark::Counter(static_cast<double>(state.iterations()) * quads,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["binds"] = D3D8GetDiagnostics(device)->LastFrameCounters().textureBinds;

    device->SetTexture(0, nullptr);
    for (IDirect3DTexture8* t : textures) t->Release();
    device->Release();
    d3d->Release();
    Platform::DestroyGlWindow(window.gl);
}
BENCHMARK(QuadsPerFrame)
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->ArgNames({"quads", "alternate"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Without a display, draw offscreen.
    if (!std::getenv("SDL_VIDEODRIVER") && !Platform::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
