// One texture as the render system knows it: its name, the pictures it is made of, its size and
// the counts the texture manager shares and evicts it by. The render system's stage cache holds
// these as plain pointers, so a texture leaves every stage when it is destroyed or loses its
// device texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {

class Image;
class TextureImage;

class Texture2D {
public:
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    virtual void ReleaseDeviceTexture() = 0;
    virtual void Upload() = 0;

    std::string name;
    std::unique_ptr<TextureImage> image;
    bool deferred;  // the device texture is made on first binding
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t memorySize = 0;  // bytes in the device texture; 0 while there is none
    std::uint32_t useCount = 1;
    std::uint32_t idleFrames = 0;
    std::int32_t idleLimit;

protected:
    // From a name. A deferred texture reads its size now unless told to skip it.
    Texture2D(const char* name, bool mipmaps, bool skipSizeRead, bool deferred, std::int32_t idleLimit,
              bool showMipmaps);
    // From pictures, which the texture image takes over; the alpha picture may be null.
    Texture2D(const char* name, Image* color, Image* alpha, bool mipmaps, bool deferred, std::int32_t idleLimit,
              bool showMipmaps);
    // Clears this texture from the render system's stages.
    void LeaveStages();
};

}  // namespace Halvorn
