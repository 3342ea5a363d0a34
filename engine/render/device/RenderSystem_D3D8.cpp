/*
 * Direct3D 8 implementation of the renderer. The constructor creates the Direct3D interface,
 * builds one adapter, device and mode record, sizes the mode from the window's design size and the
 * desktop, creates the device (first windowed only, then allowing full screen), records the
 * device's capabilities and restores the cached states. Each frame, Update tests the cooperative
 * level and flags a lost device; a device that asks for a reset goes through ResetDevice, which
 * retries on a spaced schedule. Scene, present and draw calls do nothing while deviceReady is
 * false, and they clear it when the device fails. The Update* overrides turn the cached engine
 * state into device render states, transforms and texture stage states.
 */
#include "engine/render/device/RenderSystem_D3D8.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window_WinOS.h"
#include "engine/render/buffers/IndexBuffer_D3D8.h"
#include "engine/render/buffers/VertexBuffer_D3D8.h"
#include "engine/render/camera/Camera_D3D8.h"
#include "engine/render/device/AdapterInfo_D3D8.h"
#include "engine/render/device/DeviceInfo_D3D8.h"
#include "engine/render/device/ModeInfo_D3D8.h"
#include "engine/render/device/Screenshot.h"
#include "engine/render/light/Light_D3D8.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/win32/base/Win32Time.h"

