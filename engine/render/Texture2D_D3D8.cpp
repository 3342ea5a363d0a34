#include "Texture2D_D3D8.h"

#include "IDirect3DTexture8.h"
#include "RenderSystem.h"

namespace Halvorn {

Texture2D_D3D8::~Texture2D_D3D8() {
    // Off the stages first, so that the device lets go of its reference before ours goes.
    LeaveStages();
    if (deviceTexture) deviceTexture->Release();
    deviceTexture = nullptr;
    memorySize = 0;
}

void Texture2D_D3D8::CreateDeviceTexture() {
    const RenderSystem* renderSystem = RenderSystem::Instance();
    if (deviceTexture || !renderSystem || !renderSystem->deviceReady) return;
    // The pictures to create it from come with the texture image.
}

void Texture2D_D3D8::ReleaseDeviceTexture() {
    LeaveStages();
    if (deviceTexture) deviceTexture->Release();
    deviceTexture = nullptr;
    memorySize = 0;
}

void Texture2D_D3D8::Upload() {}

}  // namespace Halvorn
