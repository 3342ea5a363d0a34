// Frames through the device: clearing, Direct3D's matrices and pixel coverage, depth, culling,
// index formats, back-buffer size and reset, the per-frame counters and refused calls.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/d3d8/D3D8TestDevice.h"

namespace D3D8Test {
namespace {

class D3D8Device : public Device {};

// Direct3D's left-handed perspective: x and y scaled by the field of view, depth 0 at the near
// plane and 1 at the far plane, w = view z.
D3DMATRIX PerspectiveLH(float fovY, float aspect, float zn, float zf) {
    D3DMATRIX m{};
    const float yScale = 1.0f / std::tan(fovY / 2);
    m._11 = yScale / aspect;
    m._22 = yScale;
    m._33 = zf / (zf - zn);
    m._34 = 1.0f;
    m._43 = -zn * zf / (zf - zn);
    return m;
}

D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m = IdentityMatrix();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

TEST_F(D3D8Device, ClearFillsTheTargetWithItsColour) {
    Open(16, 8);
    for (D3DCOLOR color : {0xFF000000u, 0xFFFF8000u, 0x00123456u, 0x80FFFFFFu}) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0), D3D_OK);
        // The back buffer has no alpha channel: it reads back opaque whatever was asked.
        const D3DCOLOR expected = color | 0xFF000000u;
        EXPECT_EQ(ColorText(Pixel(0, 0)), ColorText(expected));
        EXPECT_EQ(ColorText(Pixel(15, 7)), ColorText(expected));
    }
}

TEST_F(D3D8Device, ClearWithRectanglesTouchesOnlyThem) {
    Open(16, 8);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const RECT rects[2] = {{1, 1, 3, 2}, {10, 6, 20, 20}};  // the second one reaches past the edge
    ASSERT_EQ(m_device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    struct Case {
        int x, y;
        bool cleared;
    } cases[] = {{1, 1, true},  {2, 1, true},  {3, 1, false}, {1, 2, false}, {0, 1, false},
                 {10, 6, true}, {15, 7, true}, {9, 6, false}, {10, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorText(Pixel(c.x, c.y)), ColorText(c.cleared ? 0xFFFFFFFF : 0xFF000000)) << c.x << "," << c.y;
}

TEST_F(D3D8Device, QuadsFillThePixelsWhoseCentresTheyCover) {
    Open(16, 8);
    FlatStates();
    struct Case {
        float left, top, right, bottom;
    } cases[] = {{5, 0, 6, 8},
                 {0, 3, 16, 4},
                 {15, 7, 16, 8},
                 {0, 0, 1, 1},
                 // Pixel centres lie on integer coordinates: these cover only the centres 5 and 3.
                 {4.6f, 0, 5.4f, 8},
                 {0, 2.6f, 16, 3.4f}};
    for (const Case& c : cases) {
        Begin();
        DrawQuad(c.left, c.top, c.right, c.bottom, 0xFFFFFFFF);
        End();
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 8; ++y) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                EXPECT_EQ(ColorText(Pixel(x, y)), ColorText(inside ? 0xFFFFFFFF : 0xFF000000))
                    << "quad " << c.left << "," << c.top << " pixel " << x << "," << y;
            }
    }
}

// A 2 x 2 quad at world z seen from z = -5 through a 90-degree perspective on a 64 x 64 target:
// it spans 0.2 of the half-width around the centre, pixels 26 to 38.
class D3D8DevicePerspective : public D3D8Device {
protected:
    void SetUp() override {
        Open(64, 64);
        const D3DMATRIX projection = PerspectiveLH(1.5707964f, 1.0f, 1.0f, 100.0f);
        const D3DMATRIX view = Translation(0, 0, 5);
        ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        ASSERT_EQ(m_device->SetTransform(D3DTS_VIEW, &view), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    }
    // Clockwise on screen (Direct3D's front) unless reversed.
    void DrawSquare(float x, float z, D3DCOLOR color, bool reversed = false) {
        const D3DMATRIX world = Translation(x, 0, z);
        ASSERT_EQ(m_device->SetTransform(D3DTS_WORLD, &world), D3D_OK);
        const ColorVertex v[4] = {{-1, 1, 0, 0, 0, -1, color, 0, 0},
                                  {1, 1, 0, 0, 0, -1, color, 1, 0},
                                  {1, -1, 0, 0, 0, -1, color, 1, 1},
                                  {-1, -1, 0, 0, 0, -1, color, 0, 1}};
        const WORD forward[6] = {0, 1, 2, 0, 2, 3};
        const WORD backward[6] = {0, 2, 1, 0, 3, 2};
        ASSERT_EQ(m_device->SetVertexShader(kColorFvf), D3D_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, reversed ? backward : forward,
                                                   D3DFMT_INDEX16, v, sizeof v[0]),
                  D3D_OK);
    }
};

