// Direct3D's fixed-function states as the device records them, the values each Set call accepts,
// and what stands for them in OpenGL: blend factors, culling, colour material, texture combiners,
// samplers, colours and the matrices that carry Direct3D's conventions over.
#pragma once

#include <SDL_opengl.h>

#include <array>

#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/internal/GlStateCache.h"

struct D3D8RenderStates {
    DWORD zEnable, zWriteEnable, srcBlend, destBlend, cullMode, alphaBlendEnable, stencilEnable, lighting, ambient,
        colorVertex, normalizeNormals, diffuseMaterialSource, ambientMaterialSource;
};

struct D3D8StageStates {
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, texCoordIndex, addressU, addressV, magFilter,
        minFilter, mipFilter, maxAnisotropy, transformFlags;
};

// Direct3D 8's documented initial states; a device's Reset returns to them as well.
D3D8RenderStates D3D8DefaultRenderStates(bool depthBuffer);
D3D8StageStates D3D8DefaultStageStates(DWORD stage);

// Records one SetRenderState or SetTextureStageState value. D3D_OK, with `changed` telling whether
// the value differs from the one held; otherwise the error Direct3D answers for a state or value
// outside the set, and nothing is recorded.
HRESULT D3D8RecordRenderState(D3D8RenderStates& states, D3DRENDERSTATETYPE state, DWORD value, bool& changed);
HRESULT D3D8RecordStageState(D3D8StageStates& states, D3DTEXTURESTAGESTATETYPE type, DWORD value, bool& changed);

GLenum GlBlendFactor(DWORD blend);

struct GlCull {
    bool enabled;
    GLenum face;  // the face OpenGL removes, when enabled
};
GlCull GlCullFor(DWORD cullMode);

// The material colours the vertex colour stands for (GL_AMBIENT, GL_DIFFUSE or both), or 0 when
// the material keeps its own.
GLenum GlColorMaterial(const D3D8RenderStates& states, bool vertexColor);

GlCombine GlCombineFor(const D3D8StageStates& stage);
GlSampler GlSamplerFor(const D3D8StageStates& stage, float maxAnisotropy);

// A D3DCOLOR as OpenGL's red, green, blue, alpha.
std::array<float, 4> GlColor(D3DCOLOR color);

D3DMATRIX D3D8Identity();
// Row-vector product: a point goes through a first, then b.
D3DMATRIX D3D8Multiply(const D3DMATRIX& a, const D3DMATRIX& b);
// The stage's texture transform as OpenGL's texture matrix (identity while the stage's transform
// flags leave it off).
D3DMATRIX GlTextureMatrix(const D3DMATRIX& matrix, DWORD transformFlags);
// Direct3D's projection for a back buffer of width x height as OpenGL's.
D3DMATRIX GlProjection(const D3DMATRIX& projection, unsigned width, unsigned height);