namespace Halvorn {

namespace {

constexpr UINT kSdkVersion = 120;
// Minimum wait, in timeGetTime milliseconds, between failed reset attempts: a failure at tick
// 10000 allows no new attempt until the tick passes 13000.
constexpr std::uint32_t kResetSpacingMs = 3000;
// Failures counted before ResetDevice gives up: the count climbs to 15, and the 16th failed
// attempt minimises the window and drops the pending reset.
constexpr std::uint32_t kResetFailuresBeforeGivingUp = 15;

// Null when there is no window instance or it is not the Win32 window, so each caller checks the
// result.
Window_WinOS* EngineWindow() { return dynamic_cast<Window_WinOS*>(Window::Instance()); }

// The screen-saver preview embeds the window in another program's window.
bool HasParentWindow() {
    const Window_WinOS* window = EngineWindow();
    return window && window->parentWindow;
}

// A null handle goes into both CreateDevice and the present parameters when there is no Win32
// window.
HWND WindowHandle() {
    const Window_WinOS* window = EngineWindow();
    return window ? window->handle : nullptr;
}

// Render states take DWORD values, so the engine's bool becomes the Win32 TRUE or FALSE.
DWORD BoolState(bool value) { return value ? TRUE : FALSE; }

// Times 255, truncated toward zero, reduced to the low 8 bits.
DWORD ColorComponentByte(float component) {
    const float scaled = std::trunc(component * 255.0f);
    // An infinite or NaN product gives 0, because converting it to int would be undefined
    // behaviour.
    if (!std::isfinite(scaled)) return 0;
    // fmod keeps the sign, so a negative remainder is moved up by 256: 0.5 gives 127, 1.5 gives
    // 382 and then 126, and -0.5 gives -127 and then 129.
    const double reduced = std::fmod(static_cast<double>(scaled), 256.0);
    return static_cast<DWORD>(static_cast<int>(reduced < 0 ? reduced + 256.0 : reduced)) & 0xFF;
}

// Packs the colour in D3DCOLOR's ARGB order, from the alpha byte at the top down to blue at the
// bottom: opaque red {1, 0, 0, 1} becomes 0xFFFF0000.
D3DCOLOR PackColor(const Color& c) {
    return (ColorComponentByte(c.a) << 24) | (ColorComponentByte(c.r) << 16) | (ColorComponentByte(c.g) << 8) |
           ColorComponentByte(c.b);
}

// Copies the floats without scaling or clamping, as the material calls need them.
D3DCOLORVALUE ColorValue(const Color& c) { return D3DCOLORVALUE{c.r, c.g, c.b, c.a}; }

// Each engine code maps to one D3DBLEND value; BlendZero and any unknown code both give
// D3DBLEND_ZERO.
D3DBLEND BlendFactor(std::int32_t factor) {
    switch (factor) {
        case RenderSystem::BlendOne:
            return D3DBLEND_ONE;
        case RenderSystem::BlendDstColor:
            return D3DBLEND_DESTCOLOR;
        case RenderSystem::BlendOneMinusDstColor:
            return D3DBLEND_INVDESTCOLOR;
        case RenderSystem::BlendSrcAlpha:
            return D3DBLEND_SRCALPHA;
        case RenderSystem::BlendOneMinusSrcAlpha:
            return D3DBLEND_INVSRCALPHA;
        case RenderSystem::BlendDstAlpha:
            return D3DBLEND_DESTALPHA;
        case RenderSystem::BlendOneMinusDstAlpha:
            return D3DBLEND_INVDESTALPHA;
        case RenderSystem::BlendSrcAlphaSaturate:
            return D3DBLEND_SRCALPHASAT;
        case RenderSystem::BlendSrcColor:
            return D3DBLEND_SRCCOLOR;
        case RenderSystem::BlendOneMinusSrcColor:
            return D3DBLEND_INVSRCCOLOR;
        default:
            return D3DBLEND_ZERO;
    }
}

// Row-major copy: engine element i goes to row i/4, column i%4, so m[1] lands in _12.
// TransposedToD3D below puts m[1] in _21, and UpdateWorldMatrix is the one that uses it.
D3DMATRIX ToD3D(const Matrix4& matrix) {
    D3DMATRIX out{};
    for (int i = 0; i < 16; ++i) out.m[i / 4][i % 4] = matrix.m[i];
    return out;
}

D3DMATRIX TransposedToD3D(const Matrix4& matrix) {
    D3DMATRIX out{};
    for (int i = 0; i < 16; ++i) out.m[i % 4][i / 4] = matrix.m[i];
    return out;
}

}  // namespace

RenderSystem_D3D8::RenderSystem_D3D8(bool renderOption1, bool renderOption2)
    : RenderSystem(renderOption1, renderOption2) {
    try {
        LogText(L"\nInitialization of Direct3D subsystem...");
        // The order matters: CreateDevice reads the records built just before it, and
        // RestoreStates needs textureUnits from CreateDevice to size the per-stage states, and a
        // device to push them to.
        direct3D.reset(Direct3DCreate8(kSdkVersion));
        if (!direct3D) LogFatal(L"RenderSystem_D3D8: Failed to initialize Direct3D");
        if (!BuildDeviceRecords()) LogFatal(L"RenderSystem_D3D8: Failed to find any compatible Direct3D devices");
        if (!CreateDevice()) LogFatal(L"RenderSystem_D3D8: Failed to create Direct3D device");
        RestoreStates();
        LogText(L" ");
    } catch (...) {
        // The destructor does not run for a half-built object: the members release themselves, and
        // this logs them as the destructor would.
        Release();
        throw;
    }
}

RenderSystem_D3D8::~RenderSystem_D3D8() {
    LogText(L"\nDirect3D Subsystem destroying:");
    Release();
}

// Releases the device before the Direct3D interface that created it. A member that is already
// empty is skipped, so a second call logs nothing and does nothing.
void RenderSystem_D3D8::Release() {
    if (device) {
        LogText(L"...Releasing device...");
        device.reset();
    }
    if (direct3D) {
        LogText(L"...Releasing interface...");
        direct3D.reset();
    }
}

// Returns true on success. On failure it logs the operation name with the DirectX error
// description and returns false, so callers that ignore the result still leave a log line.
bool RenderSystem_D3D8::CheckResult(const char* operation, HRESULT result) {
    if (!FAILED(result)) return true;
    LogError(L"Direct3D Subsystem (" + ToWide(operation) + L"): " + DXGetErrorDescription8(result));
    return false;
}

// Enumerates no hardware. It deletes the earlier records and builds one adapter with one device
// that can render windowed and one mode, whose size ChooseVideoMode fills in. ResetDevice calls it
// again, so pointers to earlier records must not be kept across calls. It always returns true.
bool RenderSystem_D3D8::BuildDeviceRecords() {
    DestroyDeviceRecords();
    auto* adapter = new AdapterInfo_D3D8;
    adapters.push_back(adapter);
    auto* deviceInfo = new DeviceInfo_D3D8;
    adapter->devices.push_back(deviceInfo);
    deviceInfo->canRenderWindowed = true;
    auto* mode = new ModeInfo_D3D8;
    deviceInfo->modes.push_back(mode);
    deviceInfo->currentMode = mode;
    adapter->currentDevice = deviceInfo;
    currentAdapter = adapter;
    return true;
}

// Full screen takes the desktop resolution. A window keeps the design size only when both sides
// are more than 50 pixels smaller than the desktop; otherwise it is shrunk. This always returns
// true.
bool RenderSystem_D3D8::ChooseVideoMode() {
    Window* window = Window::Instance();
    DeviceInfo* deviceInfo = currentAdapter->currentDevice;
    const bool fullScreen = *settings->fullScreen;
    const std::uint32_t designWidth = window->designWidth;
    const std::uint32_t designHeight = window->designHeight;
    const auto [desktopWidth, desktopHeight] = window->GetDesktopResolution();

    std::uint32_t width = designWidth;
    std::uint32_t height = designHeight;
    if (fullScreen) {
        width = desktopWidth;
        height = desktopHeight;
    } else {
        const std::int64_t dw = static_cast<std::int64_t>(designWidth) - desktopWidth;
        const std::int64_t dh = static_cast<std::int64_t>(designHeight) - desktopHeight;
        // Example: a 1024x768 design on a 1920x1080 desktop gives dw -896 and dh -312, so the
        // design size is kept. A 1920x1080 design gives 0 and 0, so it is shrunk.
        if (!(dw < -50 && dh < -50)) {
            // Too big for the desktop: keep the design's shape at 90% of the tighter side.
            const float aspect = static_cast<float>(designWidth) / static_cast<float>(designHeight);
            if (dw > dh) {
                // The 90% uses integer division: a width of 1366 loses 10 × 13 = 130 and becomes
                // 1236.
                width = desktopWidth - 10 * (desktopWidth / 100);
                height = static_cast<std::uint32_t>(static_cast<float>(width) / aspect);
            } else {
                // With equal differences this branch runs: 1080 loses 10 × 10 = 100, giving a
                // height of 980 and a width of 980 × 1.777… truncated to 1742.
                height = desktopHeight - 10 * (desktopHeight / 100);
                width = static_cast<std::uint32_t>(static_cast<float>(height) * aspect);
            }
        }
    }

    // An embedded window is never full screen, whatever the setting; the mode is always recorded
    // as 32 bits per pixel.
    deviceInfo->fullScreen = HasParentWindow() ? false : fullScreen;
    deviceInfo->currentMode->width = width;
    deviceInfo->currentMode->height = height;
    deviceInfo->currentMode->bitsPerPixel = 32;
    return true;
}

void RenderSystem_D3D8::BuildPresentParameters(bool allowFullScreen) {
    // Zeroing first leaves every field not set below at 0.
    presentParameters = D3DPRESENT_PARAMETERS{};
    // Stored so that ResetDevice rebuilds the parameters with the same full-screen choice the
    // device was created with.
    fullScreenAllowed = allowFullScreen;
    const bool embedded = HasParentWindow();
    // The device goes full screen only when full screen is allowed, the setting asks for it and
    // the window is not embedded; any other combination is windowed.
    presentParameters.Windowed = (embedded || !(allowFullScreen && *settings->fullScreen)) ? TRUE : FALSE;
    presentParameters.BackBufferCount = 1;
    presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    // The device creates its own depth buffer in D3DFMT_D16, which has 16 depth bits and no
    // stencil bits.
    presentParameters.EnableAutoDepthStencil = TRUE;
    presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
    presentParameters.hDeviceWindow = WindowHandle();
    presentParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    presentParameters.FullScreen_RefreshRateInHz = 0;
    presentParameters.FullScreen_PresentationInterval = 0;
    presentParameters.Flags = 0;
    // "v_vsync" 0 lets frames come as fast as they are drawn.
    presentParameters.SwapEffect = *settings->vsync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_COPY;
    // An embedded window's back buffer follows the window's current size, not the chosen mode.
    if (embedded) {
        const Window* window = Window::Instance();
        presentParameters.BackBufferWidth = window->width;
        presentParameters.BackBufferHeight = window->height;
    } else {
        const ModeInfo* mode = currentAdapter->currentDevice->currentMode;
        presentParameters.BackBufferWidth = mode->width;
        presentParameters.BackBufferHeight = mode->height;
    }
}

bool RenderSystem_D3D8::CreateDevice() {
    LogText(L"...Creating device...");
    if (!ChooseVideoMode()) LogFatal(L"RenderSystem_D3D8: Failed to find compatible video mode");
    const ModeInfo* mode = currentAdapter->currentDevice->currentMode;
    // The window is resized to the chosen mode before the device is created on its handle.
    Window::Instance()->SetVideoMode(mode->width, mode->height, *settings->fullScreen, true);

    D3DCAPS8 caps{};
    // A failed capability query returns false before any device is created.
    if (FAILED(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps))) return false;
    // Hardware vertex processing is used when the HAL reports hardware transform and lighting;
    // otherwise software vertex processing is used.
    const DWORD behaviour = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                            : D3DCREATE_SOFTWARE_VERTEXPROCESSING;

