#include "scenetools/effects/screen/ScreenCapture.h"

#include <cstring>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/D3D8Diagnostics.h"

namespace SceneTools {

namespace {

bool ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) {
    // Any other render system has no back buffer to read.
    auto* renderSystem = dynamic_cast<Halvorn::RenderSystem_D3D8*>(Halvorn::RenderSystem::Instance());
    ID3D8Diagnostics* diagnostics = renderSystem ? D3D8GetDiagnostics(renderSystem->device.get()) : nullptr;
    if (!diagnostics || FAILED(diagnostics->ReadBackBuffer(pixels, width, height))) return false;
    // Only a read that holds exactly its own size is copied.
    return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height;
}

}  // namespace

void CaptureScreen(Halvorn::Image& picture) {
    picture.Free();
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    if (!ReadBackBuffer(pixels, width, height)) {
        Halvorn::LogError(L"Failed to print image from screen");
        picture.Create(1, 1, 32, true);
        std::memset(picture.data, 0, picture.size);
        return;
    }
    picture.Create(width, height, 32, true);
    // A D3DCOLOR lies in memory as blue, green, red, alpha; the read's first row is the top one.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (UINT row = 0; row < height; ++row)
        std::memcpy(picture.data + row * rowBytes, &pixels[static_cast<std::size_t>(height - 1 - row) * width],
                    rowBytes);
    picture.SwapRedBlue();
}

}  // namespace SceneTools
