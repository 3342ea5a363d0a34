/*
 * Emulates a Direct3D 8 device on a window's OpenGL context through the fixed-function pipeline.
 * The Set* methods only validate and record state in member copies and raise dirty flags.
 * DrawIndexedPrimitiveUP is the one place that state reaches OpenGL, through the Apply* methods,
 * most of them skipping work when nothing changed since the last draw. GL calls go through m_cache
 * where it offers them, so redundant changes are filtered out. Every method that touches OpenGL
 * first calls MakeCurrent, because several windows may share one thread. Textures are reference
 * counted, held per stage, and tracked in m_liveTextures so they can be orphaned when the device
 * dies.
 */
#include "platform/d3d8/D3D8Device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/D3D8Texture.h"

namespace {

// Every vertex format accepted by SetVertexShader must carry both a position and a normal.
constexpr DWORD kFvfPositionNormal = D3DFVF_XYZ | D3DFVF_NORMAL;
// Any FVF bit outside this set makes SetVertexShader refuse the format.
constexpr DWORD kFvfAllowed = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Row-vector product: a point goes through a first, then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// D3DCOLOR packs 0xAARRGGBB. The result is RGBA in 0..1, so 0xFF804000 gives about (0.502, 0.251,
// 0, 1).
std::array<float, 4> Unpack(D3DCOLOR color) {
    return {static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
            static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f};
}

// This relies on the blend enumerators being contiguous from ZERO up to SRCALPHASAT, so one range
// test covers all of them.
bool ValidBlend(DWORD factor) { return factor >= D3DBLEND_ZERO && factor <= D3DBLEND_SRCALPHASAT; }

GLenum BlendFactor(DWORD factor) {
    switch (factor) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        // SetRenderState admits only ZERO through SRCALPHASAT, so only SRCALPHASAT reaches this
        // default.
        default:
            return GL_SRC_ALPHA_SATURATE;
    }
}

GLenum CombineSource(DWORD argument) {
    switch (argument) {
        case D3DTA_DIFFUSE:
            return GL_PRIMARY_COLOR;
        case D3DTA_TEXTURE:
            return GL_TEXTURE;
        // After ValidArgument only D3DTA_CURRENT gets here, and it means the previous stage's
        // output.
        default:
            return GL_PREVIOUS;
    }
}

bool ValidArgument(DWORD argument) {
    return argument == D3DTA_DIFFUSE || argument == D3DTA_CURRENT || argument == D3DTA_TEXTURE;
}

// A mip filter may be NONE but not ANISOTROPIC. Minification and magnification filters may be
// ANISOTROPIC but not NONE.
bool ValidFilter(DWORD filter, bool mip) {
    if (mip) return filter == D3DTEXF_NONE || filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR;
    return filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC;
}