    const auto create = [&] {
        IDirect3DDevice8* created = nullptr;
        const HRESULT result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, WindowHandle(), behaviour,
                                                      &presentParameters, &created);
        // The result is stored even on failure, so a failed call leaves device empty.
        device.reset(created);
        return CheckResult("RenderSystem_D3D8::CreateDevice", result);
    };
    LogText(L"...1...");
    // The first attempt is always windowed. The second allows full screen, but its parameters only
    // differ from the first when the setting asks for full screen and the window is not embedded;
    // otherwise it retries the same parameters.
    BuildPresentParameters(false);
    if (!create()) {
        LogText(L"...2...");
        BuildPresentParameters(true);
        if (!create()) return false;
    }

    if (behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        LogText(L"......Vertex Processing: Hardware");
    else if (behaviour & D3DCREATE_MIXED_VERTEXPROCESSING)
        LogText(L"......Vertex Processing: Mixed (Hardware and Software)");
    else if (behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        LogText(L"......Vertex Processing: Software");
    LogText(L"........................................................");
    LogText(L"......Capabilities:");

    // textureUnits bounds the per-stage loop in SetDefaultStates and, through RestoreStates, the
    // size of the per-stage caches.
    textureUnits = caps.MaxSimultaneousTextures;
    LogText(L".........Maximal texture units: " + std::to_wstring(textureUnits));
    maxTextureWidth = caps.MaxTextureWidth;
    maxTextureHeight = caps.MaxTextureHeight;
    LogText(L".........Maximal texture size: " + std::to_wstring(maxTextureWidth) + L"x" +
            std::to_wstring(maxTextureHeight));
    maxAnisotropy = caps.MaxAnisotropy;
    LogText(L".........Maximal texture anisotropy: " + std::to_wstring(maxAnisotropy));

    // Bit n: the engine's pixel format n can be a texture.
    static constexpr struct {
        D3DFORMAT format;
        std::uint32_t bit;
    } kFormats[] = {{D3DFMT_R8G8B8, 1}, {D3DFMT_X8R8G8B8, 2}, {D3DFMT_A8R8G8B8, 3}, {D3DFMT_A4R4G4B4, 4},
                    {D3DFMT_R5G6B5, 6}, {D3DFMT_DXT1, 7},     {D3DFMT_DXT2, 8},     {D3DFMT_DXT3, 9},
                    {D3DFMT_DXT4, 10},  {D3DFMT_DXT5, 11}};
    // Each format that the HAL accepts as a texture on an X8R8G8B8 display sets its bit. If only
    // A8R8G8B8 and DXT1 pass, the value is (1 << 3) | (1 << 7) = 136. This table never sets bits 0
    // and 5.
    textureFormats = 0;
    for (const auto& entry : kFormats) {
        if (!FAILED(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                                D3DRTYPE_TEXTURE, entry.format)))
            textureFormats |= 1u << entry.bit;
    }
    return true;
}

