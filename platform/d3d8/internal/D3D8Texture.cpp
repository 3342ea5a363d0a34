/*
 * Makes Direct3D 8 textures as OpenGL texture objects, in 32-bit BGRA and, when the driver offers
 * S3TC, DXT1 to DXT5. Create only records the mip chain's sizes; a level gets storage when
 * UnlockRect uploads the whole staging copy that LockRect handed out, after LockRect read back any
 * earlier upload. Lock and unlock pair per level, and both transfers make the owning context
 * current and bind on unit 0. Orphan cuts the texture from its context, after which locking fails
 * and Release leaves the context alone.
 */
#include "platform/d3d8/internal/D3D8Texture.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/internal/GlContext.h"

namespace {

GLenum CompressedFormat(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_DXT1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        // Premultiplied or not, the blocks decode the same way; the difference is only a hint.
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        default:
            return 0;
    }
}

// Count of 4x4 blocks along a side, rounded up and at least 1: sizes 1 to 4 give 1, 5 gives 2.
UINT Blocks(UINT size) { return std::max(1u, (size + 3) / 4); }

}  // namespace

bool D3D8Texture::FormatSupported(D3DFORMAT format, bool s3tc) {
    if (format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8) return true;
    return s3tc && CompressedFormat(format) != 0;
}

HRESULT D3D8Texture::Create(GlContext& context, UINT width, UINT height, UINT levels, D3DFORMAT format,
                            D3D8Texture** texture) {
    const UINT maxSize = static_cast<UINT>(context.Driver().maxTextureSize);
    if (width == 0 || height == 0 || width > maxSize || height > maxSize) return D3DERR_INVALIDCALL;
    if (!FormatSupported(format, context.Driver().s3tc)) return D3DERR_INVALIDCALL;
    UINT chain = 1;
    // Counts halvings until both sides reach 1: 256x64 runs 256, 128, and so on down to 1 for 9
    // levels, the smaller side staying at 1 once there.
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++chain;
    // Zero asks for the full chain; more levels than the chain holds are cut to it.
    const UINT count = levels == 0 ? chain : std::min(levels, chain);

    auto* created = new D3D8Texture(context, format);
    created->m_levels.resize(count);
    for (UINT i = 0, w = width, h = height; i < count; ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
        created->m_levels[i].width = w;
        created->m_levels[i].height = h;
    }
    // Only a name is made here; no level has storage until its first unlock.
    glGenTextures(1, &created->m_name);
    context.TextureCreated(created);
    *texture = created;
    return D3D_OK;
}

ULONG D3D8Texture::AddRef() { return ++m_references; }

ULONG D3D8Texture::Release() {
    const ULONG left = --m_references;
    if (left == 0) {
        // The GL name is deleted only if the context can be made current; the context is told
        // either way and given the name.
        if (m_context && m_name && m_context->MakeCurrent()) glDeleteTextures(1, &m_name);
        if (m_context) m_context->TextureDestroyed(this, m_name);
        delete this;
    }
    return left;
}

void D3D8Texture::Orphan() {
    if (m_name) glDeleteTextures(1, &m_name);
    m_name = 0;
    m_context = nullptr;
    // Staging buffers are freed too; with m_context null, LockRect and UnlockRect refuse and
    // Release skips the context.
    for (Level& level : m_levels) level.staging = {};
}

bool D3D8Texture::Compressed() const { return CompressedFormat(m_format) != 0; }

UINT D3D8Texture::Pitch(const Level& level) const {
    if (!Compressed()) return level.width * 4;
    // DXT1 blocks take 8 bytes, DXT2 to DXT5 blocks 16: a DXT5 level 10 wide has 3 blocks and a
    // pitch of 48.
    return Blocks(level.width) * (m_format == D3DFMT_DXT1 ? 8 : 16);
}

std::size_t D3D8Texture::LevelBytes(const Level& level) const {
    // Compressed levels count block rows: a 10x10 DXT5 level needs 3 rows of 48, 144 bytes.
    const std::size_t rows = Compressed() ? Blocks(level.height) : level.height;
    return rows * Pitch(level);
}

void D3D8Texture::BindForTransfer() {
    m_context->Cache().BindTexture(0, m_name);
    m_context->Cache().ActiveUnit(0);
    // Binding goes through the cache so its record matches; the context is then told the stage
    // bindings were disturbed.
    m_context->TouchStageBindings();
}

