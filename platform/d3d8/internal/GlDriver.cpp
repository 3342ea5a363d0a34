/*
 * Resolves the post-1.1 entry points through SDL's loader, then reads the current context's limits
 * and extension flags into GlDriver's fields. Load needs the context current, because the glGet
 * queries read that context and SDL_GL_GetProcAddress is asked about it. Load returns false if any
 * one entry point fails to resolve. It still resolves the rest and fills every limit.
 */
#include "platform/d3d8/internal/GlDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// A null list, as from a failed glGetString, counts as no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    // Only whole space-separated names match. For "GL_EXT_texture" inside
    // "GL_EXT_texture_filter_anisotropic", the next character is '_', so that hit is skipped. The
    // search then resumes one character further on.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

// The core name first, then the extension names a 2.1 driver may offer instead.
template <typename T>
bool LoadEntry(T& target, const char* core, const char* arb = nullptr, const char* ext = nullptr) {
    // Names are tried in order (core, then ARB, then EXT), and the first one that resolves wins. A
    // null name is skipped.
    for (const char* name : {core, arb, ext}) {
        if (!name) continue;
        if (void* p = SDL_GL_GetProcAddress(name)) {
            target = reinterpret_cast<T>(p);
            return true;
        }
    }
    return false;
}

}  // namespace

bool GlDriver::Load() {
    // Using &= rather than && means every LoadEntry still runs after a failure.
    bool ok = true;
    ok &= LoadEntry(ActiveTexture, "glActiveTexture", "glActiveTextureARB");
    ok &= LoadEntry(ClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");
    ok &= LoadEntry(DrawRangeElements, "glDrawRangeElements", nullptr, "glDrawRangeElementsEXT");
    ok &= LoadEntry(CompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");
    ok &= LoadEntry(GetCompressedTexImage, "glGetCompressedTexImage", "glGetCompressedTexImageARB");
    ok &= LoadEntry(GenFramebuffers, "glGenFramebuffers", nullptr, "glGenFramebuffersEXT");
    ok &= LoadEntry(DeleteFramebuffers, "glDeleteFramebuffers", nullptr, "glDeleteFramebuffersEXT");
    ok &= LoadEntry(BindFramebuffer, "glBindFramebuffer", nullptr, "glBindFramebufferEXT");
    ok &= LoadEntry(FramebufferRenderbuffer, "glFramebufferRenderbuffer", nullptr, "glFramebufferRenderbufferEXT");
    ok &= LoadEntry(CheckFramebufferStatus, "glCheckFramebufferStatus", nullptr, "glCheckFramebufferStatusEXT");
    ok &= LoadEntry(GenRenderbuffers, "glGenRenderbuffers", nullptr, "glGenRenderbuffersEXT");
    ok &= LoadEntry(DeleteRenderbuffers, "glDeleteRenderbuffers", nullptr, "glDeleteRenderbuffersEXT");
    ok &= LoadEntry(BindRenderbuffer, "glBindRenderbuffer", nullptr, "glBindRenderbufferEXT");
    ok &= LoadEntry(RenderbufferStorage, "glRenderbufferStorage", nullptr, "glRenderbufferStorageEXT");
    ok &= LoadEntry(BlitFramebuffer, "glBlitFramebuffer", nullptr, "glBlitFramebufferEXT");

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    // The count is clamped to 1..8 to fit the eight-entry unit arrays of GlStateCache. A driver
    // that reports 0 still gets one unit.
    textureUnits = std::clamp(textureUnits, 1, 8);
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // Lights are capped at eight.
    maxLights = std::min(maxLights, 8);
    anisotropy = HasExtension(extensions, "GL_EXT_texture_filter_anisotropic") ||
                 HasExtension(extensions, "GL_ARB_texture_filter_anisotropic");
    // Without either extension, maxAnisotropy stays 1, and the limit is queried only when the
    // extension is present.
    maxAnisotropy = 1.0f;
    if (anisotropy) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    s3tc = HasExtension(extensions, "GL_EXT_texture_compression_s3tc");
    bgraColorArrays =
        HasExtension(extensions, "GL_ARB_vertex_array_bgra") || HasExtension(extensions, "GL_EXT_vertex_array_bgra");
    return ok;
}
