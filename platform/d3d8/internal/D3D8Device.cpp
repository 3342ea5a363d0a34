#include "platform/d3d8/internal/D3D8Device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/internal/D3D8ProcessState.h"
#include "platform/sdl/LetterboxMapping.h"
#include "platform/sdl/SdlSession.h"
#include "platform/win32/window/Win32Window.h"

namespace {

constexpr DWORD kFvfPositionNormal = D3DFVF_XYZ | D3DFVF_NORMAL;
constexpr DWORD kFvfAllowed = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The refresh rate of the display the window is on; 0 when SDL does not know it.
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// The size the program sees the window's client area at: the area it draws into, or the client
// size the window stand-in keeps for a window shown at another size.
void ClientSize(const Platform::GlWindow& gl, int& width, int& height) {
    int x = 0, y = 0;
    Platform::GlDrawArea(gl, x, y, width, height);
    if (gl.areaWidth <= 0 && gl.clientWidth > 0 && gl.clientHeight > 0) {
        width = gl.clientWidth;
        height = gl.clientHeight;
    }
}

// The window's pixels beside the picture, black; the window's framebuffer is left bound for drawing.
void ClearBars(const GlDriver& gl, GlStateCache& cache, const Platform::LetterboxMapping::Box& picture,
               int drawableWidth, int drawableHeight) {
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    cache.ClearColor({0.0f, 0.0f, 0.0f, 0.0f});
    cache.Enable(GlStateCache::ScissorTest, true);
    // The bars lie either left and right of the picture or above and below it; the window's rows
    // run bottom-up.
    if (picture.width < drawableWidth) {
        glScissor(0, 0, picture.x, drawableHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(picture.x + picture.width, 0, drawableWidth - picture.x - picture.width, drawableHeight);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glScissor(0, drawableHeight - picture.y, drawableWidth, picture.y);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, 0, drawableWidth, drawableHeight - picture.y - picture.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    cache.Enable(GlStateCache::ScissorTest, false);
}

}  // namespace

HRESULT D3D8Device::Create(HWND window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    if (!window || !window->gl.window || !window->gl.context) return D3DERR_INVALIDCALL;
    D3D8ProcessState& process = D3D8Process();
    if (process.windowsInUse.contains(window)) return D3DERR_INVALIDCALL;
    auto* created = new D3D8Device(window);
    HRESULT result = D3DERR_NOTAVAILABLE;
    if (created->m_context.MakeCurrent() && created->m_context.LoadDriver())
        result = created->ApplyPresentParameters(parameters);
    if (FAILED(result)) {
        created->m_backBuffer.Destroy(created->m_context.Driver());
        delete created;
        return result;
    }
    process.windowsInUse.insert(window);
    *device = created;
    return D3D_OK;
}

HRESULT D3D8Device::ApplyPresentParameters(D3DPRESENT_PARAMETERS* p) {
    if (!p) return D3DERR_INVALIDCALL;
    if (p->hDeviceWindow && p->hDeviceWindow != m_context.Window()) return D3DERR_INVALIDCALL;
    if (p->BackBufferFormat != D3DFMT_X8R8G8B8 && p->BackBufferFormat != D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
    if (p->BackBufferCount > 1 || p->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (p->EnableAutoDepthStencil && p->AutoDepthStencilFormat != D3DFMT_D16) return D3DERR_NOTAVAILABLE;
    if (p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY_VSYNC) return D3DERR_INVALIDCALL;
    // A size of 0 means the window's client area, and Direct3D writes the size it took back.
    if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0) {
        int width = 0, height = 0;
        ClientSize(m_context.Window()->gl, width, height);
        if (p->BackBufferWidth == 0) p->BackBufferWidth = static_cast<UINT>(std::max(width, 1));
        if (p->BackBufferHeight == 0) p->BackBufferHeight = static_cast<UINT>(std::max(height, 1));
    }
    const UINT limit = static_cast<UINT>(m_context.Driver().maxTextureSize);
    if (p->BackBufferWidth > limit || p->BackBufferHeight > limit) return D3DERR_NOTAVAILABLE;
    p->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p->BackBufferCount == 0) p->BackBufferCount = 1;

    if (!m_backBuffer.Create(m_context.Driver(), p->BackBufferWidth, p->BackBufferHeight,
                             p->EnableAutoDepthStencil != FALSE))
        return D3DERR_OUTOFVIDEOMEMORY;
    // A driver or X server without vsync takes the interval and still swaps at once (Xvfb with
    // software GL, the offscreen driver): the pacer then holds the frames to the display's rate.
    const bool retrace = p->SwapEffect == D3DSWAPEFFECT_COPY_VSYNC;
    const bool intervalTaken = SDL_GL_SetSwapInterval(retrace ? 1 : 0) == 0;
    m_pacer.Reset(retrace, Platform::FramePacer::PeriodNanoseconds(RefreshRate(m_context.Window()->gl.window)),
                  intervalTaken);

    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DITHER);
    const float black[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    for (int light = 0; light < m_context.Driver().maxLights; ++light) glDisable(GL_LIGHT0 + light);
    m_context.Cache().Reset(m_context.Driver().textureUnits);
    SetDefaultStates();
    m_inScene = false;
    return D3D_OK;
}

void D3D8Device::SetDefaultStates() {
    m_render = D3D8DefaultRenderStates(m_backBuffer.HasDepth());
    for (DWORD stage = 0; stage < GlStateCache::MaxUnits; ++stage) {
        m_stages[stage] = D3D8DefaultStageStates(stage);
        HoldStageTexture(stage, nullptr);
        m_textureMatrices[stage] = D3D8Identity();
    }
    m_world = m_view = m_projection = D3D8Identity();
    m_material = D3DMATERIAL8{};
    m_lights.clear();
    m_enabledLights.clear();
    m_fvf = 0;
    m_renderDirty = m_materialDirty = m_lightsDirty = m_stagesDirty = true;
    m_worldViewDirty = m_projectionDirty = true;
    m_textureMatrixDirty = 0xFF;
    m_appliedVertexColor = -1;
}

ULONG D3D8Device::AddRef() { return ++m_references; }

ULONG D3D8Device::Release() {
    const ULONG left = --m_references;
    if (left != 0) return left;
    m_context.MakeCurrent();
    for (ReleasePtr<D3D8Texture>& texture : m_textures) texture.reset();
    // Textures the program still holds outlive the device as empty shells.
    for (D3D8Texture* texture : m_context.TakeTextures()) texture->Orphan();
    m_backBuffer.Destroy(m_context.Driver());
    D3D8Process().windowsInUse.erase(m_context.Window());
    delete this;
    return 0;
}

HRESULT D3D8Device::TestCooperativeLevel() { return D3D_OK; }

HRESULT D3D8Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    return ApplyPresentParameters(pPresentationParameters);
}

HRESULT D3D8Device::Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD /*Stencil*/) {
    if ((Flags & D3DCLEAR_STENCIL) || (Flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;  // the depth buffer has no stencil bits
    if ((Flags & D3DCLEAR_ZBUFFER) && !m_backBuffer.HasDepth()) return D3DERR_INVALIDCALL;
    if (Count > 0 && !pRects) return D3DERR_INVALIDCALL;
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        m_context.Cache().ClearColor(GlColor(Color));
    }
    if (Flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        m_context.Cache().ClearDepth(std::clamp(Z, 0.0f, 1.0f));
        // Direct3D clears depth whatever the write state; OpenGL honours the depth mask.
        m_context.Cache().DepthMask(true);
        m_renderDirty = true;
    }
    if (!mask) return D3D_OK;
    const LONG width = static_cast<LONG>(m_backBuffer.Width());
    const LONG height = static_cast<LONG>(m_backBuffer.Height());
    if (Count == 0) {
        m_context.Cache().Enable(GlStateCache::ScissorTest, false);
        glClear(mask);
        return D3D_OK;
    }
    m_context.Cache().Enable(GlStateCache::ScissorTest, true);
    for (DWORD i = 0; i < Count; ++i) {
        const LONG left = std::clamp(pRects[i].left, LONG{0}, width);
        const LONG right = std::clamp(pRects[i].right, LONG{0}, width);
        const LONG top = std::clamp(pRects[i].top, LONG{0}, height);
        const LONG bottom = std::clamp(pRects[i].bottom, LONG{0}, height);
        if (left >= right || top >= bottom) continue;
        glScissor(left, top, right - left, bottom - top);  // row 0 is the top row
        glClear(mask);
    }
    m_context.Cache().Enable(GlStateCache::ScissorTest, false);
    return D3D_OK;
}

HRESULT D3D8Device::BeginScene() {
    if (m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT D3D8Device::EndScene() {
    if (!m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

HRESULT D3D8Device::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                            const void* pDirtyRegion) {
    if (pSourceRect || pDestRect || hDestWindowOverride || pDirtyRegion) return D3DERR_INVALIDCALL;
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    // Held over the first drawing into the window after a swap alone, where the driver takes the
    // window's size: the rest of the frame needs no size, and the server serves nobody else while
    // it is held. The software driver draws the frame only once something reads it, as that first
    // copy into the window does: the frame is finished before, or the others would wait for it all.
    if (Platform::DrawsIntoForeignWindow(m_context.Window())) glFinish();
    std::optional<Platform::ForeignDrawHold> hold(std::in_place, m_context.Window());
    // The window went with its owner: the frame has nowhere to show, and the window's stand-in
    // ends its windows at the next pump.
    if (!hold->Found()) {
        m_context.EndFrame();
        return D3D_OK;
    }
    const Platform::GlWindow& window = m_context.Window()->gl;
    // A window whose new size SDL has not heard of yet shows what the server makes of the change
    // (black, or the last picture) until SDL has; should SDL never hear of it, the frames show
    // again after a while, drawn for the size SDL reports. Black, while a manager switches the
    // window, is right at any size.
    constexpr Uint32 kSizeWaitMs = 500;
    if (window.switching || Platform::SizeKnownToSdl(m_context.Window())) {
        m_sizeUnheardSince = 0;
    } else if (!m_sizeUnheardSince || SDL_GetTicks() - m_sizeUnheardSince < kSizeWaitMs) {
        if (!m_sizeUnheardSince) m_sizeUnheardSince = std::max<Uint32>(1, SDL_GetTicks());
        m_context.EndFrame();
        return D3D_OK;
    }
    int drawableWidth = 0, drawableHeight = 0, x = 0, y = 0, width = 0, height = 0;
    SDL_GL_GetDrawableSize(window.window, &drawableWidth, &drawableHeight);
    // Mesa's software driver on GLX sizes the window's buffers only when a context first binds the
    // window and when it is first drawn into after a swap; binding again does not count. A window
    // that changed size since (shown, full screen, resized) still has buffers of the old size, and a
    // frame drawn for the new one would show cut off and out of place. That frame shows black
    // instead: the swap lets the driver take the window's size before the picture is drawn.
    // While a window manager switches the window, the picture would show at a size or place that
    // the window is leaving or not yet at: the frame is black until the switch is over.
    if (drawableWidth != m_swappedWidth || drawableHeight != m_swappedHeight || window.switching) {
        m_context.Driver().BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        m_context.Cache().Enable(GlStateCache::ScissorTest, false);
        m_context.Cache().ClearColor({0.0f, 0.0f, 0.0f, 0.0f});
        glClear(GL_COLOR_BUFFER_BIT);
        hold.reset();
        if (window.switching) m_pacer.BeforeSwap();
        SDL_GL_SwapWindow(window.window);
        m_swappedWidth = drawableWidth;
        m_swappedHeight = drawableHeight;
        if (window.switching) {
            m_pacer.AfterSwap();
            m_context.EndFrame();
            return D3D_OK;
        }
        // The picture is the first drawing after that swap: the window is held and found again.
        hold.emplace(m_context.Window());
        if (!hold->Found()) {
            m_context.EndFrame();
            return D3D_OK;
        }
    }
    Platform::GlDrawArea(window, x, y, width, height);
    // A window shown at another size than its client area's shows the picture scaled with its
    // aspect kept, between black bars, as a display does a mode other than its own.
    std::optional<Platform::LetterboxMapping::Box> picture;
    if (window.areaWidth <= 0 && window.clientWidth > 0 && window.clientHeight > 0) {
        const Platform::LetterboxMapping shown(window.clientWidth, window.clientHeight, width, height);
        if (!shown.Identity()) {
            picture = shown.Picture();
            x = picture->x;
            y = picture->y;
            width = picture->width;
            height = picture->height;
        }
    }
    // The picture's first pixel, which the whole picture covers again below, under the hold.
    m_context.Cache().Enable(GlStateCache::ScissorTest, false);
    if (width > 0 && height > 0) m_backBuffer.BlitFirstPixelToWindow(m_context.Driver(), x, y, drawableHeight);
    hold.reset();
    if (picture) ClearBars(m_context.Driver(), m_context.Cache(), *picture, drawableWidth, drawableHeight);
    m_backBuffer.BlitToWindow(m_context.Driver(), x, y, width, height, drawableHeight);
    m_pacer.BeforeSwap();
    SDL_GL_SwapWindow(m_context.Window()->gl.window);
    m_pacer.AfterSwap();
    m_context.EndFrame();
    return D3D_OK;
}

HRESULT D3D8Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    ++m_context.Counters().stateCalls;
    if (!pMatrix) return D3DERR_INVALIDCALL;
    switch (State) {
        case D3DTS_WORLD:
            m_world = *pMatrix;
            m_worldViewDirty = true;
            return D3D_OK;
        case D3DTS_VIEW:
            m_view = *pMatrix;
            m_worldViewDirty = true;
            if (!m_enabledLights.empty()) m_lightsDirty = true;  // lights are given in world space
            return D3D_OK;
        case D3DTS_PROJECTION:
            m_projection = *pMatrix;
            m_projectionDirty = true;
            return D3D_OK;
        default:
            if (State >= D3DTS_TEXTURE0 && State <= D3DTS_TEXTURE7) {
                const unsigned stage = State - D3DTS_TEXTURE0;
                m_textureMatrices[stage] = *pMatrix;
                m_textureMatrixDirty |= 1u << stage;
                return D3D_OK;
            }
            return D3DERR_INVALIDCALL;
    }
}

HRESULT D3D8Device::SetMaterial(const D3DMATERIAL8* pMaterial) {
    ++m_context.Counters().stateCalls;
    if (!pMaterial) return D3DERR_INVALIDCALL;
    m_material = *pMaterial;
    m_materialDirty = true;
    return D3D_OK;
}

HRESULT D3D8Device::SetLight(DWORD Index, const D3DLIGHT8* pLight) {
    ++m_context.Counters().stateCalls;
    if (!pLight) return D3DERR_INVALIDCALL;
    const D3DLIGHT8& l = *pLight;
    if (l.Type != D3DLIGHT_POINT && l.Type != D3DLIGHT_SPOT && l.Type != D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    if (!(l.Range >= 0.0f) || l.Range > std::sqrt(std::numeric_limits<float>::max()) * 1.0001f)
        return D3DERR_INVALIDCALL;
    if (l.Attenuation0 < 0.0f || l.Attenuation1 < 0.0f || l.Attenuation2 < 0.0f) return D3DERR_INVALIDCALL;
    const D3DVECTOR& d = l.Direction;
    if (l.Type != D3DLIGHT_POINT && d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return D3DERR_INVALIDCALL;
    if (l.Type == D3DLIGHT_SPOT && !(l.Theta >= 0.0f && l.Theta <= l.Phi && l.Phi <= std::numbers::pi_v<float>))
        return D3DERR_INVALIDCALL;
    Light& slot = m_lights[Index];
    slot.light = l;
    if (slot.enabled) m_lightsDirty = true;
    return D3D_OK;
}

HRESULT D3D8Device::LightEnable(DWORD Index, BOOL Enable) {
    ++m_context.Counters().stateCalls;
    auto found = m_lights.find(Index);
    if (found == m_lights.end()) {
        if (!Enable) return D3D_OK;
        // Enabling a light that was never set gives Direct3D's default: white, directional, along +z.
        Light& slot = m_lights[Index];
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1, 1, 1, 0};
        slot.light.Direction = {0, 0, 1};
        found = m_lights.find(Index);
    }
    Light& slot = found->second;
    const bool enable = Enable != FALSE;
    if (slot.enabled == enable) return D3D_OK;
    if (enable && m_enabledLights.size() >= static_cast<std::size_t>(m_context.Driver().maxLights))
        return D3DERR_INVALIDCALL;
    slot.enabled = enable;
    if (enable)
        m_enabledLights.push_back(Index);
    else
        m_enabledLights.erase(std::find(m_enabledLights.begin(), m_enabledLights.end(), Index));
    m_lightsDirty = true;
    return D3D_OK;
}

HRESULT D3D8Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    ++m_context.Counters().stateCalls;
    bool changed = false;
    const HRESULT result = D3D8RecordRenderState(m_render, State, Value, changed);
    if (changed) m_renderDirty = true;
    return result;
}

HRESULT D3D8Device::SetTexture(DWORD Stage, IDirect3DTexture8* pTexture) {
    ++m_context.Counters().stateCalls;
    if (Stage >= GlStateCache::MaxUnits) return D3DERR_INVALIDCALL;
    HoldStageTexture(Stage, static_cast<D3D8Texture*>(pTexture));
    return D3D_OK;
}

void D3D8Device::HoldStageTexture(DWORD stage, D3D8Texture* texture) {
    if (texture == m_textures[stage].get()) return;
    if (texture) texture->AddRef();
    m_stagesDirty = true;
    m_textures[stage].reset(texture);
}

HRESULT D3D8Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    ++m_context.Counters().stateCalls;
    if (Stage >= GlStateCache::MaxUnits) return D3DERR_INVALIDCALL;
    bool changed = false;
    const HRESULT result = D3D8RecordStageState(m_stages[Stage], Type, Value, changed);
    if (!changed) return result;
    m_stagesDirty = true;
    if (Type == D3DTSS_TEXTURETRANSFORMFLAGS) m_textureMatrixDirty |= 1u << Stage;
    return result;
}

HRESULT D3D8Device::SetVertexShader(DWORD Handle) {
    ++m_context.Counters().stateCalls;
    if ((Handle & kFvfPositionNormal) != kFvfPositionNormal || (Handle & ~kFvfAllowed)) return D3DERR_INVALIDCALL;
    m_fvf = Handle;
    return D3D_OK;
}

HRESULT D3D8Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DTexture8** ppTexture) {
    if (!ppTexture || Usage != 0 || Pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    D3D8Texture* texture = nullptr;
    const HRESULT result = D3D8Texture::Create(m_context, Width, Height, Levels, Format, &texture);
    if (FAILED(result)) return result;
    *ppTexture = texture;
    return D3D_OK;
}

HRESULT D3D8Device::ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) {
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    m_backBuffer.Read(pixels);
    width = m_backBuffer.Width();
    height = m_backBuffer.Height();
    return D3D_OK;
}

HRESULT D3D8Device::DiscardRasterization(bool discard) {
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    while (glGetError() != GL_NO_ERROR) {
    }
    // Left alone by the state cache, so it holds until switched back; a context older than
    // OpenGL 3.0 refuses it.
    if (discard)
        glEnable(GL_RASTERIZER_DISCARD);
    else
        glDisable(GL_RASTERIZER_DISCARD);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

HRESULT D3D8Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
                                           UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                           const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    if (!m_inScene || m_fvf == 0) return D3DERR_INVALIDCALL;
    if (PrimitiveType != D3DPT_TRIANGLELIST && PrimitiveType != D3DPT_TRIANGLESTRIP) return D3DERR_INVALIDCALL;
    if (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    if (PrimitiveCount == 0 || NumVertexIndices == 0 || !pIndexData || !pVertexStreamZeroData)
        return D3DERR_INVALIDCALL;
    const bool hasColor = (m_fvf & D3DFVF_DIFFUSE) != 0;
    const bool hasTexCoords = (m_fvf & D3DFVF_TEX1) != 0;
    const UINT colorOffset = 24;
    const UINT texOffset = hasColor ? 28 : 24;
    const UINT vertexSize = texOffset + (hasTexCoords ? 8 : 0);
    if (VertexStreamZeroStride < vertexSize) return D3DERR_INVALIDCALL;
    if (!m_context.MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;

    ApplyRenderStates(hasColor);
    ApplyMaterial();
    ApplyLights();
    ApplyTransforms();
    const int texturedUnits = ApplyStages(hasTexCoords);

    const auto* base = static_cast<const BYTE*>(pVertexStreamZeroData);
    const auto stride = static_cast<GLsizei>(VertexStreamZeroStride);
    m_context.Cache().ClientArray(GlStateCache::VertexArray, true);
    glVertexPointer(3, GL_FLOAT, stride, base);
    m_context.Cache().ClientArray(GlStateCache::NormalArray, true);
    glNormalPointer(GL_FLOAT, stride, base + 12);
    m_context.Cache().ClientArray(GlStateCache::ColorArray, hasColor);
    if (hasColor) {
        if (m_context.Driver().bgraColorArrays) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + colorOffset);
        } else {
            // D3DCOLOR holds B, G, R, A in memory; without BGRA arrays reorder the range drawn.
            m_colorScratch.resize(static_cast<std::size_t>(MinVertexIndex) + NumVertexIndices);
            for (UINT i = MinVertexIndex; i < MinVertexIndex + NumVertexIndices; ++i) {
                DWORD c;
                std::memcpy(&c, base + static_cast<std::size_t>(i) * VertexStreamZeroStride + colorOffset, 4);
                m_colorScratch[i] = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
            }
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colorScratch.data());
        }
    } else {
        glColor4f(1, 1, 1, 1);  // Direct3D's colour of a vertex without one: opaque white
    }
    for (int unit = 0; unit < m_context.Driver().textureUnits; ++unit) {
        const bool on = (texturedUnits >> unit) & 1;
        m_context.Cache().TexCoordArray(unit, on);
        if (on) {
            m_context.Cache().ClientUnit(unit);
            glTexCoordPointer(2, GL_FLOAT, stride, base + texOffset);
        }
    }

    const bool list = PrimitiveType == D3DPT_TRIANGLELIST;
    const auto indexCount = static_cast<GLsizei>(list ? PrimitiveCount * 3 : PrimitiveCount + 2);
    m_context.Driver().DrawRangeElements(
        list ? GL_TRIANGLES : GL_TRIANGLE_STRIP, MinVertexIndex, MinVertexIndex + NumVertexIndices - 1, indexCount,
        IndexDataFormat == D3DFMT_INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, pIndexData);
    ++m_context.Counters().drawCalls;
    m_context.Counters().primitives += PrimitiveCount;
    return D3D_OK;
}

