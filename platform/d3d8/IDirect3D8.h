// The Direct3D 8 object: the default adapter's capabilities and formats, and device creation.
#pragma once

#include "platform/d3d8/D3D8Types.h"

class IDirect3DDevice8;

class IDirect3D8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) = 0;
    virtual HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                      D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
    // Draws into the OpenGL context of the device window (hDeviceWindow, else hFocusWindow).
    // The window must outlive the device.
    virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice8** ppReturnedDeviceInterface) = 0;

protected:
    virtual ~IDirect3D8() = default;
};

// Null when the SDK version is not one of Direct3D 8's.
IDirect3D8* Direct3DCreate8(UINT SDKVersion);
