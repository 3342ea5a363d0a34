/*
 * Validates and records Direct3D 8 render and texture-stage state values, then translates recorded
 * values into OpenGL enums, combiner setups, sampler parameters, colours and matrices. The Record
 * functions write into plain DWORD structs only after a value passes its check, reporting through
 * changed whether anything moved. The Gl functions only read those structs, so a caller can record
 * first and translate whenever it applies state. The matrix helpers use row vectors throughout.
 */
#include "platform/d3d8/internal/D3D8StateTranslation.h"

#include <algorithm>

#include "platform/d3d8/D3D8Results.h"

namespace {

// Inclusive range check: every factor from ZERO through SRCALPHASAT passes, including SRCALPHASAT,
// which only the source factor may use.
bool ValidBlend(DWORD factor) { return factor >= D3DBLEND_ZERO && factor <= D3DBLEND_SRCALPHASAT; }

// Only the three plain arguments pass; any modifier bit, such as complement or alpha replicate,
// makes the value differ and fail.
bool ValidArgument(DWORD argument) {
    return argument == D3DTA_DIFFUSE || argument == D3DTA_CURRENT || argument == D3DTA_TEXTURE;
}

// The mip filter may be NONE (no mipmapping) but never anisotropic; the min and mag filters need a
// real filter and may be anisotropic.
bool ValidFilter(DWORD filter, bool mip) {
    if (mip) return filter == D3DTEXF_NONE || filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR;
    return filter == D3DTEXF_POINT || filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC;
}

// Anything other than diffuse or texture, that is CURRENT, maps to GL_PREVIOUS, which on unit 0 is
// OpenGL's primary colour just as CURRENT on stage 0 is Direct3D's diffuse.
GLenum CombineSource(DWORD argument) {
    switch (argument) {
        case D3DTA_DIFFUSE:
            return GL_PRIMARY_COLOR;
        case D3DTA_TEXTURE:
            return GL_TEXTURE;
        default:
            return GL_PREVIOUS;
    }
}

// Any min filter other than POINT, ANISOTROPIC included, counts as linear; a mip filter of NONE
// drops mipmapping. For example LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST, and POINT
// with mip NONE gives GL_NEAREST.
GLint MinFilter(DWORD minFilter, DWORD mipFilter) {
    const bool linear = minFilter != D3DTEXF_POINT;
    switch (mipFilter) {
        case D3DTEXF_POINT:
            return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case D3DTEXF_LINEAR:
            return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        default:
            return linear ? GL_LINEAR : GL_NEAREST;
    }
}

}  // namespace

D3D8RenderStates D3D8DefaultRenderStates(bool depthBuffer) {
    // Positional aggregate: the values follow D3D8RenderStates' field order, so reordering the
    // struct silently shifts them. Depth testing starts on only when a depth buffer exists;
    // blending starts ONE/ZERO, culling CCW, lighting on with ambient 0.
    return D3D8RenderStates{depthBuffer ? DWORD{D3DZB_TRUE} : DWORD{D3DZB_FALSE},
                            TRUE,
                            D3DBLEND_ONE,
                            D3DBLEND_ZERO,
                            D3DCULL_CCW,
                            FALSE,
                            FALSE,
                            TRUE,
                            0,
                            TRUE,
                            FALSE,
                            D3DMCS_COLOR1,
                            D3DMCS_MATERIAL};
}

D3D8StageStates D3D8DefaultStageStates(DWORD stage) {
    // Only stage 0 starts active, modulating texture by the incoming colour and selecting texture
    // alpha; every other stage starts with both operations disabled. Each stage reads the texture
    // coordinate set matching its own index.
    return D3D8StageStates{stage == 0 ? DWORD{D3DTOP_MODULATE} : DWORD{D3DTOP_DISABLE},
                           D3DTA_TEXTURE,
                           D3DTA_CURRENT,
                           stage == 0 ? DWORD{D3DTOP_SELECTARG1} : DWORD{D3DTOP_DISABLE},
                           D3DTA_TEXTURE,
                           D3DTA_CURRENT,
                           stage,
                           D3DTADDRESS_WRAP,
                           D3DTADDRESS_WRAP,
                           D3DTEXF_POINT,
                           D3DTEXF_POINT,
                           D3DTEXF_NONE,
                           1,
                           D3DTTFF_DISABLE};
}

