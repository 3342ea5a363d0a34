// Frames of N textured, alpha-blended 64 x 64 quads, one draw call per quad as the renderer issues
// them (each model is its own draw); `alternate` switches between two textures from quad to quad
// (1) or keeps one (0). The same pictures are drawn three ways in one run: through the Direct3D
// stand-in (D3D8Quads) and, as the baseline, with bare OpenGL (GlQuads), straight into the window
// (backbuffer:0) or into an offscreen framebuffer like the stand-in's back buffer, blitted into the
// window as Present does (backbuffer:1). The stand-in's own cost is its distance from backbuffer:1.
// Every frame is drawn to its end before the next starts, as presenting it needs. The software
// renderer draws the pixels on worker threads unless LP_NUM_THREADS=0: the CPU column then counts
// only the calling thread, and its wait for the workers (in the blit, or in glFinish) is real time.
// Run from a Release build: SDL_VIDEODRIVER=offscreen build/bench/bench/bench_d3d8, with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving to compare the cases: the
// renderer's memory grows over a run, so a case's time depends on the cases run before it.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/sdl/SdlSession.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSide = 64;
constexpr D3DCOLOR kTextureColors[2] = {0x80FF8040, 0xC04080FF};
constexpr WORD kIndices[6] = {0, 1, 2, 0, 2, 3};

// The stand-in's vertex layout (position, normal, diffuse, one set of texture coordinates); the
// bare draws read the same memory.
struct Vertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};

// Quads on a grid, wrapping over the target, each texel on one pixel; four vertices each. Direct3D
// puts pixel centres on integer coordinates, OpenGL half a pixel further: `offset` is -0.5 for the
// stand-in and 0 for OpenGL, so that both draw the same pixels from the same texels.
std::vector<Vertex> QuadVertices(int quads, float offset) {
    std::vector<Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(quads) * 4);
    for (int i = 0; i < quads; ++i) {
        const float x = static_cast<float>((i * 37) % (kWidth - kSide)) + offset;
        const float y = static_cast<float>((i * 53) % (kHeight - kSide)) + offset;
        vertices.push_back({x, y, 0.5f, 0, 0, -1, 0xC0FFFFFF, 0, 0});
        vertices.push_back({x + kSide, y, 0.5f, 0, 0, -1, 0xC0FFFFFF, 1, 0});
        vertices.push_back({x + kSide, y + kSide, 0.5f, 0, 0, -1, 0xC0FFFFFF, 1, 1});
        vertices.push_back({x, y + kSide, 0.5f, 0, 0, -1, 0xC0FFFFFF, 0, 1});
    }
    return vertices;
}

// --- Through the Direct3D stand-in ---

class StandInQuads {
public:
    StandInQuads() = default;
    StandInQuads(const StandInQuads&) = delete;
    StandInQuads& operator=(const StandInQuads&) = delete;
    ~StandInQuads() {
        if (m_device) {
            m_device->SetTexture(0, nullptr);
            for (IDirect3DTexture8* texture : m_textures)
                if (texture) texture->Release();
            m_device->Release();
        }
        if (m_d3d) m_d3d->Release();
        Platform::DestroyGlWindow(m_window.gl);
    }

    // Null on success, else what is missing.
    const char* Start(int quads, bool alternate) {
        m_quads = quads;
        m_alternate = alternate ? 1 : 0;
        if (!Platform::CreateGlWindow(m_window.gl, "bench", kWidth, kHeight, 0)) return "no OpenGL window";
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;  // no retrace wait: measure the drawing
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        if (!m_d3d || FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window,
                                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device)))
            return "no device";
        for (int t = 0; t < 2; ++t)
            if (!(m_textures[t] = MakeTexture(kTextureColors[t]))) return "no texture";

        D3DMATRIX projection{};
        projection._11 = 2.0f / kWidth;
        projection._22 = -2.0f / kHeight;
        projection._33 = projection._44 = 1;
        projection._41 = -1;
        projection._42 = 1;
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        m_vertices = QuadVertices(quads, -0.5f);
        return nullptr;
    }

    void Frame() {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
        m_device->BeginScene();
        for (int i = 0; i < m_quads; ++i) {
            m_device->SetTexture(0, m_textures[i & m_alternate]);
            m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kIndices, D3DFMT_INDEX16, &m_vertices[i * 4],
                                             sizeof(Vertex));
        }
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    const D3D8FrameCounters& LastFrameCounters() const { return D3D8GetDiagnostics(m_device)->LastFrameCounters(); }

