/*
 * Each setter compares the wanted value with its stored copy and returns when they match.
 * Otherwise it updates the copy, makes the GL call and counts one stateChanges, or one
 * textureBinds for a bind. The copies stay true only if every change goes through the cache, so
 * Reset must run on a fresh context to bring GL and the copies to the same known values. Per-unit
 * setters select the texture unit through ActiveUnit or ClientUnit, which are cached too, so
 * several calls on one unit issue one glActiveTexture. Unit and matrix-mode switches are not
 * counted.
 */
#include "platform/d3d8/internal/GlStateCache.h"

#include "platform/d3d8/internal/GlDriver.h"

namespace {

// The order must match the Cap enum, which indexes this table.
constexpr GLenum kCapEnums[GlStateCache::CapCount] = {GL_DEPTH_TEST,     GL_BLEND,       GL_CULL_FACE,
                                                      GL_LIGHTING,       GL_NORMALIZE,   GL_STENCIL_TEST,
                                                      GL_COLOR_MATERIAL, GL_SCISSOR_TEST};
// The order must match the Array enum.
constexpr GLenum kArrayEnums[GlStateCache::ArrayCount] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY};

// Sends all six combiner values without comparing. Reset uses it when the context's values are
// unknown.
void SendCombine(const GlCombine& c) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(c.rgbMode));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, static_cast<GLint>(c.rgbSource0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, static_cast<GLint>(c.rgbSource1));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(c.alphaMode));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, static_cast<GLint>(c.alphaSource0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, static_cast<GLint>(c.alphaSource1));
}

}  // namespace

void GlStateCache::Reset(int units) {
    // Reset makes its calls unconditionally and does not count them, since the context's state is
    // unknown.
    for (int cap = 0; cap < CapCount; ++cap) glDisable(kCapEnums[cap]);
    m_caps.fill(false);
    glDepthMask(GL_TRUE);
    m_depthMask = true;
    glBlendFunc(GL_ONE, GL_ZERO);
    m_blendSource = GL_ONE;
    m_blendDestination = GL_ZERO;
    glCullFace(GL_BACK);
    m_cullFace = GL_BACK;
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    m_colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    m_lightModelAmbient = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, m_lightModelAmbient.data());
    m_clearColor = {0, 0, 0, 0};
    glClearColor(0, 0, 0, 0);
    m_clearDepth = 1.0f;
    glClearDepth(1.0);
    for (int array = 0; array < ArrayCount; ++array) glDisableClientState(kArrayEnums[array]);
    m_arrays.fill(false);
    // The loop runs from the highest unit down, so both the server and client active units end on
    // unit 0, matching m_activeUnit and m_clientUnit below.
    for (int unit = units - 1; unit >= 0; --unit) {
        m_driver.ActiveTexture(GL_TEXTURE0 + unit);
        m_driver.ClientActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Every unit is put in GL_COMBINE mode here. Combine later changes only the combiner
        // operations and sources, never this mode.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        m_combine[unit] = GlCombine{};
        SendCombine(m_combine[unit]);
        // Each unit's texture matrix is reset. The matrix mode goes back to GL_MODELVIEW after the
        // loop.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // All eight entries are cleared, including units past the count passed in.
    m_boundTexture.fill(0);
    m_textureEnabled.fill(false);
    m_texCoordArray.fill(false);
    m_activeUnit = 0;
    m_clientUnit = 0;
    glMatrixMode(GL_MODELVIEW);
    m_matrixMode = GL_MODELVIEW;
}

void GlStateCache::Enable(Cap cap, bool on) {
    // If the blend cap is already on, Enable(Blend, true) returns here with no GL call and no
    // count.
    if (m_caps[cap] == on) return;
    m_caps[cap] = on;
    on ? glEnable(kCapEnums[cap]) : glDisable(kCapEnums[cap]);
    ++m_counters.stateChanges;
}

void GlStateCache::DepthMask(bool on) {
    if (m_depthMask == on) return;
    m_depthMask = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    ++m_counters.stateChanges;
}

void GlStateCache::BlendFunc(GLenum source, GLenum destination) {
    if (m_blendSource == source && m_blendDestination == destination) return;
    m_blendSource = source;
    m_blendDestination = destination;
    glBlendFunc(source, destination);
    ++m_counters.stateChanges;
}

void GlStateCache::CullFace(GLenum face) {
    if (m_cullFace == face) return;
    m_cullFace = face;
    glCullFace(face);
    ++m_counters.stateChanges;
}

