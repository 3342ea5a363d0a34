// Frames through the device: clearing, transforms, depth, culling, pixel coverage, reset, presenting.
#include <gtest/gtest.h>

#include "D3D8TestDevice.h"

namespace D3D8Test {
namespace {

class D3D8Device : public Device {};

TEST_F(D3D8Device, ClearReadsBackItsColour) {
    Open(16, 8);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF8000, 1.0f, 0);
    EXPECT_EQ(ColorText(Pixel(0, 0)), ColorText(0xFFFF8000));
    EXPECT_EQ(ColorText(Pixel(15, 7)), ColorText(0xFFFF8000));
}

TEST_F(D3D8Device, OnePixelQuadFillsOneColumn) {
    Open(16, 8);
    FlatStates();
    Begin();
    DrawQuad(5, 0, 6, 8, 0xFFFFFFFF);
    End();
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(ColorText(Pixel(x, y)), ColorText(x == 5 ? 0xFFFFFFFF : 0xFF000000)) << x << "," << y;
}

}  // namespace
}  // namespace D3D8Test
