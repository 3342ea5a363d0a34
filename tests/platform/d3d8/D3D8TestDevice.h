// A device over its own hidden window for the Direct3D stand-in's tests, with helpers that draw
// screen-space quads and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Results.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"

namespace D3D8Test {

struct ColorVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kColorFvf = 0x152;

struct PlainVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kPlainFvf = 0x112;

D3DMATRIX IdentityMatrix();
// Maps pixel coordinates of a width x height target (x right, y down, z 0..1) to clip space.
D3DMATRIX PixelProjection(float width, float height);

// Bytes of a D3DCOLOR, for readable failures.
std::string ColorText(D3DCOLOR color);
// True when red, green and blue each differ by at most `tolerance` (blending and combiners round).
bool ColorNear(D3DCOLOR a, D3DCOLOR b, int tolerance = 1);

class Device : public ::testing::Test {
protected:
    // The window is windowWidth x windowHeight; the back buffer is the window's size unless given.
    void Open(int windowWidth, int windowHeight, UINT backWidth = 0, UINT backHeight = 0);
    void SetUp() override;
    void TearDown() override;

    D3DCOLOR Pixel(int x, int y);
    // Fills the whole back buffer with a colour and depth 1, inside a scene.
    void Begin(D3DCOLOR clear = 0xFF000000);
    void End();
    // Quad over pixels [left, right) x [top, bottom) with one colour and texture coordinates 0..1.
    void DrawQuad(float left, float top, float right, float bottom, D3DCOLOR color, float z = 0.5f);
    void DrawPlainQuad(float left, float top, float right, float bottom, float z = 0.5f);
    // Unlit, untextured, no depth, no culling, pixel projection: the plainest state to draw with.
    void FlatStates();
    IDirect3DTexture8* MakeTexture(UINT width, UINT height, D3DFORMAT format, const std::vector<BYTE>& level0);
    // The stand-in's read-back and counters for the open device.
    ID3D8Diagnostics& Diagnostics() const { return *D3D8GetDiagnostics(m_device); }

    HWND__ m_window{};
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
    UINT m_width = 0, m_height = 0;
    std::vector<D3DCOLOR> m_pixels;
};

}  // namespace D3D8Test