void RenderSystem_D3D8::Update() {
    const HRESULT level = device->TestCooperativeLevel();
    // Any failed test marks the device not ready and clears a pending reset. Only
    // D3DERR_DEVICENOTRESET asks for one again, so a device that is lost but cannot yet be reset
    // gets no attempt until it reports that it can be.
    if (FAILED(level)) {
        deviceReady = false;
        resetPending = false;
        if (level == D3DERR_DEVICENOTRESET) resetPending = resetRequired = true;
    }
    RenderSystem::Update();
}

void RenderSystem_D3D8::ResetDevice(std::uint32_t flags) {
    Window* window = Window::Instance();
    // Nothing happens while the window is suspended or when bit 0 of the flags is clear.
    if (window->suspended || !(flags & 1)) return;

    const std::uint32_t tick = timeGetTime();
    // The first attempt after a success runs at once; after a failure, the next attempt waits
    // until the tick passes nextResetTime.
    if (resetFailures == 0 || tick > nextResetTime) {
        BuildDeviceRecords();
        ChooseVideoMode();
        // The records built above always allow windowed rendering, so a reset is tried whether or
        // not the setting asks for full screen.
        if (*settings->fullScreen || currentAdapter->currentDevice->canRenderWindowed) {
            const ModeInfo* mode = currentAdapter->currentDevice->currentMode;
            window->SetVideoMode(mode->width, mode->height, *settings->fullScreen, false);
            BuildPresentParameters(fullScreenAllowed);
            // On success, RestoreStates marks the device ready and pushes the cached states again,
            // since the reset leaves the device with its default states.
            if (CheckResult("RenderSystem_D3D8::ResetDevice", device->Reset(&presentParameters))) RestoreStates();
            // A device whose reset failed is lost until a reset succeeds.
            else
                deviceReady = false;
        }

        if (deviceReady) {
            resetFailures = 0;
            resetPending = false;
        } else {
            // Every failure waits out the spacing, also after giving up, so that a device that keeps
            // asking for a reset is not retried (and the window minimised) every frame.
            nextResetTime = tick + kResetSpacingMs;
            // resetFailures stays at 15 once it gets there, so after giving up each later failure
            // is still spaced by kResetSpacingMs and minimises the window again.
            if (resetFailures < kResetFailuresBeforeGivingUp) {
                ++resetFailures;
            } else {
                window->Minimise();
                resetPending = false;
            }
        }
    }
    // resetRequired stays set until some attempt leaves the device ready.
    if (deviceReady) resetRequired = false;
}

