// The device's back buffer: an offscreen framebuffer of exactly the size asked for (colour without
// alpha, optional 16-bit depth), which Present scales into the window. Its row 0 is the top row.
// Presenting copies it and never clears or discards it: the last presented frame stays readable
// until the device clears or draws again (screen captures rely on that).
#pragma once

#include <SDL_opengl.h>

#include <cstdint>
#include <vector>

class GlDriver;

class GlBackBuffer {
public:
    // (Re)creates the storage and leaves the framebuffer bound for drawing. False when the driver
    // cannot make it.
    bool Create(const GlDriver& gl, unsigned width, unsigned height, bool depth);
    void Destroy(const GlDriver& gl);

    // Copies the back buffer, scaled, into the part of the window's framebuffer at x, y (from the
    // top-left corner) of the given size, and binds the back buffer again.
    void BlitToWindow(const GlDriver& gl, int x, int y, int width, int height, int drawableHeight) const;
    // Copies the back buffer's top-left pixel alone to the window's pixel at x, y (from the top-left
    // corner), as BlitToWindow would put it there, and binds the back buffer again: the least drawing
    // into the window that has the GL driver take the window's size, which it does at the first
    // drawing after a swap.
    void BlitFirstPixelToWindow(const GlDriver& gl, int x, int y, int drawableHeight) const;
    // Top row first, 0xAARRGGBB per pixel.
    void Read(std::vector<std::uint32_t>& pixels) const;

    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    bool HasDepth() const { return m_depthBuffer != 0; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_depthBuffer = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
};