HRESULT D3D8RecordRenderState(D3D8RenderStates& states, D3DRENDERSTATETYPE state, DWORD value, bool& changed) {
    // Cleared first, so every error return leaves changed false.
    changed = false;
    DWORD* target = nullptr;
    bool valid = true;
    switch (state) {
        case D3DRS_ZENABLE:
            target = &states.zEnable;
            valid = value == D3DZB_FALSE || value == D3DZB_TRUE;
            break;
        case D3DRS_ZWRITEENABLE:
            target = &states.zWriteEnable;
            // On/off states take any value: no check is made and the value is stored as given.
            break;
        case D3DRS_SRCBLEND:
            target = &states.srcBlend;
            valid = ValidBlend(value);
            break;
        case D3DRS_DESTBLEND:
            // Saturated source alpha is a source factor only.
            target = &states.destBlend;
            valid = ValidBlend(value) && value != D3DBLEND_SRCALPHASAT;
            break;
        case D3DRS_CULLMODE:
            target = &states.cullMode;
            valid = value >= D3DCULL_NONE && value <= D3DCULL_CCW;
            break;
        case D3DRS_ALPHABLENDENABLE:
            target = &states.alphaBlendEnable;
            break;
        case D3DRS_STENCILENABLE:
            target = &states.stencilEnable;
            break;
        case D3DRS_LIGHTING:
            target = &states.lighting;
            break;
        case D3DRS_AMBIENT:
            target = &states.ambient;
            break;
        case D3DRS_COLORVERTEX:
            target = &states.colorVertex;
            break;
        case D3DRS_NORMALIZENORMALS:
            target = &states.normalizeNormals;
            break;
        case D3DRS_DIFFUSEMATERIALSOURCE:
            target = &states.diffuseMaterialSource;
            // The upper bound alone suffices for an unsigned value: MATERIAL, COLOR1 and COLOR2
            // are the only sources at or below COLOR2.
            valid = value <= D3DMCS_COLOR2;
            break;
        case D3DRS_AMBIENTMATERIALSOURCE:
            target = &states.ambientMaterialSource;
            valid = value <= D3DMCS_COLOR2;
            break;
        default:
            return D3DERR_INVALIDCALL;
    }
    if (!valid) return D3DERR_INVALIDCALL;
    // Comparing before storing lets callers skip OpenGL work for a repeated value.
    changed = *target != value;
    *target = value;
    return D3D_OK;
}

