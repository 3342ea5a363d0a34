/*
 * Builds the device-independent part of a texture from a name or from pictures, which it hands to
 * a TextureImage. On destruction it unbinds the texture from the render system, so no stage keeps
 * a pointer to it.
 */
#include "engine/render/texture/Texture2D.h"

#include "engine/core/image/Image.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/texture/TextureImage.h"

namespace Halvorn {

Texture2D::Texture2D(const char* textureName, bool mipmaps, bool skipSizeRead, bool isDeferred, std::int32_t limit,
                     bool showMipmaps)
    : name(textureName ? textureName : ""),
      image(std::make_unique<TextureImage>(textureName, mipmaps, showMipmaps)),
      deferred(isDeferred),
      idleLimit(limit) {
    // Only a deferred texture reads its size here. A non-deferred one gets its size when its
    // device texture is made.
    if (deferred && !skipSizeRead) {
        image->ReadSize();
        width = image->width;
        height = image->height;
    }
}

Texture2D::Texture2D(const char* textureName, Image* color, Image* alpha, bool mipmaps, bool isDeferred,
                     std::int32_t limit, bool showMipmaps)
    : name(textureName ? textureName : ""),
      image(std::make_unique<TextureImage>(std::unique_ptr<Image>(color), std::unique_ptr<Image>(alpha), mipmaps,
                                           showMipmaps)),
      deferred(isDeferred),
      width(image->width),
      height(image->height),
      idleLimit(limit) {}

Texture2D::~Texture2D() { LeaveStages(); }

void Texture2D::LeaveStages() {
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->UnbindTexture(this);
}

}  // namespace Halvorn
