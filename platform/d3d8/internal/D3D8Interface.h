// The object behind IDirect3D8. Capabilities come from the OpenGL driver; when no context is
// current yet, a hidden window is made for a moment to ask it.
#pragma once

#include <optional>

#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/internal/GlDriver.h"

class D3D8Interface final : public IDirect3D8 {
public:
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) override;
    HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                              D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice8** ppReturnedDeviceInterface) override;

private:
    ~D3D8Interface() override = default;
    // Null when no OpenGL context can be had.
    const GlDriver* Driver();

    ULONG m_references = 1;
    std::optional<GlDriver> m_driver;
};
