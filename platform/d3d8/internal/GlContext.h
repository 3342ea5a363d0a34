// The OpenGL context of a device's window, as the device and the textures made on it share it:
// making it current, the driver's entry points and limits, the state cache with the frame counters
// it counts into, and the textures that live in it.
#pragma once

#include <SDL_opengl.h>

#include <unordered_set>
#include <utility>

#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/internal/GlDriver.h"
#include "platform/d3d8/internal/GlStateCache.h"
#include "platform/win32/base/Win32Handles.h"

class D3D8Texture;

class GlContext {
public:
    explicit GlContext(HWND window) : m_window(window), m_cache(m_driver, m_counters) {}
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    HWND Window() const { return m_window; }
    // False when the window's context cannot be made current.
    bool MakeCurrent() const;
    // Needs the context current. False when an entry point the device cannot do without is missing.
    bool LoadDriver() { return m_driver.Load(); }

    const GlDriver& Driver() const { return m_driver; }
    GlStateCache& Cache() { return m_cache; }
    D3D8FrameCounters& Counters() { return m_counters; }
    const D3D8FrameCounters& Counters() const { return m_counters; }
    const D3D8FrameCounters& LastCounters() const { return m_lastCounters; }
    // The frame was presented: its counters become the last frame's and a new frame starts at zero.
    void EndFrame();

    // A texture was bound on unit 0 behind the stages' back (to fill or read one of its levels), or
    // a texture went away: the stages must bind theirs again at the next draw.
    void TouchStageBindings() { m_stageBindingsTouched = true; }
    bool TakeStageBindingsTouched() { return std::exchange(m_stageBindingsTouched, false); }

    void TextureCreated(D3D8Texture* texture) { m_textures.insert(texture); }
    void TextureDestroyed(D3D8Texture* texture, GLuint name);
    // The textures still alive, handed over and forgotten: the context is going away.
    std::unordered_set<D3D8Texture*> TakeTextures() { return std::exchange(m_textures, {}); }

private:
    HWND m_window;
    GlDriver m_driver;
    D3D8FrameCounters m_counters;
    D3D8FrameCounters m_lastCounters;
    GlStateCache m_cache;
    bool m_stageBindingsTouched = false;
    std::unordered_set<D3D8Texture*> m_textures;
};