GLint MinFilter(DWORD minFilter, DWORD mipFilter) {
    // LINEAR and ANISOTROPIC both count as linear here; anisotropy itself is set separately on the
    // sampler.
    const bool linear = minFilter != D3DTEXF_POINT;
    switch (mipFilter) {
        case D3DTEXF_POINT:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case D3DTEXF_LINEAR:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        // A mip filter of NONE gives a filter without mipmapping, so only the base level is
        // sampled.
        default:
            return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// Direct3D extends two texture coordinates to (u, v, 1, 0), OpenGL to (s, t, 0, 1): the row that
// carries the 2D translation moves from the third row to the fourth, and q stays 1.
D3DMATRIX TextureMatrixForGl(const D3DMATRIX& m) {
    // Only the 2D affine part is taken, the 2x2 scale and rotation plus the translation row.
    // Everything else stays identity, so u and v are never mixed with the third coordinate.
    D3DMATRIX r = Identity();
    r._11 = m._11;
    r._12 = m._12;
    r._21 = m._21;
    r._22 = m._22;
    r._41 = m._31;
    r._42 = m._32;
    return r;
}

}  // namespace

namespace {
// One device per window: two devices would each trust their own record of the shared context.
std::unordered_set<HWND> g_windowsInUse;
}  // namespace

// On success the window is registered in g_windowsInUse, and Release unregisters it. On any
// failure the half-built device is deleted and *device is left untouched.
HRESULT D3D8Device::Create(HWND window, D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    if (!window || !window->gl.window || !window->gl.context) return D3DERR_INVALIDCALL;
    if (g_windowsInUse.contains(window)) return D3DERR_INVALIDCALL;
    auto* created = new D3D8Device(window);
    HRESULT result = D3DERR_NOTAVAILABLE;
    // Loading the driver needs the context current, and ApplyPresentParameters needs the loaded
    // driver's limits, hence this order.
    if (created->MakeCurrent() && created->m_driver.Load()) result = created->ApplyPresentParameters(parameters);
    if (FAILED(result)) {
        // Any partly created back buffer is freed here, with the context still current.
        created->m_backBuffer.Destroy(created->m_driver);
        delete created;
        return result;
    }
    g_windowsInUse.insert(window);
    *device = created;
    return D3D_OK;
}

// Both Create and Reset use this. It validates the parameters, writes back the values it chose,
// recreates the back buffer, then returns all GL and device state to the defaults.
HRESULT D3D8Device::ApplyPresentParameters(D3DPRESENT_PARAMETERS* p) {
    if (!p) return D3DERR_INVALIDCALL;
    // A null hDeviceWindow means the device's own window.
    if (p->hDeviceWindow && p->hDeviceWindow != m_window) return D3DERR_INVALIDCALL;
    if (p->BackBufferFormat != D3DFMT_X8R8G8B8 && p->BackBufferFormat != D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
    if (p->BackBufferCount > 1 || p->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (p->EnableAutoDepthStencil && p->AutoDepthStencilFormat != D3DFMT_D16) return D3DERR_NOTAVAILABLE;
    // This relies on the swap effects being contiguous from DISCARD to COPY_VSYNC.
    if (p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY_VSYNC) return D3DERR_INVALIDCALL;
    // A size of 0 means the window's client area, and Direct3D writes the size it took back.
    if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(m_window->gl.window, &width, &height);
        // A zero drawable size still yields a 1x1 back buffer, never a zero-sized one.
        if (p->BackBufferWidth == 0) p->BackBufferWidth = static_cast<UINT>(std::max(width, 1));
        if (p->BackBufferHeight == 0) p->BackBufferHeight = static_cast<UINT>(std::max(height, 1));
    }
    // The back buffer is refused when either side exceeds the driver's maximum texture size.
    const UINT limit = static_cast<UINT>(m_driver.maxTextureSize);
    if (p->BackBufferWidth > limit || p->BackBufferHeight > limit) return D3DERR_NOTAVAILABLE;
    // An UNKNOWN format is reported back as the one format supported.
    p->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (p->BackBufferCount == 0) p->BackBufferCount = 1;

    // A depth buffer is created only when EnableAutoDepthStencil is set. HasDepth later decides
    // the default ZENABLE and whether Clear may clear depth.
    if (!m_backBuffer.Create(m_driver, p->BackBufferWidth, p->BackBufferHeight, p->EnableAutoDepthStencil != FALSE))
        return D3DERR_OUTOFVIDEOMEMORY;
    // The offscreen driver has no retrace to wait for; a failure here changes nothing.
    SDL_GL_SetSwapInterval(p->SwapEffect == D3DSWAPEFFECT_COPY_VSYNC ? 1 : 0);

    // LEQUAL is Direct3D's default depth comparison. Counter-clockwise fronts fit the flipped back
    // buffer described in ApplyRenderStates.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DITHER);
    const float black[4] = {0, 0, 0, 0};
    // The specular material and its shininess stay zero because ApplyMaterial never sends a
    // specular colour and ApplyLights gives every light a black specular.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    // Lights from a previous setup are switched off, since SetDefaultStates clears every light
    // record.
    for (int light = 0; light < m_driver.maxLights; ++light) glDisable(GL_LIGHT0 + light);
    // The cache is reset before SetDefaultStates so the dirty flags set there rebuild GL state
    // from a known start.
    m_cache.Reset(m_driver.textureUnits);
    SetDefaultStates();
    m_inScene = false;
    return D3D_OK;
}

// Direct3D 8's documented initial states; Reset returns to them as well.
void D3D8Device::SetDefaultStates() {
    const bool depth = m_backBuffer.HasDepth();
    // These fields follow RenderStates' declaration order, from ZENABLE and ZWRITEENABLE through
    // to the two material sources. Depth testing starts on only when a depth buffer exists.
    m_render = RenderStates{depth ? DWORD{D3DZB_TRUE} : DWORD{D3DZB_FALSE},
                            TRUE,
                            D3DBLEND_ONE,
                            D3DBLEND_ZERO,
                            D3DCULL_CCW,
                            FALSE,
                            FALSE,
                            TRUE,
                            0,
                            TRUE,
                            FALSE,
                            D3DMCS_COLOR1,
                            D3DMCS_MATERIAL};
    // All MaxUnits stages are reset, even those beyond m_driver.textureUnits. Only stage 0 starts
    // with texture-modulated colour and texture alpha, and each stage starts reading its own
    // coordinate set.
    for (DWORD stage = 0; stage < GlStateCache::MaxUnits; ++stage) {
        m_stages[stage] = StageStates{stage == 0 ? DWORD{D3DTOP_MODULATE} : DWORD{D3DTOP_DISABLE},
                                      D3DTA_TEXTURE,
                                      D3DTA_CURRENT,
                                      stage == 0 ? DWORD{D3DTOP_SELECTARG1} : DWORD{D3DTOP_DISABLE},
                                      D3DTA_TEXTURE,
                                      D3DTA_CURRENT,
                                      stage,
                                      D3DTADDRESS_WRAP,
                                      D3DTADDRESS_WRAP,
                                      D3DTEXF_POINT,
                                      D3DTEXF_POINT,
                                      D3DTEXF_NONE,
                                      1,
                                      D3DTTFF_DISABLE};
        // This releases whatever texture the stage held, so a Reset drops the device's references.
        HoldStageTexture(stage, nullptr);
        m_textureMatrices[stage] = Identity();
    }
    m_world = m_view = m_projection = Identity();
    m_material = D3DMATERIAL8{};
    m_lights.clear();
    m_enabledLights.clear();
    m_fvf = 0;
    m_renderDirty = m_materialDirty = m_lightsDirty = m_stagesDirty = true;
    m_worldViewDirty = m_projectionDirty = true;
    // One bit per stage marks all eight texture matrices for reloading on the next draw.
    m_textureMatrixDirty = 0xFF;
    // -1 matches neither true nor false, so the next ApplyRenderStates always runs.
    m_appliedVertexColor = -1;
}

bool D3D8Device::MakeCurrent() const {
    auto context = static_cast<SDL_GLContext>(m_window->gl.context);
    // Skipping an unneeded MakeCurrent keeps a call out of every method.
    if (SDL_GL_GetCurrentContext() == context) return true;
    return SDL_GL_MakeCurrent(m_window->gl.window, context) == 0;
}

ULONG D3D8Device::AddRef() { return ++m_references; }

// When the count reaches zero, stage references are dropped first, then surviving textures are
// detached and the back buffer is freed with the context current. The device deletes itself last,
// so nothing may touch members after delete.
ULONG D3D8Device::Release() {
    const ULONG left = --m_references;
    if (left != 0) return left;
    MakeCurrent();
    // Releasing stage textures can destroy them. That calls TextureDestroyed and edits
    // m_liveTextures, so it must happen before the loop over that set.
    for (DWORD stage = 0; stage < GlStateCache::MaxUnits; ++stage) HoldStageTexture(stage, nullptr);
    // Textures the program still holds outlive the device as empty shells.
    for (D3D8Texture* texture : m_liveTextures) texture->Orphan();
    m_liveTextures.clear();
    m_backBuffer.Destroy(m_driver);
    g_windowsInUse.erase(m_window);
    delete this;
    return 0;
}

// A texture calls this as it dies. It leaves the live set, and its GL name is dropped from the
// cache so a reused name is not taken as already bound. Stages are marked dirty so the next draw
// rebinds them.
void D3D8Device::TextureDestroyed(D3D8Texture* texture, GLuint name) {
    m_liveTextures.erase(texture);
    m_cache.ForgetTexture(name);
    m_stagesDirty = true;
}

HRESULT D3D8Device::TestCooperativeLevel() { return D3D_OK; }

HRESULT D3D8Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (!MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    return ApplyPresentParameters(pPresentationParameters);
}

HRESULT D3D8Device::Clear(DWORD Count, const RECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD /*Stencil*/) {
    // Any stencil request or unknown flag bit is refused before anything is changed.
    if ((Flags & D3DCLEAR_STENCIL) || (Flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;  // the depth buffer has no stencil bits
    if ((Flags & D3DCLEAR_ZBUFFER) && !m_backBuffer.HasDepth()) return D3DERR_INVALIDCALL;
    // A null rectangle list is accepted only when Count is zero.
    if (Count > 0 && !pRects) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        m_cache.ClearColor(Unpack(Color));
    }
    if (Flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        // Out-of-range Z is clamped, so Z = 1.5 clears to 1.0.
        m_cache.ClearDepth(std::clamp(Z, 0.0f, 1.0f));
        // Direct3D clears depth whatever the write state; OpenGL honours the depth mask.
        m_cache.DepthMask(true);
        // The next draw then restores the application's ZWRITEENABLE through ApplyRenderStates.
        m_renderDirty = true;
    }
    // With no flags at all, nothing is drawn and the call still succeeds.
    if (!mask) return D3D_OK;
    const LONG width = static_cast<LONG>(m_backBuffer.Width());
    const LONG height = static_cast<LONG>(m_backBuffer.Height());
    if (Count == 0) {
        // Count 0 clears the whole back buffer, so the scissor must be off.
        m_cache.Enable(GlStateCache::ScissorTest, false);
        glClear(mask);
        return D3D_OK;
    }
    m_cache.Enable(GlStateCache::ScissorTest, true);
    for (DWORD i = 0; i < Count; ++i) {
        // Each rectangle is clipped to the back buffer. With width 640, left = -10 and right = 700
        // clear columns 0 to 639. A rectangle left empty after clipping is skipped.
        const LONG left = std::clamp(pRects[i].left, LONG{0}, width);
        const LONG right = std::clamp(pRects[i].right, LONG{0}, width);
        const LONG top = std::clamp(pRects[i].top, LONG{0}, height);
        const LONG bottom = std::clamp(pRects[i].bottom, LONG{0}, height);
        if (left >= right || top >= bottom) continue;
        glScissor(left, top, right - left, bottom - top);  // row 0 is the top row
        glClear(mask);
    }
    // Scissoring is left off afterwards, as draws expect.
    m_cache.Enable(GlStateCache::ScissorTest, false);
    return D3D_OK;
}

HRESULT D3D8Device::BeginScene() {
    // Nested BeginScene calls are refused. DrawIndexedPrimitiveUP requires the in-scene state.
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
    // Only whole-back-buffer presents to the device window are supported.
    if (pSourceRect || pDestRect || hDestWindowOverride || pDirtyRegion) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window->gl.window, &width, &height);
    m_cache.Enable(GlStateCache::ScissorTest, false);
    // The scissor is cleared first so the blit covers the whole window at its current drawable
    // size.
    m_backBuffer.BlitToWindow(m_driver, width, height);
    SDL_GL_SwapWindow(m_window->gl.window);
    // The counts of the frame just finished are kept in m_lastCounters, and counting starts over.
    m_lastCounters = m_counters;
    m_counters = D3D8FrameCounters{};
    return D3D_OK;
}

HRESULT D3D8Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    ++m_counters.stateCalls;
    if (!pMatrix) return D3DERR_INVALIDCALL;
    switch (State) {
        case D3DTS_WORLD:
            m_world = *pMatrix;
            m_worldViewDirty = true;
            return D3D_OK;
        case D3DTS_VIEW:
            m_view = *pMatrix;
            m_worldViewDirty = true;
            // ApplyLights sends light positions through the view matrix, so a new view re-sends
            // every enabled light.
            if (!m_enabledLights.empty()) m_lightsDirty = true;  // lights are given in world space
            return D3D_OK;
        case D3DTS_PROJECTION:
            m_projection = *pMatrix;
            m_projectionDirty = true;
            return D3D_OK;
        default:
            if (State >= D3DTS_TEXTURE0 && State <= D3DTS_TEXTURE7) {
                // D3DTS_TEXTURE0 to TEXTURE7 map to stages 0 to 7 and set the matching bit in
                // m_textureMatrixDirty.
                const unsigned stage = State - D3DTS_TEXTURE0;
                m_textureMatrices[stage] = *pMatrix;
                m_textureMatrixDirty |= 1u << stage;
                return D3D_OK;
            }
            return D3DERR_INVALIDCALL;
    }
}

HRESULT D3D8Device::SetMaterial(const D3DMATERIAL8* pMaterial) {
    ++m_counters.stateCalls;
    if (!pMaterial) return D3DERR_INVALIDCALL;
    m_material = *pMaterial;
    m_materialDirty = true;
    return D3D_OK;
}

HRESULT D3D8Device::SetLight(DWORD Index, const D3DLIGHT8* pLight) {
    ++m_counters.stateCalls;
    if (!pLight) return D3DERR_INVALIDCALL;
    const D3DLIGHT8& l = *pLight;
    if (l.Type != D3DLIGHT_POINT && l.Type != D3DLIGHT_SPOT && l.Type != D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    // The negated test rejects NaN as well as negative ranges. The upper bound is the square root
    // of the largest float, with a tiny tolerance added.
    if (!(l.Range >= 0.0f) || l.Range > std::sqrt(std::numeric_limits<float>::max()) * 1.0001f)
        return D3DERR_INVALIDCALL;
    if (l.Attenuation0 < 0.0f || l.Attenuation1 < 0.0f || l.Attenuation2 < 0.0f) return D3DERR_INVALIDCALL;
    const D3DVECTOR& d = l.Direction;
    // Point lights need no direction. Spot and directional lights must have a non-zero one.
    if (l.Type != D3DLIGHT_POINT && d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return D3DERR_INVALIDCALL;
    // The inner cone Theta must lie within the outer cone Phi, and Phi within pi radians.
    if (l.Type == D3DLIGHT_SPOT && !(l.Theta >= 0.0f && l.Theta <= l.Phi && l.Phi <= std::numbers::pi_v<float>))
        return D3DERR_INVALIDCALL;
    // A light may be set at any index, and setting it creates the record. Only enabled lights mark
    // the lights dirty, since disabled ones are never sent to OpenGL.
    Light& slot = m_lights[Index];
    slot.light = l;
    if (slot.enabled) m_lightsDirty = true;
    return D3D_OK;
}

HRESULT D3D8Device::LightEnable(DWORD Index, BOOL Enable) {
    ++m_counters.stateCalls;
    auto found = m_lights.find(Index);
    if (found == m_lights.end()) {
        if (!Enable) return D3D_OK;
        // Enabling a light that was never set gives Direct3D's default: white, directional, along +z.
        Light& slot = m_lights[Index];
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1, 1, 1, 0};
        slot.light.Direction = {0, 0, 1};
        // The iterator is looked up again after the insertion.
        found = m_lights.find(Index);
    }
    Light& slot = found->second;
    const bool enable = Enable != FALSE;
    // Enabling a light twice, or disabling it twice, changes nothing.
    if (slot.enabled == enable) return D3D_OK;
    // m_enabledLights maps one-to-one onto GL_LIGHT0 and up. Enabling more lights than the driver
    // has is refused, and the light stays disabled.
    if (enable && m_enabledLights.size() >= static_cast<std::size_t>(m_driver.maxLights)) return D3DERR_INVALIDCALL;
    slot.enabled = enable;
    if (enable)
        m_enabledLights.push_back(Index);
    else
        m_enabledLights.erase(std::find(m_enabledLights.begin(), m_enabledLights.end(), Index));
    m_lightsDirty = true;
    return D3D_OK;
}

HRESULT D3D8Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    ++m_counters.stateCalls;
    DWORD* target = nullptr;
    bool valid = true;
    switch (State) {
        case D3DRS_ZENABLE:
            target = &m_render.zEnable;
            // Lights with no validation here (ZWRITEENABLE, the booleans, AMBIENT) accept any
            // value, which is stored as given. Booleans are read as non-zero.
            valid = Value == D3DZB_FALSE || Value == D3DZB_TRUE;
            break;
        case D3DRS_ZWRITEENABLE:
            target = &m_render.zWriteEnable;
            break;
        case D3DRS_SRCBLEND:
            target = &m_render.srcBlend;
            valid = ValidBlend(Value);
            break;
        case D3DRS_DESTBLEND:
            // Saturated source alpha is a source factor only.
            target = &m_render.destBlend;
            valid = ValidBlend(Value) && Value != D3DBLEND_SRCALPHASAT;
            break;
        case D3DRS_CULLMODE:
            target = &m_render.cullMode;
            // This relies on NONE, CW and CCW being contiguous.
            valid = Value >= D3DCULL_NONE && Value <= D3DCULL_CCW;
            break;
        case D3DRS_ALPHABLENDENABLE:
            target = &m_render.alphaBlendEnable;
            break;
        case D3DRS_STENCILENABLE:
            target = &m_render.stencilEnable;
            break;
        case D3DRS_LIGHTING:
            target = &m_render.lighting;
            break;
        case D3DRS_AMBIENT:
            target = &m_render.ambient;
            break;
        case D3DRS_COLORVERTEX:
            target = &m_render.colorVertex;
            break;
        case D3DRS_NORMALIZENORMALS:
            target = &m_render.normalizeNormals;
            break;
        case D3DRS_DIFFUSEMATERIALSOURCE:
            target = &m_render.diffuseMaterialSource;
            valid = Value <= D3DMCS_COLOR2;
            break;
        case D3DRS_AMBIENTMATERIALSOURCE:
            target = &m_render.ambientMaterialSource;
            valid = Value <= D3DMCS_COLOR2;
            break;
        default:
            return D3DERR_INVALIDCALL;
    }
    if (!valid) return D3DERR_INVALIDCALL;
    // Setting the same value again leaves the flag alone, so redundant calls cost nothing at draw
    // time.
    if (*target != Value) {
        *target = Value;
        m_renderDirty = true;
    }
    return D3D_OK;
}

HRESULT D3D8Device::SetTexture(DWORD Stage, IDirect3DTexture8* pTexture) {
    ++m_counters.stateCalls;
    // Stages up to MaxUnits are accepted even if the driver has fewer units. ApplyStages only
    // looks at the first textureUnits stages.
    if (Stage >= GlStateCache::MaxUnits) return D3DERR_INVALIDCALL;
    // A null texture unbinds the stage.
    HoldStageTexture(Stage, static_cast<D3D8Texture*>(pTexture));
    return D3D_OK;
}

void D3D8Device::HoldStageTexture(DWORD stage, D3D8Texture* texture) {
    D3D8Texture* previous = m_textures[stage];
    // The same texture again changes nothing, and the reference count stays as it is.
    if (texture == previous) return;
    if (texture) texture->AddRef();
    m_textures[stage] = texture;
    m_stagesDirty = true;
    // The slot is updated before Release. If Release destroys the previous texture, no stage still
    // points at it when TextureDestroyed runs.
    if (previous) previous->Release();
}

HRESULT D3D8Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    ++m_counters.stateCalls;
    if (Stage >= GlStateCache::MaxUnits) return D3DERR_INVALIDCALL;
    StageStates& s = m_stages[Stage];
    DWORD* target = nullptr;
    HRESULT invalid = D3DERR_INVALIDCALL;
    bool valid = true;
    switch (Type) {
        case D3DTSS_COLOROP:
            target = &s.colorOp;
            // The accepted operations are DISABLE through MODULATE, which includes SELECTARG1 and
            // SELECTARG2. Others return the operation-specific error in invalid.
            valid = Value >= D3DTOP_DISABLE && Value <= D3DTOP_MODULATE;
            invalid = D3DERR_UNSUPPORTEDCOLOROPERATION;
            break;
        case D3DTSS_COLORARG1:
        case D3DTSS_COLORARG2:
            target = Type == D3DTSS_COLORARG1 ? &s.colorArg1 : &s.colorArg2;
            valid = ValidArgument(Value);
            invalid = D3DERR_UNSUPPORTEDCOLORARG;
            break;
        case D3DTSS_ALPHAOP:
            target = &s.alphaOp;
            valid = Value >= D3DTOP_DISABLE && Value <= D3DTOP_MODULATE;
            invalid = D3DERR_UNSUPPORTEDALPHAOPERATION;
            break;
        case D3DTSS_ALPHAARG1:
        case D3DTSS_ALPHAARG2:
            target = Type == D3DTSS_ALPHAARG1 ? &s.alphaArg1 : &s.alphaArg2;
            valid = ValidArgument(Value);
            invalid = D3DERR_UNSUPPORTEDALPHAARG;
            break;
        case D3DTSS_TEXCOORDINDEX:
            target = &s.texCoordIndex;
            valid = Value < GlStateCache::MaxUnits;
            break;
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
            target = Type == D3DTSS_ADDRESSU ? &s.addressU : &s.addressV;
            valid = Value == D3DTADDRESS_WRAP || Value == D3DTADDRESS_CLAMP;
            break;
        case D3DTSS_MAGFILTER:
        case D3DTSS_MINFILTER:
        case D3DTSS_MIPFILTER:
            target = Type == D3DTSS_MAGFILTER ? &s.magFilter : Type == D3DTSS_MINFILTER ? &s.minFilter : &s.mipFilter;
            valid = ValidFilter(Value, Type == D3DTSS_MIPFILTER);
            invalid = D3DERR_UNSUPPORTEDTEXTUREFILTER;
            break;
        case D3DTSS_MAXANISOTROPY:
            target = &s.maxAnisotropy;
            // A zero anisotropy is refused. Large values are clamped to the driver's maximum in
            // ApplyStages.
            valid = Value >= 1;
            break;
        case D3DTSS_TEXTURETRANSFORMFLAGS:
            target = &s.transformFlags;
            valid = Value == D3DTTFF_DISABLE || Value == D3DTTFF_COUNT2;
            // Switching between DISABLE and COUNT2 decides whether the stage's matrix or the
            // identity is loaded, so the matrix is reloaded too.
            if (valid && *target != Value) m_textureMatrixDirty |= 1u << Stage;
            break;
        default:
            return D3DERR_INVALIDCALL;
    }
    if (!valid) return invalid;
    if (*target != Value) {
        *target = Value;
        m_stagesDirty = true;
    }
    return D3D_OK;
}