TEST_F(D3D8DevicePerspective, TriangleListLandsOnTheProjectedPixels) {
    struct Case {
        float worldX;
        int firstInside, lastInside;
    } cases[] = {{0, 26, 38}, {1, 32, 44}, {-2, 13, 25}};  // 1 unit = 6.4 pixels at this depth
    for (const Case& c : cases) {
        Begin();
        DrawSquare(c.worldX, 0, 0xFFFF0000);
        End();
        EXPECT_EQ(ColorText(Pixel(c.firstInside, 32)), ColorText(0xFFFF0000)) << c.worldX;
        EXPECT_EQ(ColorText(Pixel(c.lastInside, 32)), ColorText(0xFFFF0000)) << c.worldX;
        EXPECT_EQ(ColorText(Pixel(c.firstInside - 1, 32)), ColorText(0xFF000000)) << c.worldX;
        EXPECT_EQ(ColorText(Pixel(c.lastInside + 1, 32)), ColorText(0xFF000000)) << c.worldX;
        // y runs down on screen: the square's top edge (world y = 1) is at row 26.
        EXPECT_EQ(ColorText(Pixel(c.firstInside, 26)), ColorText(0xFFFF0000)) << c.worldX;
        EXPECT_EQ(ColorText(Pixel(c.firstInside, 25)), ColorText(0xFF000000)) << c.worldX;
    }
}

TEST_F(D3D8DevicePerspective, DepthTestKeepsTheNearerSurfaceWhateverTheOrder) {
    struct Case {
        bool zEnable;
        bool nearFirst;
        D3DCOLOR expected;
    } cases[] = {
        {true, true, 0xFF00FF00}, {true, false, 0xFF00FF00}, {false, true, 0xFFFF0000}, {false, false, 0xFF00FF00}};
    for (const Case& c : cases) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, c.zEnable ? D3DZB_TRUE : D3DZB_FALSE), D3D_OK);
        Begin();
        if (c.nearFirst) {
            DrawSquare(0, -1, 0xFF00FF00);  // near: green
            DrawSquare(0, 1, 0xFFFF0000);   // far: red
        } else {
            DrawSquare(0, 1, 0xFFFF0000);
            DrawSquare(0, -1, 0xFF00FF00);
        }
        End();
        EXPECT_EQ(ColorText(Pixel(32, 32)), ColorText(c.expected)) << c.zEnable << c.nearFirst;
    }
}

TEST_F(D3D8DevicePerspective, DepthClearIgnoresTheWriteMask) {
    Begin();
    DrawSquare(0, -1, 0xFF00FF00);
    End();
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), D3D_OK);
    Begin();  // clears depth with writes off: the far square must pass again
    DrawSquare(0, 1, 0xFFFF0000);
    End();
    EXPECT_EQ(ColorText(Pixel(32, 32)), ColorText(0xFFFF0000));
}

