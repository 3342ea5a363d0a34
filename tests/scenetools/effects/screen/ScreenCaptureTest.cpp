// The capture after a presented frame, read in the next frame's update as the blur does, and
// without a device to read.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/image/Image.h"
#include "scenetools/effects/screen/ScreenCapture.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace {

using Halvorn::Image;

// Uses the render fixture's device, back buffer and error log. A test that never calls Open() runs
// without a device.
class ScreenCapture : public RenderTest::RenderSystemTest {};

// Shows the four bytes of a 32-bit pixel as text, so a failure prints the whole pixel.
std::string Bytes(const Image& picture, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &picture.data[(static_cast<std::size_t>(y) * picture.width + x) * 4];
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

TEST_F(ScreenCapture, TakesTheLastPresentedFrameBottomRowFirst) {
    Open();
    const auto [width, height] = BackBufferSize();
    ASSERT_GT(height, 2u);
    // The clear colour fills the half the quad leaves, the bottom of the screen.
    Rs().clearColor = Halvorn::Color{0.0f, 0.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(width);
    const float half = static_cast<float>(height / 2);
    const std::uint32_t red = 0xFFFF0000;
    DrawQuad({0.0f, 0.0f, w, half, {red, red, red, red}});  // the top half, y growing downwards
    Rs().SwapBuffers();

    Image picture;
    SceneTools::CaptureScreen(picture);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    ASSERT_EQ(picture.bitsPerPixel, 32u);
    // Row 0 of the capture is the bottom row of the screen, so it holds the cleared blue. Bytes
    // run red, green, blue, alpha here.
    EXPECT_EQ(Bytes(picture, 0, 0), "0 0 255 255");
    // The top row of the bottom half is still blue, and the next row (178) is already red, so the
    // edge sits exactly at height / 2.
    EXPECT_EQ(Bytes(picture, width - 1, height / 2 - 1), "0 0 255 255");
    EXPECT_EQ(Bytes(picture, 0, height - 1), "255 0 0 255");
    EXPECT_EQ(Bytes(picture, width - 1, height / 2), "255 0 0 255");
    EXPECT_TRUE(LogErrors().empty());
}

// Without a device, the 4 x 4, 24-bit picture is replaced by one 32-bit pixel of zeros, and
// exactly one error is logged.
TEST_F(ScreenCapture, WithoutADeviceLogsAndGivesOneTransparentPixel) {
    Image picture;
    picture.Create(4, 4, 24, true);
    SceneTools::CaptureScreen(picture);
    ASSERT_EQ(picture.width, 1u);
    ASSERT_EQ(picture.height, 1u);
    ASSERT_EQ(picture.bitsPerPixel, 32u);
    EXPECT_EQ(Bytes(picture, 0, 0), "0 0 0 0");
    ASSERT_EQ(LogErrors().size(), 1u);
    EXPECT_NE(LogErrors()[0].find(L"Failed to print image from screen"), std::wstring::npos);
}

}  // namespace