HRESULT D3D8Device::SetVertexShader(DWORD Handle) {
    ++m_counters.stateCalls;
    // For example, XYZ|DIFFUSE lacks a normal and is refused, and any bit outside kFvfAllowed is
    // refused. m_fvf stays 0 until a valid format is set, and draws are refused until then.
    if ((Handle & kFvfPositionNormal) != kFvfPositionNormal || (Handle & ~kFvfAllowed)) return D3DERR_INVALIDCALL;
    m_fvf = Handle;
    return D3D_OK;
}

HRESULT D3D8Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DTexture8** ppTexture) {
    // Only managed textures with no usage flags are created.
    if (!ppTexture || Usage != 0 || Pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    D3D8Texture* texture = nullptr;
    const HRESULT result = D3D8Texture::Create(*this, Width, Height, Levels, Format, &texture);
    if (FAILED(result)) return result;
    // The device remembers the texture so Release can orphan it if the program still holds it.
    m_liveTextures.insert(texture);
    *ppTexture = texture;
    return D3D_OK;
}

HRESULT D3D8Device::ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) {
    if (!MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    // The pixel layout and row order are those of m_backBuffer.Read, with the size returned beside
    // them.
    m_backBuffer.Read(pixels);
    width = m_backBuffer.Width();
    height = m_backBuffer.Height();
    return D3D_OK;
}

HRESULT D3D8Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
                                           UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                           const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    // Draws are accepted only inside BeginScene/EndScene and after a vertex format has been set.
    if (!m_inScene || m_fvf == 0) return D3DERR_INVALIDCALL;
    if (PrimitiveType != D3DPT_TRIANGLELIST && PrimitiveType != D3DPT_TRIANGLESTRIP) return D3DERR_INVALIDCALL;
    if (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    if (PrimitiveCount == 0 || NumVertexIndices == 0 || !pIndexData || !pVertexStreamZeroData)
        return D3DERR_INVALIDCALL;
    const bool hasColor = (m_fvf & D3DFVF_DIFFUSE) != 0;
    const bool hasTexCoords = (m_fvf & D3DFVF_TEX1) != 0;
    // Vertex layout: position at 0 (12 bytes), normal at 12 (12 bytes), then an optional colour at
    // 24 (4 bytes), then optional u,v (8 bytes). XYZ|NORMAL|DIFFUSE|TEX1 needs a stride of at
    // least 36, and XYZ|NORMAL|TEX1 at least 32.
    const UINT colorOffset = 24;
    const UINT texOffset = hasColor ? 28 : 24;
    const UINT vertexSize = texOffset + (hasTexCoords ? 8 : 0);
    if (VertexStreamZeroStride < vertexSize) return D3DERR_INVALIDCALL;
    if (!MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;

    // ApplyLights loads the view alone into the modelview and flags the world-view matrix.
    // ApplyTransforms must therefore run after it to restore world times view.
    ApplyRenderStates(hasColor);
    ApplyMaterial();
    ApplyLights();
    ApplyTransforms();
    // The returned bitmask names the units that read texture coordinates. Bit n means unit n.
    const int texturedUnits = ApplyStages(hasTexCoords);

    const auto* base = static_cast<const BYTE*>(pVertexStreamZeroData);
    const auto stride = static_cast<GLsizei>(VertexStreamZeroStride);
    m_cache.ClientArray(GlStateCache::VertexArray, true);
    glVertexPointer(3, GL_FLOAT, stride, base);
    m_cache.ClientArray(GlStateCache::NormalArray, true);
    glNormalPointer(GL_FLOAT, stride, base + 12);
    m_cache.ClientArray(GlStateCache::ColorArray, hasColor);
    if (hasColor) {
        if (m_driver.bgraColorArrays) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + colorOffset);
        } else {
            // D3DCOLOR holds B, G, R, A in memory; without BGRA arrays reorder the range drawn.
            m_colorScratch.resize(static_cast<std::size_t>(MinVertexIndex) + NumVertexIndices);
            for (UINT i = MinVertexIndex; i < MinVertexIndex + NumVertexIndices; ++i) {
                DWORD c;
                std::memcpy(&c, base + static_cast<std::size_t>(i) * VertexStreamZeroStride + colorOffset, 4);
                // Bytes 0 and 2 are swapped, so 0x80FF0000 (half-transparent red) becomes
                // 0x800000FF, which a byte-wise RGBA read sees as red.
                m_colorScratch[i] = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
            }
            // Stride 0 means the converted colours are tightly packed.
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colorScratch.data());
        }
    } else {
        glColor4f(1, 1, 1, 1);  // Direct3D's colour of a vertex without one: opaque white
    }
    // Every textured unit reads the single coordinate set at texOffset, since ApplyStages only
    // marks units whose coordinate index is 0.
    for (int unit = 0; unit < m_driver.textureUnits; ++unit) {
        const bool on = (texturedUnits >> unit) & 1;
        m_cache.TexCoordArray(unit, on);
        if (on) {
            m_cache.ClientUnit(unit);
            glTexCoordPointer(2, GL_FLOAT, stride, base + texOffset);
        }
    }

    const bool list = PrimitiveType == D3DPT_TRIANGLELIST;
    // A list takes three indices per triangle and a strip two more than its triangle count, so 10
    // triangles use 30 or 12 indices.
    const auto indexCount = static_cast<GLsizei>(list ? PrimitiveCount * 3 : PrimitiveCount + 2);
    // The end index is inclusive. MinVertexIndex 4 with 10 vertices gives the range 4 to 13.
    m_driver.DrawRangeElements(list ? GL_TRIANGLES : GL_TRIANGLE_STRIP, MinVertexIndex,
                               MinVertexIndex + NumVertexIndices - 1, indexCount,
                               IndexDataFormat == D3DFMT_INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, pIndexData);
    ++m_counters.drawCalls;
    m_counters.primitives += PrimitiveCount;
    return D3D_OK;
}