HRESULT D3D8RecordStageState(D3D8StageStates& s, D3DTEXTURESTAGESTATETYPE type, DWORD value, bool& changed) {
    changed = false;
    DWORD* target = nullptr;
    // Errors default to INVALIDCALL; the operation, argument and filter cases swap in the specific
    // code Direct3D returns for that kind of state.
    HRESULT invalid = D3DERR_INVALIDCALL;
    bool valid = true;
    switch (type) {
        case D3DTSS_COLOROP:
            target = &s.colorOp;
            // The range spans DISABLE, SELECTARG1, SELECTARG2 and MODULATE, the only operations
            // GlCombineFor translates.
            valid = value >= D3DTOP_DISABLE && value <= D3DTOP_MODULATE;
            invalid = D3DERR_UNSUPPORTEDCOLOROPERATION;
            break;
        case D3DTSS_COLORARG1:
        case D3DTSS_COLORARG2:
            target = type == D3DTSS_COLORARG1 ? &s.colorArg1 : &s.colorArg2;
            valid = ValidArgument(value);
            invalid = D3DERR_UNSUPPORTEDCOLORARG;
            break;
        case D3DTSS_ALPHAOP:
            target = &s.alphaOp;
            valid = value >= D3DTOP_DISABLE && value <= D3DTOP_MODULATE;
            invalid = D3DERR_UNSUPPORTEDALPHAOPERATION;
            break;
        case D3DTSS_ALPHAARG1:
        case D3DTSS_ALPHAARG2:
            target = type == D3DTSS_ALPHAARG1 ? &s.alphaArg1 : &s.alphaArg2;
            valid = ValidArgument(value);
            invalid = D3DERR_UNSUPPORTEDALPHAARG;
            break;
        case D3DTSS_TEXCOORDINDEX:
            target = &s.texCoordIndex;
            // The index must name one of the cache's units; flag bits in the high word make the
            // value large, so it fails.
            valid = value < GlStateCache::MaxUnits;
            break;
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
            target = type == D3DTSS_ADDRESSU ? &s.addressU : &s.addressV;
            valid = value == D3DTADDRESS_WRAP || value == D3DTADDRESS_CLAMP;
            break;
        case D3DTSS_MAGFILTER:
        case D3DTSS_MINFILTER:
        case D3DTSS_MIPFILTER:
            target = type == D3DTSS_MAGFILTER ? &s.magFilter : type == D3DTSS_MINFILTER ? &s.minFilter : &s.mipFilter;
            valid = ValidFilter(value, type == D3DTSS_MIPFILTER);
            invalid = D3DERR_UNSUPPORTEDTEXTUREFILTER;
            break;
        case D3DTSS_MAXANISOTROPY:
            target = &s.maxAnisotropy;
            // Zero is refused; there is no upper bound here, since GlSamplerFor clamps to the
            // driver's limit.
            valid = value >= 1;
            break;
        case D3DTSS_TEXTURETRANSFORMFLAGS:
            target = &s.transformFlags;
            // Only off or two-component transforms, the two cases GlTextureMatrix handles.
            valid = value == D3DTTFF_DISABLE || value == D3DTTFF_COUNT2;
            break;
        default:
            return D3DERR_INVALIDCALL;
    }
    if (!valid) return invalid;
    changed = *target != value;
    *target = value;
    return D3D_OK;
}

// After recording, SRCALPHASAT is the only accepted value the listed cases miss, so the default
// stands for it.
GLenum GlBlendFactor(DWORD factor) {
    switch (factor) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_SRC_ALPHA_SATURATE;
    }
}

GlCull GlCullFor(DWORD cullMode) {
    // The upside-down back buffer turns clockwise on screen into counter-clockwise for OpenGL, which
    // calls that the front: Direct3D's CW culling removes OpenGL's front faces.
    if (cullMode == D3DCULL_NONE) return GlCull{false, GL_BACK};
    return GlCull{true, cullMode == D3DCULL_CW ? GLenum{GL_FRONT} : GLenum{GL_BACK}};
}

GLenum GlColorMaterial(const D3D8RenderStates& r, bool vertexColor) {
    // Vertex colour replaces material colours only when the vertex has one (COLOR2, the specular
    // colour, never occurs in the vertex formats drawn here).
    const bool diffuse = r.diffuseMaterialSource == D3DMCS_COLOR1;
    const bool ambient = r.ambientMaterialSource == D3DMCS_COLOR1;
    // Example: lighting on, colour vertex on, a vertex with colour, diffuse from COLOR1 and
    // ambient from MATERIAL gives GL_DIFFUSE; with lighting off the result is 0 whatever the
    // sources.
    if (!(r.lighting && r.colorVertex && vertexColor && (diffuse || ambient))) return 0;
    return diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE : diffuse ? GL_DIFFUSE : GL_AMBIENT;
}

GlCombine GlCombineFor(const D3D8StageStates& s) {
    GlCombine c;
    // Fills the mode and sources for one channel; a disabled operation, colour or alpha, replaces
    // with the previous stage's result.
    auto select = [](DWORD op, DWORD arg1, DWORD arg2, GLenum& mode, GLenum& source0, GLenum& source1) {
        switch (op) {
            case D3DTOP_SELECTARG1:
                mode = GL_REPLACE;
                source0 = CombineSource(arg1);
                break;
            case D3DTOP_SELECTARG2:
                mode = GL_REPLACE;
                source0 = CombineSource(arg2);
                break;
            case D3DTOP_MODULATE:
                mode = GL_MODULATE;
                source0 = CombineSource(arg1);
                source1 = CombineSource(arg2);
                break;
            default:  // a disabled alpha operation passes the previous stage's alpha on
                mode = GL_REPLACE;
                source0 = GL_PREVIOUS;
                break;
        }
    };
    // Sources an operation does not read keep their previous values: fewer calls.
    c.rgbSource1 = GL_PREVIOUS;
    c.alphaSource1 = GL_PREVIOUS;
    select(s.colorOp, s.colorArg1, s.colorArg2, c.rgbMode, c.rgbSource0, c.rgbSource1);
    select(s.alphaOp, s.alphaArg1, s.alphaArg2, c.alphaMode, c.alphaSource0, c.alphaSource1);
    return c;
}