void GlStateCache::ColorMaterialMode(GLenum mode) {
    if (m_colorMaterialMode == mode) return;
    m_colorMaterialMode = mode;
    glColorMaterial(GL_FRONT_AND_BACK, mode);
    ++m_counters.stateChanges;
}

void GlStateCache::LightModelAmbient(const std::array<float, 4>& color) {
    if (m_lightModelAmbient == color) return;
    m_lightModelAmbient = color;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color.data());
    ++m_counters.stateChanges;
}

void GlStateCache::ClearColor(const std::array<float, 4>& color) {
    if (m_clearColor == color) return;
    m_clearColor = color;
    glClearColor(color[0], color[1], color[2], color[3]);
    ++m_counters.stateChanges;
}

void GlStateCache::ClearDepth(float depth) {
    if (m_clearDepth == depth) return;
    m_clearDepth = depth;
    glClearDepth(depth);
    ++m_counters.stateChanges;
}

// The copy must match the context's mode, because LoadMatrix relies on it; switching is not
// counted.
void GlStateCache::MatrixMode(GLenum mode) {
    if (m_matrixMode == mode) return;
    m_matrixMode = mode;
    glMatrixMode(mode);
}

// The matrix is loaded and counted on every call, while the mode switch before it stays cached.
void GlStateCache::LoadMatrix(GLenum mode, const float* matrix) {
    MatrixMode(mode);
    glLoadMatrixf(matrix);
    ++m_counters.stateChanges;
}

void GlStateCache::ActiveUnit(int unit) {
    if (m_activeUnit == unit) return;
    m_activeUnit = unit;
    m_driver.ActiveTexture(GL_TEXTURE0 + unit);
}

// The unit is made active only when the binding actually changes. The bind counts toward
// textureBinds, not stateChanges.
void GlStateCache::BindTexture(int unit, GLuint texture) {
    if (m_boundTexture[unit] == texture) return;
    ActiveUnit(unit);
    m_boundTexture[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    ++m_counters.textureBinds;
}

void GlStateCache::TextureEnabled(int unit, bool on) {
    if (m_textureEnabled[unit] == on) return;
    ActiveUnit(unit);
    m_textureEnabled[unit] = on;
    on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    ++m_counters.stateChanges;
}

// The whole combiner is compared first; then only differing fields are sent. Changing rgbMode
// alone from GL_MODULATE to GL_REPLACE sends one glTexEnvi and counts one change.
void GlStateCache::Combine(int unit, const GlCombine& combine) {
    GlCombine& current = m_combine[unit];
    if (current == combine) return;
    ActiveUnit(unit);
    auto send = [this](GLenum name, GLenum& have, GLenum want) {
        if (have == want) return;
        have = want;
        glTexEnvi(GL_TEXTURE_ENV, name, static_cast<GLint>(want));
        ++m_counters.stateChanges;
    };
    send(GL_COMBINE_RGB, current.rgbMode, combine.rgbMode);
    send(GL_SOURCE0_RGB, current.rgbSource0, combine.rgbSource0);
    send(GL_SOURCE1_RGB, current.rgbSource1, combine.rgbSource1);
    send(GL_COMBINE_ALPHA, current.alphaMode, combine.alphaMode);
    send(GL_SOURCE0_ALPHA, current.alphaSource0, combine.alphaSource0);
    send(GL_SOURCE1_ALPHA, current.alphaSource1, combine.alphaSource1);
}

void GlStateCache::ClientArray(Array array, bool on) {
    if (m_arrays[array] == on) return;
    m_arrays[array] = on;
    on ? glEnableClientState(kArrayEnums[array]) : glDisableClientState(kArrayEnums[array]);
    ++m_counters.stateChanges;
}

// This uses the client unit rather than the active unit, because
// glEnableClientState(GL_TEXTURE_COORD_ARRAY) acts on the client active texture.
void GlStateCache::TexCoordArray(int unit, bool on) {
    if (m_texCoordArray[unit] == on) return;
    ClientUnit(unit);
    m_texCoordArray[unit] = on;
    on ? glEnableClientState(GL_TEXTURE_COORD_ARRAY) : glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    ++m_counters.stateChanges;
}

void GlStateCache::ClientUnit(int unit) {
    if (m_clientUnit == unit) return;
    m_clientUnit = unit;
    m_driver.ClientActiveTexture(GL_TEXTURE0 + unit);
}

// Every unit holding the name drops to 0. A new texture that reuses the name is then bound again
// instead of being skipped as already bound.
void GlStateCache::ForgetTexture(GLuint texture) {
    for (GLuint& bound : m_boundTexture)
        if (bound == texture) bound = 0;
}