void D3D8Device::ApplyRenderStates(bool vertexColor) {
    // Whether the vertex has a colour changes colour-material tracking, so a change of format
    // forces a re-apply even when no render state changed.
    if (!m_renderDirty && m_appliedVertexColor == static_cast<int>(vertexColor)) return;
    m_renderDirty = false;
    m_appliedVertexColor = vertexColor;
    const RenderStates& r = m_render;
    m_cache.Enable(GlStateCache::DepthTest, r.zEnable != D3DZB_FALSE);
    m_cache.DepthMask(r.zWriteEnable != FALSE);
    m_cache.Enable(GlStateCache::Blend, r.alphaBlendEnable != FALSE);
    m_cache.BlendFunc(BlendFactor(r.srcBlend), BlendFactor(r.destBlend));
    // The upside-down back buffer turns clockwise on screen into counter-clockwise for OpenGL, which
    // calls that the front: Direct3D's CW culling removes OpenGL's front faces.
    m_cache.Enable(GlStateCache::CullTest, r.cullMode != D3DCULL_NONE);
    // CW culling removes OpenGL's front faces and CCW culling its back faces, so D3DCULL_CCW (the
    // default) culls GL_BACK.
    if (r.cullMode != D3DCULL_NONE) m_cache.CullFace(r.cullMode == D3DCULL_CW ? GL_FRONT : GL_BACK);
    m_cache.Enable(GlStateCache::Lighting, r.lighting != FALSE);
    m_cache.Enable(GlStateCache::Normalize, r.normalizeNormals != FALSE);
    m_cache.Enable(GlStateCache::StencilTest, r.stencilEnable != FALSE);
    m_cache.LightModelAmbient(Unpack(r.ambient));

    // Vertex colour replaces material colours only when the vertex has one (COLOR2, the specular
    // colour, never occurs in the vertex formats drawn here).
    const bool diffuse = r.diffuseMaterialSource == D3DMCS_COLOR1;
    const bool ambient = r.ambientMaterialSource == D3DMCS_COLOR1;
    // Tracking runs only with lighting on, COLORVERTEX on, a colour in the vertex and at least one
    // material source set to COLOR1.
    const bool track = r.lighting && r.colorVertex && vertexColor && (diffuse || ambient);
    if (track) {
        m_cache.ColorMaterialMode(diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE : diffuse ? GL_DIFFUSE : GL_AMBIENT);
    } else if (m_cache.Enabled(GlStateCache::ColorMaterial)) {
        // When tracking is switched off, the stored material is re-sent by the ApplyMaterial call
        // that follows in the draw.
        m_materialDirty = true;  // tracking overwrote the material
    }
    m_cache.Enable(GlStateCache::ColorMaterial, track);
}