HRESULT D3D8Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD /*Flags*/) {
    if (!m_context || !pLockedRect || Level >= m_levels.size()) return D3DERR_INVALIDCALL;
    auto& level = m_levels[Level];
    if (level.locked) return D3DERR_INVALIDCALL;
    const UINT blockSize = Compressed() ? 4 : 1;
    std::size_t offset = 0;
    if (pRect) {
        const RECT& r = *pRect;
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
            static_cast<UINT>(r.right) > level.width || static_cast<UINT>(r.bottom) > level.height)
            return D3DERR_INVALIDCALL;
        // A compressed rect must start on a block corner, since pBits can only point at a block's
        // first byte.
        if (r.left % blockSize || r.top % blockSize) return D3DERR_INVALIDCALL;
        const UINT bytesPerUnit = Compressed() ? (m_format == D3DFMT_DXT1 ? 8 : 16) : 4;
        // Example: a DXT1 level 16 wide with a rect from (8, 4) has pitch 32 and offset 1*32 + 2*8
        // = 48 bytes.
        offset = static_cast<std::size_t>(r.top / blockSize) * Pitch(level) +
                 static_cast<std::size_t>(r.left / blockSize) * bytesPerUnit;
    }
    // The whole level is staged whatever the rect, zeroed so a never-uploaded level reads as
    // zeros.
    level.staging.assign(LevelBytes(level), 0);
    // A lock hands out the level as it stands: what was uploaded before is read back.
    if (level.uploaded) {
        // Failing here returns before locked is set, so the level stays unlocked.
        if (!m_context->MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
        BindForTransfer();
        if (Compressed())
            m_context->Driver().GetCompressedTexImage(GL_TEXTURE_2D, static_cast<GLint>(Level), level.staging.data());
        else
            glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(Level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                          level.staging.data());
    }
    level.locked = true;
    pLockedRect->Pitch = static_cast<INT>(Pitch(level));
    pLockedRect->pBits = level.staging.data() + offset;
    return D3D_OK;
}

HRESULT D3D8Texture::UnlockRect(UINT Level) {
    if (!m_context || Level >= m_levels.size() || !m_levels[Level].locked) return D3DERR_INVALIDCALL;
    auto& level = m_levels[Level];
    // Unlocked before anything can fail, so an error below still ends the lock.
    level.locked = false;
    if (!m_context->MakeCurrent()) return D3DERR_DRIVERINTERNALERROR;
    BindForTransfer();
    while (glGetError() != GL_NO_ERROR) {
    }  // only the upload's own error may decide the result
    const auto glLevel = static_cast<GLint>(Level);
    const auto width = static_cast<GLsizei>(level.width);
    const auto height = static_cast<GLsizei>(level.height);
    if (Compressed()) {
        // The whole staged level is uploaded, not just the locked rect, which is why LockRect
        // reads the old contents back first.
        m_context->Driver().CompressedTexImage2D(GL_TEXTURE_2D, glLevel, CompressedFormat(m_format), width, height, 0,
                                                 static_cast<GLsizei>(level.staging.size()), level.staging.data());
    } else {
        // X8R8G8B8 keeps no alpha: sampling it reads alpha as one, as Direct3D does.
        const GLint internal = m_format == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, glLevel, internal, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     level.staging.data());
    }
    // Staging is freed before the error check, so a failed upload keeps neither the data nor the
    // uploaded mark.
    level.staging = {};
    if (glGetError() != GL_NO_ERROR) return D3DERR_OUTOFVIDEOMEMORY;
    level.uploaded = true;
    ++m_context->Counters().textureUploads;

    // Levels 0 .. n-1 uploaded make the texture complete with n levels; Direct3D leaves the rest
    // of the chain unused, OpenGL would call the texture incomplete and sample nothing.
    GLint uploaded = 0;
    while (uploaded < static_cast<GLint>(m_levels.size()) && m_levels[uploaded].uploaded) ++uploaded;
    // Example: four levels with 0, 1 and 3 uploaded give a run of 2 and a max level of 1; with
    // level 0 missing it is 0.
    const GLint maxLevel = std::max(0, uploaded - 1);
    if (maxLevel != m_maxLevel) {
        m_maxLevel = maxLevel;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
        m_context->Cache().CountChange();
    }
    return D3D_OK;
}

void D3D8Texture::ApplySampler(const GlSampler& sampler) {
    // The texture must be bound on the active unit, since glTexParameter acts on that binding.
    // Each parameter is sent only when it differs from this texture's own record.
    if (m_sampler == sampler) return;
    GlStateCache& cache = m_context->Cache();
    auto send = [&cache](GLenum name, GLint& have, GLint want) {
        if (have == want) return;
        have = want;
        glTexParameteri(GL_TEXTURE_2D, name, want);
        cache.CountChange();
    };
    send(GL_TEXTURE_MIN_FILTER, m_sampler.minFilter, sampler.minFilter);
    send(GL_TEXTURE_MAG_FILTER, m_sampler.magFilter, sampler.magFilter);
    send(GL_TEXTURE_WRAP_S, m_sampler.wrapS, sampler.wrapS);
    send(GL_TEXTURE_WRAP_T, m_sampler.wrapT, sampler.wrapT);
    if (m_sampler.anisotropy != sampler.anisotropy) {
        // Recorded even when the extension is absent, so the same request is not tried again.
        m_sampler.anisotropy = sampler.anisotropy;
        if (m_context->Driver().anisotropy) {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, sampler.anisotropy);
            cache.CountChange();
        }
    }
}
