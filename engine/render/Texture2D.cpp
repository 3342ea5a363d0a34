/*
 * Removes a texture from the render system's stages, when a render system exists.
 */
#include "Texture2D.h"

#include "RenderSystem.h"

namespace Halvorn {

Texture2D::~Texture2D() { LeaveStages(); }

void Texture2D::LeaveStages() {
    if (RenderSystem* renderSystem = RenderSystem::Instance()) renderSystem->UnbindTexture(this);
}

}  // namespace Halvorn