VertexBuffer* RenderSystem_D3D8::CreateVertexBuffer(bool dynamic, bool colors, std::uint32_t vertexCount) {
    return new VertexBuffer_D3D8(dynamic, colors, vertexCount);
}

VertexBuffer* RenderSystem_D3D8::CreateVertexBuffer(bool dynamic, bool colors, const VertexBuffer& source) {
    return new VertexBuffer_D3D8(dynamic, colors, source);
}

VertexBuffer* RenderSystem_D3D8::CreateVertexBuffer(const VertexBuffer& source) {
    return new VertexBuffer_D3D8(source);
}

IndexBuffer* RenderSystem_D3D8::CreateIndexBuffer(bool dynamic, std::uint32_t indexCount) {
    return new IndexBuffer_D3D8(dynamic, indexCount);
}

IndexBuffer* RenderSystem_D3D8::CreateIndexBuffer(bool dynamic, const IndexBuffer& source) {
    return new IndexBuffer_D3D8(dynamic, source);
}

// Keeps the source's dynamic flag by passing it to the two-argument constructor.
IndexBuffer* RenderSystem_D3D8::CreateIndexBuffer(const IndexBuffer& source) {
    return new IndexBuffer_D3D8(source.dynamic, source);
}

// The camera and the light get the raw device pointer; this renderer keeps owning the device.
Camera* RenderSystem_D3D8::CreateCamera(bool orthographic) { return new Camera_D3D8(orthographic, device.get()); }

Texture2D* RenderSystem_D3D8::CreateTextureFromImage(const char* name, Image* color, Image* alpha, bool mipmaps,
                                                     bool deferred, std::int32_t idleLimit, bool showMipmaps) {
    return new Texture2D_D3D8(name, color, alpha, mipmaps, deferred, idleLimit, showMipmaps);
}

Texture2D* RenderSystem_D3D8::CreateTexture(const char* name, bool mipmaps, bool skipSizeRead, bool deferred,
                                            std::int32_t idleLimit, bool showMipmaps) {
    return new Texture2D_D3D8(name, mipmaps, skipSizeRead, deferred, idleLimit, showMipmaps);
}

