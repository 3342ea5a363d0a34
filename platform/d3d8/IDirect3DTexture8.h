// A Direct3D 8 texture with its mip levels. The managed pool is the only one: a lock hands out
// system memory, and the level reaches OpenGL when it is unlocked.
#pragma once

#include "platform/d3d8/D3D8Types.h"

class IDirect3DTexture8 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual DWORD GetLevelCount() = 0;
    // Pitch is width x 4 bytes for 32-bit formats and one row of 4x4 blocks for DXT formats.
    virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
    virtual HRESULT UnlockRect(UINT Level) = 0;

protected:
    virtual ~IDirect3DTexture8() = default;
};