TEST_F(D3D8DevicePerspective, CullModesRemoveTheirWinding) {
    struct Case {
        D3DCULL cull;
        bool reversed;
        bool drawn;
    } cases[] = {{D3DCULL_NONE, false, true}, {D3DCULL_NONE, true, true}, {D3DCULL_CCW, false, true},
                 {D3DCULL_CCW, true, false},  {D3DCULL_CW, false, false}, {D3DCULL_CW, true, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        Begin();
        DrawSquare(0, 0, 0xFFFFFFFF, c.reversed);
        End();
        EXPECT_EQ(ColorText(Pixel(32, 32)), ColorText(c.drawn ? 0xFFFFFFFF : 0xFF000000))
            << "cull " << c.cull << " reversed " << c.reversed;
    }
}

TEST_F(D3D8Device, ListsAndStripsWithBothIndexSizesDrawTheSameQuad) {
    Open(16, 16);
    FlatStates();
    const ColorVertex v[6] = {{0, 0, 0, 0, 0, -1, 0, 0, 0},  // padding vertices before the quad
                              {0, 0, 0, 0, 0, -1, 0, 0, 0},
                              {4, 2, 0.5f, 0, 0, -1, 0xFF00FF00, 0, 0},
                              {12, 2, 0.5f, 0, 0, -1, 0xFF00FF00, 1, 0},
                              {4, 10, 0.5f, 0, 0, -1, 0xFF00FF00, 0, 1},
                              {12, 10, 0.5f, 0, 0, -1, 0xFF00FF00, 1, 1}};
    const WORD list16[6] = {2, 3, 5, 2, 5, 4};
    const DWORD list32[6] = {2, 3, 5, 2, 5, 4};
    const WORD strip16[4] = {2, 3, 4, 5};
    const DWORD strip32[4] = {2, 3, 4, 5};
    struct Case {
        D3DPRIMITIVETYPE type;
        D3DFORMAT format;
        const void* indices;
    } cases[] = {{D3DPT_TRIANGLELIST, D3DFMT_INDEX16, list16},
                 {D3DPT_TRIANGLELIST, D3DFMT_INDEX32, list32},
                 {D3DPT_TRIANGLESTRIP, D3DFMT_INDEX16, strip16},
                 {D3DPT_TRIANGLESTRIP, D3DFMT_INDEX32, strip32}};
    ASSERT_EQ(m_device->SetVertexShader(kColorFvf), D3D_OK);
    for (const Case& c : cases) {
        Begin();
        ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(c.type, 2, 4, 2, c.indices, c.format, v, sizeof v[0]), D3D_OK);
        End();
        const auto text = std::to_string(c.type) + "/" + std::to_string(c.format);
        EXPECT_EQ(ColorText(Pixel(4, 2)), ColorText(0xFF00FF00)) << text;
        EXPECT_EQ(ColorText(Pixel(11, 9)), ColorText(0xFF00FF00)) << text;
        EXPECT_EQ(ColorText(Pixel(12, 9)), ColorText(0xFF000000)) << text;
        EXPECT_EQ(ColorText(Pixel(11, 10)), ColorText(0xFF000000)) << text;
    }
}

TEST_F(D3D8Device, BackBufferKeepsTheSizeAskedForAndResetChangesIt) {
    Open(32, 16, 8, 4);
    EXPECT_EQ(m_parameters.BackBufferWidth, 8u);
    FlatStates();
    Begin(0xFF0000FF);
    DrawQuad(7, 3, 8, 4, 0xFFFFFFFF);
    End();
    EXPECT_EQ(ColorText(Pixel(7, 3)), ColorText(0xFFFFFFFF));
    EXPECT_EQ(m_width, 8u);
    EXPECT_EQ(m_height, 4u);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // A size of 0 takes the window's client area and is written back.
    m_parameters.BackBufferWidth = 0;
    m_parameters.BackBufferHeight = 0;
    ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    EXPECT_EQ(m_parameters.BackBufferWidth, 32u);
    EXPECT_EQ(m_parameters.BackBufferHeight, 16u);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    EXPECT_EQ(ColorText(Pixel(31, 15)), ColorText(0xFF102030));
    EXPECT_EQ(m_width, 32u);
    EXPECT_EQ(m_height, 16u);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
}

// What Present put into the window's own framebuffer, top row first. The offscreen driver keeps
// the window's pixels after the swap.
std::vector<D3DCOLOR> WindowPixels(int width, int height) {
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    GLint deviceFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &deviceFramebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    std::vector<D3DCOLOR> rows(static_cast<std::size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(deviceFramebuffer));
    std::vector<D3DCOLOR> topDown;
    for (int y = height - 1; y >= 0; --y)
        topDown.insert(topDown.end(), rows.begin() + y * width, rows.begin() + (y + 1) * width);
    return topDown;
}