void D3D8Device::ApplyRenderStates(bool vertexColor) {
    if (!m_renderDirty && m_appliedVertexColor == static_cast<int>(vertexColor)) return;
    m_renderDirty = false;
    m_appliedVertexColor = vertexColor;
    const D3D8RenderStates& r = m_render;
    GlStateCache& cache = m_context.Cache();
    cache.Enable(GlStateCache::DepthTest, r.zEnable != D3DZB_FALSE);
    cache.DepthMask(r.zWriteEnable != FALSE);
    cache.Enable(GlStateCache::Blend, r.alphaBlendEnable != FALSE);
    cache.BlendFunc(GlBlendFactor(r.srcBlend), GlBlendFactor(r.destBlend));
    const GlCull cull = GlCullFor(r.cullMode);
    cache.Enable(GlStateCache::CullTest, cull.enabled);
    if (cull.enabled) cache.CullFace(cull.face);
    cache.Enable(GlStateCache::Lighting, r.lighting != FALSE);
    cache.Enable(GlStateCache::Normalize, r.normalizeNormals != FALSE);
    cache.Enable(GlStateCache::StencilTest, r.stencilEnable != FALSE);
    cache.LightModelAmbient(GlColor(r.ambient));

    const GLenum tracked = GlColorMaterial(r, vertexColor);
    if (tracked) {
        cache.ColorMaterialMode(tracked);
    } else if (cache.Enabled(GlStateCache::ColorMaterial)) {
        m_materialDirty = true;  // tracking overwrote the material
    }
    cache.Enable(GlStateCache::ColorMaterial, tracked != 0);
}