Light* RenderSystem_D3D8::CreateLight(std::uint32_t index) { return new Light_D3D8(index, device.get()); }

void RenderSystem_D3D8::TakeScreenshot(Image& image) {
    // Without a current adapter the image is left untouched.
    const ModeInfo* mode = currentAdapter ? currentAdapter->currentDevice->currentMode : nullptr;
    if (!mode) return;
    Screenshot::SizeImage(image, mode->width, mode->height, mode->bitsPerPixel);
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    ID3D8Diagnostics* diagnostics = D3D8GetDiagnostics(device.get());
    // The && skips both the read and its log line while the device is not ready. A missing
    // diagnostics interface is passed on as D3DERR_NOTAVAILABLE, so it logs like a failed read.
    const bool read = deviceReady && CheckResult("RenderSystem_D3D8::TakeScreenshot",
                                                 diagnostics ? diagnostics->ReadBackBuffer(pixels, width, height)
                                                             : D3DERR_NOTAVAILABLE);
    // A back buffer of another size than the mode (a window embedded in another) cannot be copied
    // pixel for pixel: the picture stays black rather than showing uninitialised memory.
    if (!read || !Screenshot::CopyPixels(image, pixels, width, height)) image.Fill(Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The crop runs on both paths, so a black picture is cut to the design area too.
    if (const Window* window = Window::Instance()) Screenshot::CropToDesign(image, *window);
}

void RenderSystem_D3D8::BeginScene() {
    if (!deviceReady) return;
    if (clearFlags != 0) {
        // Each engine clear bit maps to one Direct3D flag: clearFlags set to ClearDepth alone
        // clears depth to 1.0 and keeps the previous colour.
        const DWORD flags =
            ((clearFlags & ClearColor) ? D3DCLEAR_TARGET : 0) | ((clearFlags & ClearDepth) ? D3DCLEAR_ZBUFFER : 0);
        // A failed clear is only logged; the scene still begins.
        CheckResult("RenderSystem_D3D8::BeginScene", device->Clear(0, nullptr, flags, PackColor(clearColor), 1.0f, 0));
    }
    // A failed BeginScene clears deviceReady, so EndScene and SwapBuffers skip this frame rather
    // than ending a scene that never began.
    if (!CheckResult("RenderSystem_D3D8::BeginScene", device->BeginScene())) deviceReady = false;
}

void RenderSystem_D3D8::EndScene() {
    if (!deviceReady) return;
    if (!CheckResult("RenderSystem_D3D8::EndScene", device->EndScene())) deviceReady = false;
}

void RenderSystem_D3D8::SwapBuffers() {
    if (!deviceReady) return;
    // A failed Present, such as on a lost device, stops drawing until Update finds whether a reset
    // is pending.
    if (!CheckResult("RenderSystem_D3D8::SwapBuffers", device->Present(nullptr, nullptr, nullptr, nullptr)))
        deviceReady = false;
}

void RenderSystem_D3D8::DrawIndexedPrimitive(bool strip, IndexBuffer* indices, VertexBuffer* vertices,
                                             std::uint32_t primitiveCount) {
    // Nothing to draw is not an error the device should report.
    if (!deviceReady || primitiveCount == 0) return;
    vertices->Use();
    indices->Use();
    // UpdateRange runs only when rangeStale is set, before minIndex and indexSpan are read below.
    if (indices->rangeStale) indices->UpdateRange();
    // Draws from the index and vertex data in client memory. A list uses 3 indices per primitive,
    // a strip primitiveCount + 2. The index start is firstIndex × indexSize: for example, 6 × 2 =
    // 12.
    CheckResult(
        "RenderSystem_D3D8::DrawIndexedPrimitive",
        device->DrawIndexedPrimitiveUP(
            strip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST, indices->minIndex, indices->indexSpan, primitiveCount,
            indices->indices.get() + static_cast<std::size_t>(indices->firstIndex) * indices->indexSize,
            indices->wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, vertices->vertices.get(), vertices->stride));
}

void RenderSystem_D3D8::SetDefaultStates() {
    RenderSystem::SetDefaultStates();
    constexpr const char* kName = "RenderSystem_D3D8::SetDefaultStates";
    for (std::uint32_t stage = 0; stage < textureUnits; ++stage) {
        // Two texture coordinates per stage, so the 2D matrix from UpdateTextureMatrix applies;
        // every stage reads coordinate set 0.
        CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2));
        CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0));
        CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE));
        CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE));
        CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE));
        // Stage 0 takes its alpha from the texture times the diffuse colour; later stages leave
        // the alpha of earlier stages unchanged.
        CheckResult(kName,
                    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE));
    }
    // With vertex colours on, a vertex's first colour stands in for the material's diffuse and
    // ambient colours when lighting is on.
    CheckResult(kName, device->SetRenderState(D3DRS_COLORVERTEX, TRUE));
    CheckResult(kName, device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1));
    CheckResult(kName, device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1));
}

