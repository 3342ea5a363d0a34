// The ground every picture stands on: an OpenGL 2.1 compatibility context without a display,
// cleared and drawn into, then read back.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/sdl/SdlSession.h"

namespace {

// Each test gets a fresh 32x32 window with a GL context from CreateGlWindow, and TearDown destroys
// it again.
class OffscreenGl : public ::testing::Test {
protected:
    void SetUp() override {
        const char* error = nullptr;
        // The error text may stay null, and then an empty message is printed.
        ASSERT_TRUE(Platform::CreateGlWindow(m_window, "test", 32, 32, 0, &error)) << (error ? error : "");
        // The viewport covers all 32x32 pixels, so the quad from -1 to 1 fills the whole buffer.
        glViewport(0, 0, 32, 32);
    }
    void TearDown() override { Platform::DestroyGlWindow(m_window); }

    std::array<std::uint8_t, 4> ReadPixel(int x, int y) {
        std::array<std::uint8_t, 4> rgba{};
        // Drawing goes to the back buffer and nothing is swapped, so the pixel is read from there.
        // Rows count from the bottom.
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    Platform::GlWindow m_window;
};

TEST_F(OffscreenGl, ContextIsCompatibilityTwoOneOrLater) {
    GLint major = 0;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // GL_VERSION begins with the major number, so "4.6 ..." gives 4.
    major = version[0] - '0';
    EXPECT_GE(major, 2) << version;
    // Fixed-function state must be there: a compatibility context accepts the matrix stack.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OffscreenGl, ClearReadsBack) {
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const auto px = ReadPixel(5, 7);
    EXPECT_EQ(px[0], 255);
    // 0.5 × 255 = 127.5, which the driver may store as 127 or 128, so the check allows 1 either
    // way.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
}

TEST_F(OffscreenGl, TexturedQuadFromBgraTexelsReadsBack) {
    // 2x2 texture, bytes B,G,R,A as the engine's 32-bit textures hold them.
    const std::uint8_t texels[16] = {
        0, 0,   255, 255, 255, 0,   0,   255,  // red, blue
        0, 255, 0,   255, 255, 255, 255, 255,  // green, white
    };
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Nearest filtering makes each quarter of the quad exactly one texel, with no blending at the
    // centre.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL_BGRA reads the bytes in B,G,R,A order, the same order as the array.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
    // GL_REPLACE makes each fragment the texel itself, without the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    // Texture row 0 (red, blue) sits at the bottom of the quad, where glReadPixels has y = 4. The
    // green and white row sits at the top, at y = 28.
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct Case {
        int x, y;
        std::uint8_t r, g, b;
    };
    const Case cases[] = {{4, 4, 255, 0, 0}, {28, 4, 0, 0, 255}, {4, 28, 0, 255, 0}, {28, 28, 255, 255, 255}};
    for (const Case& c : cases) {
        const auto px = ReadPixel(c.x, c.y);
        EXPECT_EQ(px[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(px[1], c.g) << c.x << "," << c.y;
        EXPECT_EQ(px[2], c.b) << c.x << "," << c.y;
    }
    glDeleteTextures(1, &tex);
}

}  // namespace
