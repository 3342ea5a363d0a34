#include "platform/d3d8/internal/GlContext.h"

#include <SDL.h>

bool GlContext::MakeCurrent() const {
    auto context = static_cast<SDL_GLContext>(m_window->gl.context);
    if (SDL_GL_GetCurrentContext() == context) return true;
    return SDL_GL_MakeCurrent(m_window->gl.window, context) == 0;
}

void GlContext::EndFrame() {
    m_lastCounters = m_counters;
    m_counters = D3D8FrameCounters{};
}

void GlContext::TextureDestroyed(D3D8Texture* texture, GLuint name) {
    m_textures.erase(texture);
    // A deleted name may come back from glGenTextures for the next texture.
    m_cache.ForgetTexture(name);
    m_stageBindingsTouched = true;
}