void D3D8Device::ApplyMaterial() {
    if (!m_materialDirty) return;
    m_materialDirty = false;
    // The D3DCOLORVALUE fields r, g, b, a are passed as a four-float array starting at r. Specular
    // and power are not sent.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m_material.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m_material.Diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m_material.Emissive.r);
    m_cache.CountChange();
}

void D3D8Device::ApplyLights() {
    if (!m_lightsDirty) return;
    m_lightsDirty = false;
    // OpenGL takes light positions in eye space through the current modelview: give them with the
    // view alone, as Direct3D's world-space lights.
    m_cache.LoadMatrix(GL_MODELVIEW, &m_view.m[0][0]);
    m_worldViewDirty = true;
    const float none[4] = {0, 0, 0, 1};
    // Every GL light beyond the enabled count is switched off, so a disabled Direct3D light leaves
    // no GL light behind.
    for (int i = 0; i < m_driver.maxLights; ++i) {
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
            // OpenGL wants a directional light as a vector towards the light with w = 0, so
            // Direct3D's direction of travel is negated.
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
                // Phi is the full outer cone angle in radians, and OpenGL's cutoff is the
                // half-angle in degrees, at most 90. Phi = pi/2 gives 45 degrees, and Phi = pi is
                // capped at 90. Theta is not used, and the exponent is 0.
                glLightf(id, GL_SPOT_CUTOFF, std::min(90.0f, l.Phi * 0.5f * 180.0f / std::numbers::pi_v<float>));
                glLightf(id, GL_SPOT_EXPONENT, 0.0f);
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
        glEnable(id);
        m_cache.CountChange();
    }
}

