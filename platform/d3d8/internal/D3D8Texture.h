// A managed-pool texture: one OpenGL texture object, levels filled through LockRect/UnlockRect.
#pragma once

#include <SDL_opengl.h>

#include <vector>

#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/internal/GlStateCache.h"

class GlContext;

class D3D8Texture final : public IDirect3DTexture8 {
public:
    // Levels 0 asks for the whole chain down to 1 x 1. Needs the context current.
    static HRESULT Create(GlContext& context, UINT width, UINT height, UINT levels, D3DFORMAT format,
                          D3D8Texture** texture);
    static bool FormatSupported(D3DFORMAT format, bool s3tc);

    ULONG AddRef() override;
    ULONG Release() override;
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    GLuint Name() const { return m_name; }
    // The texture is bound on the active unit.
    void ApplySampler(const GlSampler& sampler);
    // The device and its context are going away: the OpenGL object goes with them, the texture
    // stays an empty shell.
    void Orphan();

private:
    struct Level {
        UINT width = 0, height = 0;
        bool uploaded = false;
        bool locked = false;
        std::vector<BYTE> staging;
    };

    D3D8Texture(GlContext& context, D3DFORMAT format) : m_context(&context), m_format(format) {}
    ~D3D8Texture() override = default;

    bool Compressed() const;
    UINT Pitch(const Level& level) const;
    std::size_t LevelBytes(const Level& level) const;
    void BindForTransfer();

    GlContext* m_context;  // null once the device is gone
    ULONG m_references = 1;
    D3DFORMAT m_format;
    GLuint m_name = 0;
    std::vector<Level> m_levels;
    GlSampler m_sampler;
    GLint m_maxLevel = 1000;  // OpenGL's initial GL_TEXTURE_MAX_LEVEL
};
