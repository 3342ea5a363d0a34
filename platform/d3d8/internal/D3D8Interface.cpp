/*
 * Direct3DCreate8 hands out the interface object with one reference held, and Release destroys it
 * when the count reaches zero. GetDeviceCaps and CheckDeviceFormat answer from an OpenGL driver
 * description that Driver loads on first need and then keeps for the object's life. CreateDevice
 * checks its arguments and passes the chosen window and presentation parameters to
 * D3D8Device::Create. Only the default adapter and the HAL device type are offered.
 */
#include "platform/d3d8/internal/D3D8Interface.h"

#include <SDL.h>

#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/internal/D3D8Device.h"
#include "platform/d3d8/internal/D3D8Texture.h"

IDirect3D8* Direct3DCreate8(UINT SDKVersion) {
    // Any SDK version other than these two gets null instead of an object.
    if (SDKVersion != D3D_SDK_VERSION && SDKVersion != 120) return nullptr;
    return new D3D8Interface;
}

ULONG D3D8Interface::AddRef() { return ++m_references; }

ULONG D3D8Interface::Release() {
    // The count is read into a local before any delete, so the return never touches freed memory.
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

const GlDriver* D3D8Interface::Driver() {
    // A failed load leaves m_driver empty, so the next call tries again rather than keeping the
    // failure.
    if (m_driver) return &*m_driver;
    GlDriver driver;
    // Loading needs a current OpenGL context: an existing one is used as is; otherwise a 1x1 probe
    // window supplies one just long enough to load.
    if (SDL_GL_GetCurrentContext()) {
        if (!driver.Load()) return nullptr;
    } else {
        Platform::GlWindow probe;
        if (!Platform::CreateGlWindow(probe, "", 1, 1, 0)) return nullptr;
        const bool loaded = driver.Load();
        Platform::DestroyGlWindow(probe);
        if (!loaded) return nullptr;
    }
    m_driver = driver;
    return &*m_driver;
}

HRESULT D3D8Interface::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) {
    if (Adapter != D3DADAPTER_DEFAULT || !pCaps) return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const GlDriver* driver = Driver();
    if (!driver) return D3DERR_NOTAVAILABLE;
    *pCaps = D3DCAPS8{};
    pCaps->DeviceType = D3DDEVTYPE_HAL;
    pCaps->AdapterOrdinal = Adapter;
    pCaps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    pCaps->MaxTextureWidth = pCaps->MaxTextureHeight = static_cast<DWORD>(driver->maxTextureSize);
    // Without the anisotropy extension the maximum reports as 1, meaning no anisotropic filtering.
    pCaps->MaxAnisotropy = driver->anisotropy ? static_cast<DWORD>(driver->maxAnisotropy) : 1;
    pCaps->MaxTextureBlendStages = pCaps->MaxSimultaneousTextures = static_cast<DWORD>(driver->textureUnits);
    pCaps->MaxActiveLights = static_cast<DWORD>(driver->maxLights);
    return D3D_OK;
}

HRESULT D3D8Interface::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                         D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (Adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL || AdapterFormat != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    // Only plain textures with no usage flags pass; render targets, depth buffers and other
    // resource types are refused.
    if (Usage != 0 || RType != D3DRTYPE_TEXTURE) return D3DERR_NOTAVAILABLE;
    const GlDriver* driver = Driver();
    if (!driver) return D3DERR_NOTAVAILABLE;
    // Textures are made in exactly the formats CreateTexture accepts.
    return D3D8Texture::FormatSupported(CheckFormat, driver->s3tc) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT D3D8Interface::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                    D3DPRESENT_PARAMETERS* pPresentationParameters,
                                    IDirect3DDevice8** ppReturnedDeviceInterface) {
    if (Adapter != D3DADAPTER_DEFAULT || !pPresentationParameters || !ppReturnedDeviceInterface)
        return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (DeviceType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    const DWORD processing = BehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one processing flag must be set: no flag, or SOFTWARE together with HARDWARE, masks
    // to a value matching none of the three.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // The device window from the parameters wins; the focus window is used only when that is null.
    HWND window = pPresentationParameters->hDeviceWindow ? pPresentationParameters->hDeviceWindow : hFocusWindow;
    return D3D8Device::Create(window, pPresentationParameters, ppReturnedDeviceInterface);
}