void D3D8Device::ApplyTransforms() {
    if (m_worldViewDirty) {
        m_worldViewDirty = false;
        const D3DMATRIX worldView = Multiply(m_world, m_view);
        m_cache.LoadMatrix(GL_MODELVIEW, &worldView.m[0][0]);
    }
    if (m_projectionDirty) {
        m_projectionDirty = false;
        // Direct3D's clip depth runs 0..w, OpenGL's -w..w. The back buffer is kept upside down in
        // OpenGL's terms (row 0 is the top row) so that OpenGL's fill rule for edges through pixel
        // centres gives Direct3D's top-left rule. Direct3D's pixel centres lie on integer
        // coordinates, OpenGL's half a pixel further: shift by half a pixel right and down.
        D3DMATRIX fix = Identity();
        // The matrix is applied after the projection in row-vector order. Column 2 gives y' = -y +
        // w/height for the flip. Column 3 gives z' = 2z - w, so z = 0 maps to -w and z = w maps to
        // w.
        fix._22 = -1.0f;
        fix._33 = 2.0f;
        fix._43 = -1.0f;
        // Adding w/width to x moves it by 1/width in normalised coordinates, which is half a
        // pixel. At width 640 that is 1/640.
        fix._41 = 1.0f / static_cast<float>(m_backBuffer.Width());
        fix._42 = 1.0f / static_cast<float>(m_backBuffer.Height());
        const D3DMATRIX projection = Multiply(m_projection, fix);
        m_cache.LoadMatrix(GL_PROJECTION, &projection.m[0][0]);
    }
}