// Goes straight to the device with no cache, so a call that repeats the same material is sent
// again; power is the specular exponent.
void RenderSystem_D3D8::SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular,
                                    const Color& emissive, float power) {
    D3DMATERIAL8 material{};
    material.Diffuse = ColorValue(diffuse);
    material.Ambient = ColorValue(ambient);
    material.Specular = ColorValue(specular);
    material.Emissive = ColorValue(emissive);
    material.Power = power;
    CheckResult("RenderSystem_D3D8::SetMaterial", device->SetMaterial(&material));
}

void RenderSystem_D3D8::UpdateProjectionMatrix() {
    const D3DMATRIX matrix = ToD3D(projectionMatrix);
    CheckResult("RenderSystem_D3D8::UpdateProjectionMatrix", device->SetTransform(D3DTS_PROJECTION, &matrix));
}

void RenderSystem_D3D8::UpdateViewMatrix() {
    // The engine's view space is right-handed, the device's left-handed: flip z.
    D3DMATRIX matrix = ToD3D(viewMatrix);
    // Negating the third column negates each point's view z: a point the engine has at z -5 ends
    // up at z 5 on the device.
    for (int row = 0; row < 4; ++row) matrix.m[row][2] = -matrix.m[row][2];
    CheckResult("RenderSystem_D3D8::UpdateViewMatrix", device->SetTransform(D3DTS_VIEW, &matrix));
}

void RenderSystem_D3D8::UpdateWorldMatrix() {
    const D3DMATRIX matrix = TransposedToD3D(worldMatrix);
    CheckResult("RenderSystem_D3D8::UpdateWorldMatrix", device->SetTransform(D3DTS_WORLD, &matrix));
}

void RenderSystem_D3D8::UpdateAmbientColor() {
    CheckResult("RenderSystem_D3D8::UpdateAmbientColor",
                device->SetRenderState(D3DRS_AMBIENT, PackColor(ambientColor)));
}

void RenderSystem_D3D8::UpdateAlphaBlend() {
    CheckResult("RenderSystem_D3D8::UpdateAlphaBlend",
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, BoolState(alphaBlend)));
}

void RenderSystem_D3D8::UpdateBlend() {
    CheckResult("RenderSystem_D3D8::UpdateBlend", device->SetRenderState(D3DRS_SRCBLEND, BlendFactor(blendSource)));
    CheckResult("RenderSystem_D3D8::UpdateBlend",
                device->SetRenderState(D3DRS_DESTBLEND, BlendFactor(blendDestination)));
}

void RenderSystem_D3D8::UpdateTexture(std::uint32_t stage) {
    IDirect3DTexture8* deviceTexture = nullptr;
    // This static_cast needs every bound texture to be one created by this renderer. A texture
    // gets its device texture on its first binding; if that stays empty, null is bound, as for an
    // empty stage.
    if (auto* texture = static_cast<Texture2D_D3D8*>(stageTextures[stage])) {
        if (!texture->deviceTexture) texture->CreateDeviceTexture();
        deviceTexture = texture->deviceTexture.get();
    }
    CheckResult("RenderSystem_D3D8::UpdateTexture", device->SetTexture(stage, deviceTexture));
}

void RenderSystem_D3D8::UpdateMaxTextureAnisotropy(std::uint32_t stage) {
    // The cached value is pushed as it stands; Update clamps it before it gets here.
    CheckResult("RenderSystem_D3D8::UpdateMaxTextureAnisotropy",
                device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, stageMaxAnisotropy[stage]));
}

