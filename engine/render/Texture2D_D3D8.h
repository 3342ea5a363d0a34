// A texture of the Direct3D 8 renderer with its device texture (managed pool), which may be
// released to free memory and is created again when the texture is next bound.
#pragma once

#include "Texture2D.h"

class IDirect3DTexture8;

namespace Halvorn {

class Texture2D_D3D8 : public Texture2D {
public:
    ~Texture2D_D3D8() override;

    // Creates and fills the device texture when it is missing and the device is ready.
    void CreateDeviceTexture();
    void ReleaseDeviceTexture() override;
    void Upload() override;

    IDirect3DTexture8* deviceTexture = nullptr;

protected:
    Texture2D_D3D8() = default;
};

}  // namespace Halvorn