private:
    IDirect3DTexture8* MakeTexture(D3DCOLOR color) {
        IDirect3DTexture8* texture = nullptr;
        if (FAILED(m_device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
            return nullptr;
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (int i = 0; i < kSide * kSide; ++i) std::memcpy(static_cast<BYTE*>(locked.pBits) + i * 4, &color, 4);
        texture->UnlockRect(0);
        return texture;
    }

    HWND__ m_window{};
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    IDirect3DTexture8* m_textures[2] = {nullptr, nullptr};
    std::vector<Vertex> m_vertices;
    int m_quads = 0;
    int m_alternate = 0;
};

// --- With bare OpenGL ---

struct GlEntries {
    PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    bool Load() {
        bool ok = true;
        auto load = [&ok](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(SDL_GL_GetProcAddress(name));
            ok &= entry != nullptr;
        };
        load(DrawRangeElements, "glDrawRangeElements");
        load(GenFramebuffers, "glGenFramebuffers");
        load(DeleteFramebuffers, "glDeleteFramebuffers");
        load(BindFramebuffer, "glBindFramebuffer");
        load(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
        load(CheckFramebufferStatus, "glCheckFramebufferStatus");
        load(GenRenderbuffers, "glGenRenderbuffers");
        load(DeleteRenderbuffers, "glDeleteRenderbuffers");
        load(BindRenderbuffer, "glBindRenderbuffer");
        load(RenderbufferStorage, "glRenderbufferStorage");
        load(BlitFramebuffer, "glBlitFramebuffer");
        return ok;
    }
};

class BareGlQuads {
public:
    BareGlQuads() = default;
    BareGlQuads(const BareGlQuads&) = delete;
    BareGlQuads& operator=(const BareGlQuads&) = delete;
    ~BareGlQuads() {
        if (!m_window.context) return;
        if (m_textures[0]) glDeleteTextures(2, m_textures);
        if (m_framebuffer) {
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            m_gl.DeleteFramebuffers(1, &m_framebuffer);
            m_gl.DeleteRenderbuffers(2, m_renderbuffers);
        }
        Platform::DestroyGlWindow(m_window);
    }

    // With `backBuffer`, frames are drawn into an offscreen framebuffer like the stand-in's (colour
    // without alpha, 16-bit depth, top row first) and blitted into the window. Null on success, else
    // what is missing.
    const char* Start(int quads, bool alternate, bool backBuffer) {
        m_quads = quads;
        m_alternate = alternate ? 1 : 0;
        if (!Platform::CreateGlWindow(m_window, "bench", kWidth, kHeight, 0)) return "no OpenGL window";
        if (!m_gl.Load()) return "no OpenGL 2.1 framebuffer objects";
        if (backBuffer && !CreateBackBuffer()) return "no offscreen framebuffer";
        SDL_GL_SetSwapInterval(0);

        glGenTextures(2, m_textures);
        std::vector<D3DCOLOR> texels(kSide * kSide);
        for (int t = 0; t < 2; ++t) {
            texels.assign(texels.size(), kTextureColors[t]);
            glBindTexture(GL_TEXTURE_2D, m_textures[t]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         texels.data());
        }
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The offscreen framebuffer keeps the top row first; the window's rows run bottom-up.
        if (backBuffer)
            glOrtho(0, kWidth, 0, kHeight, -1, 1);
        else
            glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        m_vertices = QuadVertices(quads, 0.0f);
        return nullptr;
    }

    void Frame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GLuint bound = 0;
        for (int i = 0; i < m_quads; ++i) {
            if (m_textures[i & m_alternate] != bound) {
                bound = m_textures[i & m_alternate];
                glBindTexture(GL_TEXTURE_2D, bound);
            }
            const Vertex* quad = &m_vertices[i * 4];
            glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &quad->x);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), &quad->color);
            glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &quad->u);
            m_gl.DrawRangeElements(GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_SHORT, kIndices);
        }
        if (m_framebuffer) {
            m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
            m_gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            m_gl.BlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
            SDL_GL_SwapWindow(m_window.window);
        } else {
            SDL_GL_SwapWindow(m_window.window);
            // The offscreen driver's surface is no window and its swap does not wait for the frame:
            // without this the frames would only be queued, never drawn while measured. A swap to a
            // window waits, as the blit waits for the drawing it copies.
            glFinish();
        }
    }

private:
    bool CreateBackBuffer() {
        m_gl.GenFramebuffers(1, &m_framebuffer);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        m_gl.GenRenderbuffers(2, m_renderbuffers);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, kWidth, kHeight);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
        m_gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
        m_gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        return m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    Platform::GlWindow m_window;
    GlEntries m_gl;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {0, 0};
    GLuint m_textures[2] = {0, 0};
    std::vector<Vertex> m_vertices;
    int m_quads = 0;
    int m_alternate = 0;
};

// --- The benchmarks ---

void CountQuads(benchmark::State& state, int quads) {
    state.SetItemsProcessed(state.iterations() * quads);
    state.counters["per_quad"] = benchmark::Counter(static_cast<double>(state.iterations()) * quads,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void D3D8Quads(benchmark::State& state) {
    const int quads = static_cast<int>(state.range(0));
    StandInQuads scene;
    if (const char* missing = scene.Start(quads, state.range(1) != 0)) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) scene.Frame();
    CountQuads(state, quads);
    state.counters["binds"] = scene.LastFrameCounters().textureBinds;
}

void GlQuads(benchmark::State& state) {
    const int quads = static_cast<int>(state.range(0));
    BareGlQuads scene;
    if (const char* missing = scene.Start(quads, state.range(1) != 0, state.range(2) != 0)) {
        state.SkipWithError(missing);
        return;
    }
    for (auto _ : state) scene.Frame();
    CountQuads(state, quads);
}

BENCHMARK(D3D8Quads)
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->ArgNames({"quads", "alternate"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(GlQuads)
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}, {0, 1}})
    ->ArgNames({"quads", "alternate", "backbuffer"})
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