void D3D8Device::ApplyMaterial() {
    if (!m_materialDirty) return;
    m_materialDirty = false;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m_material.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m_material.Diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m_material.Emissive.r);
    m_context.Cache().CountChange();
}

void D3D8Device::ApplyLights() {
    if (!m_lightsDirty) return;
    m_lightsDirty = false;
    // OpenGL takes light positions in eye space through the current modelview: give them with the
    // view alone, as Direct3D's world-space lights.
    m_context.Cache().LoadMatrix(GL_MODELVIEW, &m_view.m[0][0]);
    m_worldViewDirty = true;
    const float none[4] = {0, 0, 0, 1};
    for (int i = 0; i < m_context.Driver().maxLights; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        if (static_cast<std::size_t>(i) >= m_enabledLights.size()) {
            glDisable(id);
            continue;
        }
        const D3DLIGHT8& l = m_lights[m_enabledLights[i]].light;
        glLightfv(id, GL_AMBIENT, &l.Ambient.r);
        glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
        glLightfv(id, GL_SPECULAR, none);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            const float toLight[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0};
            glLightfv(id, GL_POSITION, toLight);
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1};
            glLightfv(id, GL_POSITION, position);
            glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT) {
                glLightfv(id, GL_SPOT_DIRECTION, &l.Direction.x);
                glLightf(id, GL_SPOT_CUTOFF, std::min(90.0f, l.Phi * 0.5f * 180.0f / std::numbers::pi_v<float>));
                glLightf(id, GL_SPOT_EXPONENT, 0.0f);
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        glEnable(id);
        m_context.Cache().CountChange();
    }
}