GlCombine D3D8Device::CombineFor(const StageStates& s) const {
    GlCombine c;
    // Only SELECTARG1, SELECTARG2 and MODULATE are mapped. Any other operation, DISABLE included,
    // replaces with the previous stage's result.
    auto select = [](DWORD op, DWORD arg1, DWORD arg2, GLenum& mode, GLenum& source0, GLenum& source1) {
        switch (op) {
            case D3DTOP_SELECTARG1:
                mode = GL_REPLACE;
                source0 = CombineSource(arg1);
                break;
            case D3DTOP_SELECTARG2:
                mode = GL_REPLACE;
                source0 = CombineSource(arg2);
                break;
            case D3DTOP_MODULATE:
                mode = GL_MODULATE;
                source0 = CombineSource(arg1);
                source1 = CombineSource(arg2);
                break;
            default:  // a disabled alpha operation passes the previous stage's alpha on
                mode = GL_REPLACE;
                source0 = GL_PREVIOUS;
                break;
        }
    };
    // Sources an operation does not read keep their previous values: fewer calls.
    c.rgbSource1 = GL_PREVIOUS;
    c.alphaSource1 = GL_PREVIOUS;
    select(s.colorOp, s.colorArg1, s.colorArg2, c.rgbMode, c.rgbSource0, c.rgbSource1);
    select(s.alphaOp, s.alphaArg1, s.alphaArg2, c.alphaMode, c.alphaSource0, c.alphaSource1);
    return c;
}