TEST_F(D3D8Device, PresentShowsTheBackBufferUprightAndScaledToTheWindow) {
    Open(4, 2);
    FlatStates();
    Begin(0xFF0000FF);
    DrawQuad(0, 0, 1, 1, 0xFFFF0000);  // top-left pixel red
    End();
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<D3DCOLOR> same = WindowPixels(4, 2);
    EXPECT_EQ(ColorText(same[0]), ColorText(0xFFFF0000));
    EXPECT_EQ(ColorText(same[1]), ColorText(0xFF0000FF));
    EXPECT_EQ(ColorText(same[4]), ColorText(0xFF0000FF));

    // A back buffer of half the window's size fills the whole window.
    m_parameters.BackBufferWidth = 2;
    m_parameters.BackBufferHeight = 1;
    ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    for (D3DCOLOR pixel : WindowPixels(4, 2)) EXPECT_EQ(ColorText(pixel), ColorText(0xFF00FF00));
}

// A window shown at another size than the client area the program sees (an emulated display mode)
// shows the picture scaled with its aspect kept and black bars beside it, wherever the bars fall.
TEST_F(D3D8Device, PresentKeepsTheClientAreasAspectBetweenBlackBars) {
    Open(8, 4);
    struct Case {
        int clientWidth, clientHeight;
        const char* rows[4];  // 'r' the picture, '.' a bar
    };
    const Case cases[] = {
        {4, 4, {"..rrrr..", "..rrrr..", "..rrrr..", "..rrrr.."}},   // bars left and right
        {8, 2, {"........", "rrrrrrrr", "rrrrrrrr", "........"}},   // above and below
        {16, 8, {"rrrrrrrr", "rrrrrrrr", "rrrrrrrr", "rrrrrrrr"}},  // the same aspect fills the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        // The whole window green first, so that a bar left alone would show.
        m_window.gl.clientWidth = m_window.gl.clientHeight = 0;
        m_parameters.BackBufferWidth = m_parameters.BackBufferHeight = 0;
        ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

        m_window.gl.clientWidth = c.clientWidth;
        m_window.gl.clientHeight = c.clientHeight;
        m_parameters.BackBufferWidth = m_parameters.BackBufferHeight = 0;
        ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
        // A back buffer of the window's size is the client area's.
        EXPECT_EQ(m_parameters.BackBufferWidth, static_cast<UINT>(c.clientWidth));
        EXPECT_EQ(m_parameters.BackBufferHeight, static_cast<UINT>(c.clientHeight));
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const std::vector<D3DCOLOR> shown = WindowPixels(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(ColorText(shown[y * 8 + x]), ColorText(c.rows[y][x] == 'r' ? 0xFFFF0000 : 0xFF000000))
                    << x << "," << y;
    }
}

// Screen captures read the back buffer in the next frame's update, before it is drawn: what was
// presented must still be there, whatever the swap effect asked for, at the back buffer's own size.
TEST_F(D3D8Device, PresentedFrameStaysInTheBackBufferUntilTheNextClear) {
    Open(8, 4, 4, 2);
    for (D3DSWAPEFFECT effect :
         {D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_COPY, D3DSWAPEFFECT_COPY_VSYNC}) {
        m_parameters.SwapEffect = effect;
        ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
        FlatStates();
        Begin(0xFF0000FF);
        DrawQuad(0, 0, 4, 1, 0xFFFF0000);  // top row red, bottom row blue
        End();
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // A second present of the same frame changes nothing either.
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        std::vector<D3DCOLOR> pixels;
        UINT width = 0, height = 0;
        ASSERT_EQ(Diagnostics().ReadBackBuffer(pixels, width, height), D3D_OK);
        ASSERT_EQ(width, 4u);
        ASSERT_EQ(height, 2u);
        ASSERT_EQ(pixels.size(), 8u);
        for (UINT x = 0; x < 4; ++x) {
            EXPECT_EQ(ColorText(pixels[x]), ColorText(0xFFFF0000)) << effect << " " << x;
            EXPECT_EQ(ColorText(pixels[4 + x]), ColorText(0xFF0000FF)) << effect << " " << x;
        }
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
        EXPECT_EQ(ColorText(Pixel(0, 0)), ColorText(0xFF00FF00)) << effect;
    }
}

TEST_F(D3D8Device, ResetReturnsStatesToTheirDefaults) {
    Open(8, 8);
    FlatStates();
    ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    // Default: lighting on with no lights and zero ambient, so an unlit vertex colour turns black;
    // identity projection: the quad (in clip units) covers the whole target.
    Begin(0xFF0000FF);
    DrawQuad(-1, 1, 1, -1, 0xFFFFFFFF);
    End();
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFF000000));
}