void D3D8Device::ApplyTransforms() {
    if (m_worldViewDirty) {
        m_worldViewDirty = false;
        const D3DMATRIX worldView = D3D8Multiply(m_world, m_view);
        m_context.Cache().LoadMatrix(GL_MODELVIEW, &worldView.m[0][0]);
    }
    if (m_projectionDirty) {
        m_projectionDirty = false;
        const D3DMATRIX projection = GlProjection(m_projection, m_backBuffer.Width(), m_backBuffer.Height());
        m_context.Cache().LoadMatrix(GL_PROJECTION, &projection.m[0][0]);
    }
}

int D3D8Device::ApplyStages(bool texCoords) {
    const int units = m_context.Driver().textureUnits;
    GlStateCache& cache = m_context.Cache();
    // Texture matrices are set even while nothing else changed.
    for (int unit = 0; unit < units; ++unit) {
        if (!((m_textureMatrixDirty >> unit) & 1)) continue;
        const D3DMATRIX m = GlTextureMatrix(m_textureMatrices[unit], m_stages[unit].transformFlags);
        cache.ActiveUnit(unit);
        cache.LoadMatrix(GL_TEXTURE, &m.m[0][0]);
    }
    m_textureMatrixDirty = 0;
    if (m_context.TakeStageBindingsTouched()) m_stagesDirty = true;
    if (!m_stagesDirty && m_appliedTexCoords == static_cast<int>(texCoords)) return m_texturedUnits;
    m_stagesDirty = false;
    m_appliedTexCoords = texCoords;

    // A disabled colour operation ends the cascade; a stage without a texture passes colour and
    // alpha through, whatever its operations.
    int mask = 0;
    bool cascade = true;
    for (int unit = 0; unit < units; ++unit) {
        const D3D8StageStates& s = m_stages[unit];
        if (s.colorOp == D3DTOP_DISABLE) cascade = false;
        D3D8Texture* texture = cascade ? m_textures[unit].get() : nullptr;
        if (!texture || !texture->Name()) {
            cache.TextureEnabled(unit, false);
            continue;
        }
        cache.BindTexture(unit, texture->Name());
        cache.ActiveUnit(unit);
        texture->ApplySampler(GlSamplerFor(s, m_context.Driver().maxAnisotropy));
        cache.Combine(unit, GlCombineFor(s));
        cache.TextureEnabled(unit, true);
        if (texCoords && s.texCoordIndex == 0) mask |= 1 << unit;
    }
    m_texturedUnits = mask;
    return mask;
}
