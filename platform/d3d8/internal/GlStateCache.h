// The OpenGL state as last sent, so that the device sends only what changed. Every call made
// through here is counted in the frame counters.
#pragma once

#include <SDL_opengl.h>

#include <array>

#include "platform/d3d8/D3D8Diagnostics.h"

class GlDriver;

// One texture unit's combiner: colour and alpha each with an operation and up to two sources.
struct GlCombine {
    GLenum rgbMode = GL_MODULATE;
    GLenum rgbSource0 = GL_TEXTURE;
    GLenum rgbSource1 = GL_PREVIOUS;
    GLenum alphaMode = GL_MODULATE;
    GLenum alphaSource0 = GL_TEXTURE;
    GLenum alphaSource1 = GL_PREVIOUS;
    bool operator==(const GlCombine&) const = default;
};

// Direct3D samples per stage, OpenGL per texture object: the sampler a stage wants is applied to
// the texture bound there at draw time.
struct GlSampler {
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;  // OpenGL's initial values
    GLint magFilter = GL_LINEAR;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    float anisotropy = 1.0f;
    bool operator==(const GlSampler&) const = default;
};

class GlStateCache {
public:
    enum Cap { DepthTest, Blend, CullTest, Lighting, Normalize, StencilTest, ColorMaterial, ScissorTest, CapCount };
    enum Array { VertexArray, NormalArray, ColorArray, ArrayCount };
    static constexpr int MaxUnits = 8;

    GlStateCache(const GlDriver& driver, D3D8FrameCounters& counters) : m_driver(driver), m_counters(counters) {}

    // Puts the context into the state this cache starts from (and records it).
    void Reset(int units);

    void Enable(Cap cap, bool on);
    bool Enabled(Cap cap) const { return m_caps[cap]; }
    void DepthMask(bool on);
    void BlendFunc(GLenum source, GLenum destination);
    void CullFace(GLenum face);
    void ColorMaterialMode(GLenum mode);
    void LightModelAmbient(const std::array<float, 4>& color);
    void ClearColor(const std::array<float, 4>& color);
    void ClearDepth(float depth);
    void MatrixMode(GLenum mode);
    void LoadMatrix(GLenum mode, const float* matrix);  // always sent: matrices are compared by the caller

    void ActiveUnit(int unit);
    void BindTexture(int unit, GLuint texture);
    void TextureEnabled(int unit, bool on);
    void Combine(int unit, const GlCombine& combine);
    void ClientArray(Array array, bool on);
    void TexCoordArray(int unit, bool on);
    void ClientUnit(int unit);
    // A deleted texture name may come back from glGenTextures: no unit may still count as holding it.
    void ForgetTexture(GLuint texture);

    // A state call made outside the cache (lights, texture parameters), counted with the others.
    void CountChange() { ++m_counters.stateChanges; }

private:
    const GlDriver& m_driver;
    D3D8FrameCounters& m_counters;
    std::array<bool, CapCount> m_caps{};
    bool m_depthMask = true;
    GLenum m_blendSource = GL_ONE, m_blendDestination = GL_ZERO;
    GLenum m_cullFace = GL_BACK;
    GLenum m_colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    std::array<float, 4> m_lightModelAmbient{};
    std::array<float, 4> m_clearColor{};
    float m_clearDepth = 1.0f;
    GLenum m_matrixMode = GL_MODELVIEW;
    int m_activeUnit = 0;
    int m_clientUnit = 0;
    std::array<GLuint, MaxUnits> m_boundTexture{};
    std::array<bool, MaxUnits> m_textureEnabled{};
    std::array<GlCombine, MaxUnits> m_combine{};
    std::array<bool, ArrayCount> m_arrays{};
    std::array<bool, MaxUnits> m_texCoordArray{};
};