TEST_F(D3D8Device, RepeatedDrawsSendNoStateAgainAndPresentEndsTheFrame) {
    Open(8, 8);
    FlatStates();
    Begin();
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    const D3D8FrameCounters first = Diagnostics().CurrentFrameCounters();
    DrawQuad(4, 4, 8, 8, 0xFFFFFFFF);
    const D3D8FrameCounters second = Diagnostics().CurrentFrameCounters();
    End();
    EXPECT_EQ(second.drawCalls, first.drawCalls + 1);
    EXPECT_EQ(second.primitives, first.primitives + 2);
    EXPECT_EQ(second.stateChanges, first.stateChanges);
    EXPECT_EQ(second.textureBinds, first.textureBinds);
    // Setting a state to the value it has changes nothing either, though the call is counted.
    const std::uint32_t calls = Diagnostics().CurrentFrameCounters().stateCalls;
    ASSERT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    EXPECT_EQ(Diagnostics().CurrentFrameCounters().stateCalls, calls + 1);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawQuad(0, 4, 4, 8, 0xFFFFFFFF);
    End();
    EXPECT_EQ(Diagnostics().CurrentFrameCounters().stateChanges, first.stateChanges);

    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(Diagnostics().LastFrameCounters().drawCalls, 3u);
    EXPECT_EQ(Diagnostics().CurrentFrameCounters().drawCalls, 0u);
}

TEST_F(D3D8Device, RefusedCallsAnswerInvalidCall) {
    Open(8, 8);
    const ColorVertex v[3] = {};
    const WORD indices[3] = {0, 1, 2};
    const RECT rect = {0, 0, 1, 1};
    ASSERT_EQ(m_device->SetVertexShader(kColorFvf), D3D_OK);
    // Outside a scene.
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, v, 36),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    struct Case {
        const char* what;
        HRESULT result;
    } cases[] = {
        {"no primitives",
         m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 0, indices, D3DFMT_INDEX16, v, 36)},
        {"stride below the format",
         m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, v, 32)},
        {"index format", m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_D16, v, 36)},
        {"primitive type",
         m_device->DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(1), 0, 3, 1, indices, D3DFMT_INDEX16, v, 36)},
        {"vertex format without normals", m_device->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1)},
        {"saturated alpha as destination", m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHASAT)},
        {"unknown render state", m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(8), 0)},
        {"cull mode", m_device->SetRenderState(D3DRS_CULLMODE, 0)},
        {"stage beyond eight", m_device->SetTexture(8, nullptr)},
        {"stencil clear without stencil bits", m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0)},
        {"rectangles without a count", m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0)},
        {"present with a rectangle", m_device->Present(&rect, nullptr, nullptr, nullptr)},
        {"texture in the default pool",
         [&] {
             IDirect3DTexture8* t = nullptr;
             return m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t);
         }()},
        {"texture of size 0",
         [&] {
             IDirect3DTexture8* t = nullptr;
             return m_device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.what;
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_COLOROP, 24), D3DERR_UNSUPPORTEDCOLOROPERATION);
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, 3), D3DERR_UNSUPPORTEDALPHAARG);
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_NONE), D3DERR_UNSUPPORTEDTEXTUREFILTER);
    End();
}

// Benchmarks time a frame without the rasteriser's fill: clears and draws leave the back buffer as
// it was, yet every call still succeeds and is counted, and switching back draws again.
TEST_F(D3D8Device, DiscardedRasterizationFillsNothingButCountsEveryCall) {
    Open(8, 8);
    FlatStates();
    Begin(0xFF0000FF);
    End();
    ASSERT_EQ(Diagnostics().DiscardRasterization(true), D3D_OK);
    Begin(0xFF00FF00);
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    End();
    EXPECT_EQ(Diagnostics().CurrentFrameCounters().drawCalls, 1u);
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFF0000FF));

    ASSERT_EQ(Diagnostics().DiscardRasterization(false), D3D_OK);
    Begin(0xFF00FF00);
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    End();
    EXPECT_EQ(ColorText(Pixel(1, 1)), ColorText(0xFFFFFFFF));
    EXPECT_EQ(ColorText(Pixel(6, 6)), ColorText(0xFF00FF00));
}

}  // namespace
}  // namespace D3D8Test
