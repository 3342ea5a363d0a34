// A light of the Direct3D 8 renderer. It is switched off on the device when it goes.
#pragma once

#include "engine/render/light/Light.h"

class IDirect3DDevice8;

namespace Halvorn {

class Light_D3D8 : public Light {
public:
    Light_D3D8(std::uint32_t index, IDirect3DDevice8* device) : Light(index), device(device) {}
    ~Light_D3D8() override;

    // A disabled light is only switched off; its parameters are not sent.
    void Refresh() override;

    IDirect3DDevice8* device;  // the render system's, not owned
};

}  // namespace Halvorn
