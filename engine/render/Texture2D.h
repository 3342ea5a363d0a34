// One texture as the render system knows it. The render system's stage cache holds these as
// plain pointers, so a texture leaves every stage when it is destroyed or loses its device texture.
#pragma once

#include <cstdint>

namespace Halvorn {

class Texture2D {
public:
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    virtual void ReleaseDeviceTexture() = 0;
    virtual void Upload() = 0;

    std::uint32_t memorySize = 0;  // bytes in the device texture; 0 while there is none

protected:
    Texture2D() = default;
    // Clears this texture from the render system's stages.
    void LeaveStages();
};

}  // namespace Halvorn