GlSampler GlSamplerFor(const D3D8StageStates& s, float maxAnisotropy) {
    GlSampler sampler;
    // Anything but POINT magnifies linearly, so an anisotropic mag filter becomes GL_LINEAR with
    // the anisotropy set below.
    sampler.magFilter = s.magFilter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
    sampler.minFilter = MinFilter(s.minFilter, s.mipFilter);
    sampler.wrapS = s.addressU == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    sampler.wrapT = s.addressV == D3DTADDRESS_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // Anisotropy applies only when min or mag asks for it; otherwise it is 1 whatever
    // maxAnisotropy the stage holds.
    const bool anisotropic = s.minFilter == D3DTEXF_ANISOTROPIC || s.magFilter == D3DTEXF_ANISOTROPIC;
    // Example: a stage asking for 16 on a driver limited to 8 gets 8.
    sampler.anisotropy = anisotropic ? std::clamp(static_cast<float>(s.maxAnisotropy), 1.0f, maxAnisotropy) : 1.0f;
    return sampler;
}

std::array<float, 4> GlColor(D3DCOLOR color) {
    // D3DCOLOR packs alpha, red, green, blue from the top byte down: 0x80FF0000 gives (1, 0, 0,
    // 128/255).
    return {static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
            static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f};
}

D3DMATRIX D3D8Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX D3D8Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

D3DMATRIX GlTextureMatrix(const D3DMATRIX& m, DWORD transformFlags) {
    // Any flag other than COUNT2 yields identity, so the stage's matrix then has no effect.
    D3DMATRIX r = D3D8Identity();
    if (transformFlags != D3DTTFF_COUNT2) return r;
    // Direct3D extends two texture coordinates to (u, v, 1, 0), OpenGL to (s, t, 0, 1): the row that
    // carries the 2D translation moves from the third row to the fourth, and q stays 1.
    r._11 = m._11;
    r._12 = m._12;
    r._21 = m._21;
    r._22 = m._22;
    // Example: a Direct3D translation of (0.5, 0.25) in _31 and _32 lands in _41 and _42, where
    // OpenGL's fourth coordinate of 1 picks it up.
    r._41 = m._31;
    r._42 = m._32;
    return r;
}

D3DMATRIX GlProjection(const D3DMATRIX& projection, unsigned width, unsigned height) {
    // Direct3D's clip depth runs 0..w, OpenGL's -w..w. The back buffer is kept upside down in
    // OpenGL's terms (row 0 is the top row) so that OpenGL's fill rule for edges through pixel
    // centres gives Direct3D's top-left rule. Direct3D's pixel centres lie on integer coordinates,
    // OpenGL's half a pixel further: shift by half a pixel right and down.
    D3DMATRIX fix = D3D8Identity();
    // Negating y flips the image vertically for the upside-down back buffer.
    fix._22 = -1.0f;
    // With _33 = 2 and _43 = -1, output z becomes 2z - w: Direct3D's 0 maps to -w and w stays w.
    fix._33 = 2.0f;
    fix._43 = -1.0f;
    // One pixel spans 2/width in normalized coordinates, so 1/width is half a pixel, 1/640 for a
    // 640-wide buffer; the shift is scaled by w, so it is still half a pixel after the divide.
    fix._41 = 1.0f / static_cast<float>(width);
    fix._42 = 1.0f / static_cast<float>(height);
    return D3D8Multiply(projection, fix);
}
