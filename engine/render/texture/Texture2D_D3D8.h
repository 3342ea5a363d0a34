// A texture of the Direct3D 8 renderer with its device texture (managed pool, so it survives a
// device reset). The texture manager may release the device texture to free memory; it is made
// again when the texture is next bound.
#pragma once

#include "engine/render/texture/Texture2D.h"
#include "platform/win32/base/ReleasePtr.h"

class IDirect3DTexture8;

namespace Halvorn {

class Texture2D_D3D8 : public Texture2D {
public:
    Texture2D_D3D8(const char* name, bool mipmaps, bool skipSizeRead, bool deferred, std::int32_t idleLimit,
                   bool showMipmaps);
    Texture2D_D3D8(const char* name, Image* color, Image* alpha, bool mipmaps, bool deferred, std::int32_t idleLimit,
                   bool showMipmaps);
    ~Texture2D_D3D8() override;

    // Creates and fills the device texture when it is missing and the device is ready; the
    // pictures are held only for the upload.
    void CreateDeviceTexture();
    void ReleaseDeviceTexture() override;
    // Copies every picture level into the device texture. A compressed level whose byte size is
    // not that of its blocks is logged and left out rather than copied.
    void Upload() override;

    ReleasePtr<IDirect3DTexture8> deviceTexture;
};

}  // namespace Halvorn
