#include "engine/render/texture/Texture2D.h"

#include <cstring>

#include "engine/render/device/RenderSystem.h"
#include "engine/render/texture/TextureImage.h"

namespace Halvorn {

namespace {

void CopyName(char (&target)[260], const char* source) {
    std::strncpy(target, source ? source : "", sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

}  // namespace

Texture2D::Texture2D(const char* textureName, bool mipmaps, bool skipSizeRead, bool isDeferred, std::int32_t limit,
                     bool showMipmaps)
    : image(std::make_unique<TextureImage>(textureName, mipmaps, showMipmaps)), deferred(isDeferred), idleLimit(limit) {
    CopyName(name, textureName);
    if (deferred && !skipSizeRead) {
        image->ReadSize();
        width = image->width;
        height = image->height;
    }
}

Texture2D::Texture2D(const char* textureName, Image* color, Image* alpha, bool mipmaps, bool isDeferred,
                     std::int32_t limit, bool showMipmaps)
    : image(std::make_unique<TextureImage>(color, alpha, mipmaps, showMipmaps)),
      deferred(isDeferred),
      width(image->width),
      height(image->height),
      idleLimit(limit) {
    CopyName(name, textureName);
}

Texture2D::~Texture2D() { LeaveStages(); }

void Texture2D::LeaveStages() {
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->UnbindTexture(this);
}

}  // namespace Halvorn
