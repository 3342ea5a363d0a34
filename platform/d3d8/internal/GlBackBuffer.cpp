/*
 * Creates, tears down, presents and reads back an offscreen framebuffer with one colour
 * renderbuffer and an optional depth renderbuffer. Create first drops any earlier objects through
 * Destroy, so calling it again resizes the buffer, and it leaves the framebuffer bound for
 * drawing. Both blit methods make it the read source and the window's framebuffer 0 the draw
 * target, then bind it to GL_FRAMEBUFFER again so later drawing lands in it. Read reads from the
 * framebuffer bound for reading, which Create and the blits leave as this one.
 */
#include "platform/d3d8/internal/GlBackBuffer.h"

#include "platform/d3d8/internal/GlDriver.h"

// Destroy runs first, so a second Create deletes the old framebuffer and renderbuffers before
// making new ones.
bool GlBackBuffer::Create(const GlDriver& gl, unsigned width, unsigned height, bool depth) {
    Destroy(gl);
    gl.GenFramebuffers(1, &m_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // No alpha bits: the back buffer is X8R8G8B8, so blending reads destination alpha as one.
    gl.GenRenderbuffers(1, &m_colorBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    if (depth) {
        gl.GenRenderbuffers(1, &m_depthBuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height));
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    }
    // The attachments stay on the framebuffer; only the renderbuffer binding goes back to none.
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    // The sizes are stored before the completeness check, so a failed Create goes through Destroy
    // and leaves Width and Height at 0.
    m_width = width;
    m_height = height;
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Destroy(gl);
        return false;
    }
    // The viewport belongs to the context, not the framebuffer, so each Create sets it to cover
    // the new buffer.
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return true;
}

void GlBackBuffer::Destroy(const GlDriver& gl) {
    if (m_framebuffer) {
        // The window's framebuffer is left bound once this one is gone.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.DeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_colorBuffer) gl.DeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer) gl.DeleteRenderbuffers(1, &m_depthBuffer);
    // Names reset to 0 let Destroy run twice safely and make HasDepth read false.
    m_framebuffer = m_colorBuffer = m_depthBuffer = 0;
    m_width = m_height = 0;
}

void GlBackBuffer::BlitToWindow(const GlDriver& gl, int x, int y, int width, int height, int drawableHeight) const {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // An exact-size copy uses nearest filtering so pixels come out unchanged; any scaling uses
    // linear filtering.
    const bool sameSize = width == static_cast<int>(m_width) && height == static_cast<int>(m_height);
    // The back buffer holds the top row first; the window's rows run bottom-up.
    const int top = drawableHeight - y;
    // With drawableHeight 600, y 50 and height 500, top is 550: source row 0 lands at GL row 550,
    // which is window row 50 from the top. Destination Y0 above Y1 flips the image.
    gl.BlitFramebuffer(0, 0, static_cast<GLint>(m_width), static_cast<GLint>(m_height), x, top, x + width, top - height,
                       GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void GlBackBuffer::BlitFirstPixelToWindow(const GlDriver& gl, int x, int y, int drawableHeight) const {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const int top = drawableHeight - y;
    // This is the same mapping as BlitToWindow for one pixel: with drawableHeight 600 and y 50, it
    // covers GL rows 550 down to 549.
    gl.BlitFramebuffer(0, 0, 1, 1, x, top, x + 1, top - 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void GlBackBuffer::Read(std::vector<std::uint32_t>& pixels) const {
    // A 0 x 0 buffer gives an empty vector and makes no GL call.
    pixels.resize(static_cast<std::size_t>(m_width) * m_height);
    if (pixels.empty()) return;
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Four-byte pixels keep every row 4-aligned, so rows are packed with no padding. glReadPixels
    // returns row 0 first, which is this buffer's top row.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV puts alpha in the high byte and blue in the low
    // byte of each uint32. The colour buffer has no alpha bits, so alpha reads as 0xFF.
    glReadPixels(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
}
