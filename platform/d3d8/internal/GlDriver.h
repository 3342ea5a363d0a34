// The OpenGL entry points beyond 1.1 that the Direct3D stand-in needs, and the limits and extensions
// of the driver, read from the current context.
#pragma once

#include <SDL_opengl.h>

class GlDriver {
public:
    // Needs a current context. False when an entry point the device cannot do without is missing.
    bool Load();

    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
    PFNGLGETCOMPRESSEDTEXIMAGEPROC GetCompressedTexImage = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;

    int maxTextureSize = 0;
    int textureUnits = 0;  // fixed-function units, at most Direct3D 8's eight stages
    int maxLights = 0;
    float maxAnisotropy = 1.0f;
    bool anisotropy = false;
    bool s3tc = false;
    bool bgraColorArrays = false;  // glColorPointer takes GL_BGRA
};