void RenderSystem_D3D8::UpdateTextureFilter(std::uint32_t stage) {
    D3DTEXTUREFILTERTYPE magnify, minify, mip;
    // An unknown code returns without touching the device, so the stage keeps its previous
    // filters.
    switch (stageFilters[stage]) {
        case FilterPoint:
            magnify = minify = mip = D3DTEXF_POINT;
            break;
        case FilterBilinear:
            magnify = minify = D3DTEXF_LINEAR;
            // Mipmapping is off, so only the top level is sampled.
            mip = D3DTEXF_NONE;
            break;
        case FilterTrilinear:
            // The anisotropy setting is read only when this runs, so a stage keeps its min and mag
            // filters until its filter is pushed again.
            magnify = minify = *settings->textureAnisotropy > 1 ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
            mip = D3DTEXF_LINEAR;
            break;
        default:
            return;
    }
    constexpr const char* kName = "RenderSystem_D3D8::UpdateTextureFilter";
    CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_MAGFILTER, magnify));
    CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_MINFILTER, minify));
    CheckResult(kName, device->SetTextureStageState(stage, D3DTSS_MIPFILTER, mip));
}

void RenderSystem_D3D8::UpdateTextureAdressU(std::uint32_t stage) {
    CheckResult(
        "RenderSystem_D3D8::UpdateTextureAdressU",
        device->SetTextureStageState(stage, D3DTSS_ADDRESSU,
                                     stageAddressU[stage] == AddressClamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP));
}

void RenderSystem_D3D8::UpdateTextureAdressV(std::uint32_t stage) {
    CheckResult(
        "RenderSystem_D3D8::UpdateTextureAdressV",
        device->SetTextureStageState(stage, D3DTSS_ADDRESSV,
                                     stageAddressV[stage] == AddressClamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP));
}

void RenderSystem_D3D8::UpdateTextureMatrix(std::uint32_t stage) {
    const std::array<float, 4>& t = stageTextureTransforms[stage];
    // With two coordinates, the device treats (u, v, 1) as a row vector: u' = u × _11 + _31 and v'
    // = v × _22 + _32. Scale (2, 2) with offset (0.5, 0) maps (0.25, 0.25) to (1.0, 0.5).
    D3DMATRIX matrix{};
    matrix._11 = t[0];
    matrix._22 = t[1];
    matrix._31 = t[2];
    matrix._32 = t[3];
    matrix._33 = 1.0f;
    matrix._44 = 1.0f;
    CheckResult("RenderSystem_D3D8::UpdateTextureMatrix",
                device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &matrix));
}

void RenderSystem_D3D8::UpdateCullMode() {
    // Engine code 1 culls clockwise faces, 2 counter-clockwise faces, and any other code culls
    // nothing.
    const D3DCULL mode = cullMode == CullClockwise          ? D3DCULL_CW
                         : cullMode == CullCounterClockwise ? D3DCULL_CCW
                                                            : D3DCULL_NONE;
    CheckResult("RenderSystem_D3D8::UpdateCullMode", device->SetRenderState(D3DRS_CULLMODE, mode));
}

void RenderSystem_D3D8::UpdateLighting() {
    CheckResult("RenderSystem_D3D8::UpdateLighting", device->SetRenderState(D3DRS_LIGHTING, BoolState(lighting)));
}

void RenderSystem_D3D8::UpdateNormalizeNormals() {
    CheckResult("RenderSystem_D3D8::UpdateNormalizeNormals",
                device->SetRenderState(D3DRS_NORMALIZENORMALS, BoolState(normalizeNormals)));
}

void RenderSystem_D3D8::UpdateZ() {
    CheckResult("RenderSystem_D3D8::UpdateZ", device->SetRenderState(D3DRS_ZENABLE, BoolState(zEnable)));
}

void RenderSystem_D3D8::UpdateZWrite() {
    CheckResult("RenderSystem_D3D8::UpdateZWrite", device->SetRenderState(D3DRS_ZWRITEENABLE, BoolState(zWrite)));
}

void RenderSystem_D3D8::UpdateStencil() {
    CheckResult("RenderSystem_D3D8::UpdateStencil", device->SetRenderState(D3DRS_STENCILENABLE, BoolState(stencil)));
}

}  // namespace Halvorn
