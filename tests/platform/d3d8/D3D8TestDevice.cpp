/*
 * Provides the shared fixture and colour helpers for these Direct3D 8 tests. Open creates the
 * window, the Direct3D object and a hardware-vertex-processing device with an X8R8G8B8 back buffer
 * and D16 depth; tests then draw between Begin and End, and Pixel reads the whole back buffer back
 * through the diagnostics interface. TearDown releases the device before the object, requires each
 * to reach zero references, destroys the window and resets process state. m_width, m_height and
 * m_pixels hold only the latest read-back.
 */
#include "tests/platform/d3d8/D3D8TestDevice.h"

#include <cstdio>
#include <cstring>

namespace D3D8Test {

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// Uses the row-vector convention, with translation in _41/_42. For width 8, x' = x*2/8 - 1: pixel
// 0 maps to -1, 4 to 0 and 8 to 1. y is negated, so pixel row 0 maps to +1 at the top, and z
// passes through unchanged.
D3DMATRIX PixelProjection(float width, float height) {
    D3DMATRIX m = IdentityMatrix();
    m._11 = 2.0f / width;
    m._22 = -2.0f / height;
    m._41 = -1.0f;
    m._42 = 1.0f;
    return m;
}

std::string ColorText(D3DCOLOR color) {
    char text[32];
    // Prints the colour as AARRGGBB hex digits.
    std::snprintf(text, sizeof text, "%08X", color);
    return text;
}

bool ColorNear(D3DCOLOR a, D3DCOLOR b, int tolerance) {
    // The alpha byte at shift 24 is never compared. Example: 0xFF818080 against 0x00808080 differs
    // by 1 in red only and passes with tolerance 1.
    for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
}

void Device::SetUp() {}

void Device::Open(int windowWidth, int windowHeight, UINT backWidth, UINT backHeight) {
    const char* error = nullptr;
    ASSERT_TRUE(Platform::CreateGlWindow(m_window.gl, "d3d8 test", windowWidth, windowHeight, 0, &error))
        << (error ? error : "");
    m_d3d = Direct3DCreate8(120);
    ASSERT_NE(m_d3d, nullptr);
    m_parameters = D3DPRESENT_PARAMETERS{};
    // A size of 0 lets CreateDevice take the window's size, which it writes back into
    // m_parameters.
    m_parameters.BackBufferWidth = backWidth;
    m_parameters.BackBufferHeight = backHeight;
    m_parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    m_parameters.BackBufferCount = 1;
    m_parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    m_parameters.hDeviceWindow = &m_window;
    m_parameters.Windowed = TRUE;
    m_parameters.EnableAutoDepthStencil = TRUE;
    m_parameters.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                  &m_parameters, &m_device),
              D3D_OK);
    ASSERT_NE(m_device, nullptr);
}

void Device::TearDown() {
    if (m_device) {
        // Expecting zero means a test must release every extra reference it took on the device or
        // the object.
        EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_d3d) {
        EXPECT_EQ(m_d3d->Release(), 0u);
    }
    Platform::DestroyGlWindow(m_window.gl);
    // A test that failed before releasing its device leaves the next test a window to draw into.
    D3D8ResetProcessState();
}

// The whole buffer is read on each call, so the pixel reflects the latest drawing. Rows are packed
// at m_width, so (4,4) in an 8-wide buffer is index 36. An out-of-range pixel records a failure
// and returns 0.
D3DCOLOR Device::Pixel(int x, int y) {
    EXPECT_EQ(Diagnostics().ReadBackBuffer(m_pixels, m_width, m_height), D3D_OK);
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= m_width || static_cast<UINT>(y) >= m_height) {
        ADD_FAILURE() << "pixel " << x << "," << y << " outside " << m_width << "x" << m_height;
        return 0;
    }
    return m_pixels[static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)];
}

void Device::Begin(D3DCOLOR clear) {
    // Depth 1 is the far plane, so any quad with z in 0..1 passes a less-equal depth test.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
}

void Device::End() { ASSERT_EQ(m_device->EndScene(), D3D_OK); }

// Corners run top-left, top-right, bottom-right, bottom-left, which is clockwise on screen under
// both identity and pixel projections, so default counterclockwise culling keeps both triangles.
void Device::DrawQuad(float left, float top, float right, float bottom, D3DCOLOR color, float z) {
    const ColorVertex v[4] = {{left, top, z, 0, 0, -1, color, 0, 0},
                              {right, top, z, 0, 0, -1, color, 1, 0},
                              {right, bottom, z, 0, 0, -1, color, 1, 1},
                              {left, bottom, z, 0, 0, -1, color, 0, 1}};
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(m_device->SetVertexShader(kColorFvf), D3D_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, v, sizeof v[0]),
              D3D_OK);
}

void Device::DrawPlainQuad(float left, float top, float right, float bottom, float z) {
    const PlainVertex v[4] = {{left, top, z, 0, 0, -1, 0, 0},
                              {right, top, z, 0, 0, -1, 1, 0},
                              {right, bottom, z, 0, 0, -1, 1, 1},
                              {left, bottom, z, 0, 0, -1, 0, 1}};
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(m_device->SetVertexShader(kPlainFvf), D3D_OK);
    ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, v, sizeof v[0]),
              D3D_OK);
}

void Device::FlatStates() {
    const D3DMATRIX projection = PixelProjection(static_cast<float>(m_parameters.BackBufferWidth),
                                                 static_cast<float>(m_parameters.BackBufferHeight));
    ASSERT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
}

// Creates one level in the managed pool and copies level0 as a single block from the start of the
// locked level, so its bytes must already be in the row layout the lock returns. The caller owns
// the returned reference, and nullptr is returned when creation failed.
IDirect3DTexture8* Device::MakeTexture(UINT width, UINT height, D3DFORMAT format, const std::vector<BYTE>& level0) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, level0.data(), level0.size());
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
}

}  // namespace D3D8Test