int D3D8Device::ApplyStages(bool texCoords) {
    const int units = m_driver.textureUnits;
    // Texture matrices are set even while nothing else changed.
    for (int unit = 0; unit < units; ++unit) {
        // Only units whose bit is set are reloaded. A stage whose flags are not COUNT2 gets the
        // identity.
        if (!((m_textureMatrixDirty >> unit) & 1)) continue;
        const D3DMATRIX m =
            m_stages[unit].transformFlags == D3DTTFF_COUNT2 ? TextureMatrixForGl(m_textureMatrices[unit]) : Identity();
        m_cache.ActiveUnit(unit);
        m_cache.LoadMatrix(GL_TEXTURE, &m.m[0][0]);
    }
    // Bits for stages past the driver's units are cleared too, without loading a matrix.
    m_textureMatrixDirty = 0;
    // When nothing changed, the mask from the last full pass is returned, with texture bindings
    // left as they were.
    if (!m_stagesDirty && m_appliedTexCoords == static_cast<int>(texCoords)) return m_texturedUnits;
    m_stagesDirty = false;
    m_appliedTexCoords = texCoords;

    // A disabled colour operation ends the cascade; a stage without a texture passes colour and
    // alpha through, whatever its operations.
    int mask = 0;
    bool cascade = true;
    for (int unit = 0; unit < units; ++unit) {
        const StageStates& s = m_stages[unit];
        // Once a stage's colour operation is DISABLE, this unit and every later one are textured
        // off, even if they have textures and operations set.
        if (s.colorOp == D3DTOP_DISABLE) cascade = false;
        D3D8Texture* texture = cascade ? m_textures[unit] : nullptr;
        // A texture with no GL name, such as an orphaned one, counts as no texture.
        if (!texture || !texture->Name()) {
            m_cache.TextureEnabled(unit, false);
            continue;
        }
        m_cache.BindTexture(unit, texture->Name());
        // The unit is made active before the sampler and combine calls, which act on the active
        // unit.
        m_cache.ActiveUnit(unit);
        GlSampler sampler;
        sampler.magFilter = s.magFilter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
        sampler.minFilter = MinFilter(s.minFilter, s.mipFilter);
        sampler.wrapS = s.addressU == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        sampler.wrapT = s.addressV == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        const bool anisotropic = s.minFilter == D3DTEXF_ANISOTROPIC || s.magFilter == D3DTEXF_ANISOTROPIC;
        // The anisotropy is clamped from 1 to the driver's maximum, so a request of 16 on a driver
        // that allows 8 uses 8. Without an anisotropic filter it stays 1.
        sampler.anisotropy =
            anisotropic ? std::clamp(static_cast<float>(s.maxAnisotropy), 1.0f, m_driver.maxAnisotropy) : 1.0f;
        texture->ApplySampler(sampler);
        m_cache.Combine(unit, CombineFor(s));
        m_cache.TextureEnabled(unit, true);
        // A textured stage that reads a coordinate set other than 0, or a vertex without
        // coordinates, is still enabled. It just gets no coordinate array.
        if (texCoords && s.texCoordIndex == 0) mask |= 1 << unit;
    }
    m_texturedUnits = mask;
    return mask;
}
