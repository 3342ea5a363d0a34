// Alpha blending with every factor the renderer maps, over an X8R8G8B8 back buffer whose
// destination alpha reads as one.
#include <gtest/gtest.h>

#include "tests/platform/d3d8/D3D8TestDevice.h"

namespace D3D8Test {
namespace {

// Tests each blend factor pair against the exact pixel it should produce. The X8R8G8B8 back buffer
// stores no alpha, so DESTALPHA reads as 1, INVDESTALPHA reads as 0, and every result reads back
// with alpha FF.
class D3D8Blend : public Device {};

TEST_F(D3D8Blend, EachFactorGivesTheExpectedPixel) {
    Open(4, 4);
    FlatStates();
    // Source (255, 128, 0) with alpha 128 (0.502) over destination (0, 128, 255).
    constexpr D3DCOLOR kSource = 0x80FF8000, kDestination = 0xFF0080FF;
    // One source and destination factor pair with its expected pixel. Worked example for SRCALPHA
    // / INVSRCALPHA with a = 128/255: red is 255·0.502 + 0 = 0x80, green is 128·0.502 + 128·0.498
    // = 0x80, and blue is 0 + 255·0.498 = 0x7F.
    struct Case {
        D3DBLEND source, destination;
        D3DCOLOR expected;
    } cases[] = {
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xFFFF8000},
        {D3DBLEND_ZERO, D3DBLEND_ONE, 0xFF0080FF},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF80807F},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF80C0FF},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0xFF004000},
        {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 0xFFFF4000},
        {D3DBLEND_DESTALPHA, D3DBLEND_ZERO, 0xFFFF8000},    // destination alpha is one
        {D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, 0xFF0080FF},  // ... so its inverse is zero
        {D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO, 0xFF000000},  // min(source alpha, 1 - 1) = 0
        {D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, 0xFFFF4000},
        {D3DBLEND_INVSRCCOLOR, D3DBLEND_ONE, 0xFF00C0FF},
        {D3DBLEND_ONE, D3DBLEND_SRCALPHA, 0xFFFFC080},
        {D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR, 0xFFFFC0FF},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0xFF004000},
        {D3DBLEND_ZERO, D3DBLEND_DESTCOLOR, 0xFF0040FF},
        {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, 0xFF004000},
        {D3DBLEND_ZERO, D3DBLEND_DESTALPHA, 0xFF0080FF},
        {D3DBLEND_ZERO, D3DBLEND_INVDESTALPHA, 0xFF000000},
        {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, 0xFF00407F},
    };
    // Blending is switched on once; each case only swaps the two factors.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    for (const Case& c : cases) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, c.source), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, c.destination), D3D_OK);
        // Each case draws over a frame filled anew with the destination colour, so no earlier
        // case's result leaks into it.
        Begin(kDestination);
        DrawQuad(0, 0, 4, 4, kSource);
        End();
        const D3DCOLOR pixel = Pixel(2, 2);
        // The check is near rather than exact because products such as 128 × 128 / 255 ≈ 64.25
        // fall between whole values.
        EXPECT_TRUE(ColorNear(pixel, c.expected)) << "source " << c.source << " destination " << c.destination << ": "
                                                  << ColorText(pixel) << " expected " << ColorText(c.expected);
    }
}

// Blending is never enabled here. If ZERO / ONE were applied, the destination would stay, so
// finding the source (made opaque) proves the factors were ignored.
TEST_F(D3D8Blend, DisabledBlendingWritesTheSourceWhateverTheFactors) {
    Open(4, 4);
    FlatStates();
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), D3D_OK);
    Begin(0xFF0080FF);
    DrawQuad(0, 0, 4, 4, 0x80FF8000);
    End();
    EXPECT_EQ(ColorText(Pixel(1, 1)), ColorText(0xFFFF8000));
}

}  // namespace
}  // namespace D3D8Test
