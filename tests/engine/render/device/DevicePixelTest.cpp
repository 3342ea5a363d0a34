// What the cameras, the ambient light, device textures and the screenshot put on the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/Light.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

// ARGB values; the checks mask off alpha and compare only the colour bits.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// All four corners take one colour. Top and bottom are in the caller's space: y up in the design
// (768 over 0), y down in pixels (0 over 64).
Quad Solid(float left, float top, float right, float bottom, std::uint32_t color) {
    return Quad{left, top, right, bottom, {color, color, color, color}};
}

class DevicePixels : public RenderSystemTest {};

// A 1366 x 768 design in full screen on a 1024 x 768 desktop: 1024 units of the width stay
// visible, from 171 to 1195, so the design's x 171 is the first column.
TEST_F(DevicePixels, OrthographicDesignOnANarrowerDesktop) {
    // Full screen takes the desktop's 1024 x 768 for the back buffer, one unit of design width per
    // column.
    Open(Screen{1366, 768, 1024, 768, true});
    ASSERT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{1024, 768}));
    CameraManager cameras;
    Camera* camera = cameras.CreateCamera(true);
    camera->orthoWidth = 1366;
    camera->orthoHeight = 768;
    camera->nearPlane = 1500;  // as the GUI camera: depth runs from 1500 to -1500
    camera->farPlane = -1500;
    // The device projection follows the bounds one update later.
    cameras.Update();
    cameras.Update();

    Rs().BeginScene();
    camera->Apply();
    // The green quad ends where the visible part begins, so no green pixel may appear.
    DrawQuadGeometry(Solid(0, 768, 171, 0, kGreen));       // the trimmed margin
    DrawQuadGeometry(Solid(171, 768, 683, 0, kRed));       // the first half of what is visible
    DrawQuadGeometry(Solid(683, 768, 1195, 384, kWhite));  // the other half, upper part
    Rs().EndScene();

    // Column c shows design x c + 171: column 0 is x 171 (red), 511 is x 682 (red), 512 is x 683
    // (white), 1023 is x 1194.
    EXPECT_EQ(Pixel(0, 700) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(Pixel(511, 700) & 0xFFFFFF, kRed & 0xFFFFFF);
    EXPECT_EQ(Pixel(512, 100) & 0xFFFFFF, kWhite & 0xFFFFFF);
    EXPECT_EQ(Pixel(1023, 100) & 0xFFFFFF, kWhite & 0xFFFFFF);
    // Design y grows upward: the white quad's lower edge, y 384, is the middle row.
    EXPECT_EQ(Pixel(700, 383) & 0xFFFFFF, kWhite & 0xFFFFFF);
    // Row r spans design y 767 − r to 768 − r: row 383 lies just above y 384 and is white, row 384
    // just below and has 0 in its colour bits.
    EXPECT_EQ(Pixel(700, 384) & 0xFFFFFF, 0u);
}

TEST_F(DevicePixels, LitSurfaceTakesTheAmbientColour) {
    Open();
    RecordingDevice& device = Record();
    LightManager lights;
    lights.ambientColor = Color{0.2f, 0.2f, 0.2f, 1.0f};
    lights.Update();
    // 0.2 · 255 = 51 = 0x33 in each channel, with alpha 255.
    EXPECT_EQ(device.renderStates[D3DRS_AMBIENT], 0xFF333333u);
    // State calls counted before a second Update with the same colour, which must not add any.
    const std::uint32_t calls = StateCalls();
    lights.Update();
    EXPECT_EQ(StateCalls(), calls) << "an unchanged colour is not pushed again";

    struct Case {
        const char* name;
        bool withLight, enabled;
        std::uint32_t expected;
    };
    // Lit value: ambient 0.2 plus half of a light shining straight at the quad is 0.7 · 255 ≈
    // 178.5, 0xB3 within ColorNear's tolerance of 1; with the light off only the 0x33 ambient
    // stays.
    const Case cases[] = {
        {"ambient only", false, false, 0x333333},
        {"and a directional light of half strength", true, true, 0xB3B3B3},
        {"the light switched off", true, false, 0x333333},
    };
    for (const Case& c : cases) {
        // A new manager each case, so no light of the previous case is carried over.
        LightManager scene;
        scene.ambientColor = lights.ambientColor;
        if (c.withLight) {
            Light* light = Rs().CreateLight(0);
            light->type = Light::Directional;
            light->direction = {0, 0, -1};  // straight at the quads
            light->ambient = Color{0, 0, 0, 1};
            light->diffuse = Color{0.5f, 0.5f, 0.5f, 1};
            light->enabled = c.enabled;
            scene.lights.emplace_back(light);
            // The light sits in slot 0 and is listed as active under the same index it was created
            // with.
            scene.activeSlots.push_back(0);
        }
        scene.Update();
        scene.SetLighting(true);
        PixelProjection();
        Rs().BeginScene();
        DrawQuadGeometry(Solid(0, 0, 64, 64, kWhite));
        Rs().EndScene();
        EXPECT_TRUE(ColorNear(Pixel(10, 10), c.expected, 1)) << c.name << ": " << ColorText(Pixel(10, 10));
    }
}

TEST_F(DevicePixels, LightsOfAKnownTypeReachTheDevice) {
    Open();
    RecordingDevice& device = Record();
    struct Case {
        const char* name;
        std::uint32_t type;
        bool enabled;
        DWORD deviceType;  // 0: the light's parameters are not sent
        bool refused;
    };
    const Case cases[] = {
        {"a new light: a point light of the largest range", Light::Point, true, D3DLIGHT_POINT, false},
        {"directional", Light::Directional, true, D3DLIGHT_DIRECTIONAL, false},
        {"spot", Light::Spot, true, D3DLIGHT_SPOT, false},
        {"an unknown type", 7, true, 0, true},
        {"a disabled light is only switched off", Light::Point, false, 0, false},
    };
    for (const Case& c : cases) {
        // Slot 1, owned here and freed at the end of each iteration.
        std::unique_ptr<Light> light(Rs().CreateLight(1));
        light->type = c.type;
        light->enabled = c.enabled;
        light->position = {1, 2, 3};
        if (c.type == Light::Spot) light->phi = 0.5f;
        // Errors counted before Refresh; only the unknown type 7 adds one.
        const std::size_t errors = LogErrors().size();
        // Cleared so each case sees only the calls its own Refresh makes.
        device.lights.clear();
        device.lightSwitches.clear();
        light->Refresh();
        EXPECT_EQ(LogErrors().size(), errors + (c.refused ? 1 : 0)) << c.name;
        // Every case, the refused one included, switches slot 1 exactly once, on or off as the
        // enabled flag says.
        ASSERT_EQ(device.lightSwitches.size(), 1u) << c.name;
        EXPECT_EQ(device.lightSwitches[0], (std::pair<DWORD, BOOL>{1, c.enabled ? TRUE : FALSE})) << c.name;
        if (!c.enabled) {
            EXPECT_TRUE(device.lights.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(device.lights.size(), 1u) << c.name;
        const D3DLIGHT8& sent = device.lights[0].second;
        EXPECT_EQ(device.lights[0].first, 1u) << c.name;
        EXPECT_EQ(static_cast<DWORD>(sent.Type), c.deviceType) << c.name;
        EXPECT_FLOAT_EQ(sent.Range, 1.8446743e19f) << c.name;
        EXPECT_FLOAT_EQ(sent.Diffuse.r, 1.0f) << c.name;
        // Only point and spot lights carry their position (z 3 from (1, 2, 3)) and a constant
        // attenuation of 1; a directional light gets zero for both, and only a spot gets a falloff
        // of 1.
        const bool positioned = c.type == Light::Point || c.type == Light::Spot;
        EXPECT_FLOAT_EQ(sent.Position.z, positioned ? 3.0f : 0.0f) << c.name;
        EXPECT_FLOAT_EQ(sent.Attenuation0, positioned ? 1.0f : 0.0f) << c.name;
        EXPECT_FLOAT_EQ(sent.Attenuation1, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(sent.Attenuation2, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(sent.Falloff, c.type == Light::Spot ? 1.0f : 0.0f) << c.name;
    }
    // Only the refused case logs, so the last error is its own and names the method that refused
    // it.
    const std::vector<std::wstring> errors = LogErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(L"Light_D3D8::Refresh"), std::wstring::npos);
}

TEST_F(DevicePixels, ReleasedTextureIsMadeAgainWithTheSamePixels) {
    Open();
    auto* picture = new Image;
    picture->Create(2, 2, 24, true);
    // Twelve bytes: four texels of three bytes each for the 24-bit 2 x 2 image.
    const std::uint8_t texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(picture->data, texels, sizeof texels);
    auto* texture = static_cast<Texture2D_D3D8*>(
        Rs().CreateTextureFromImage("quarters", picture, nullptr, false, false, -1, false));
    // The device texture exists as soon as the texture is created.
    ASSERT_NE(texture->deviceTexture, nullptr);

    const auto draw = [&] {
        PixelProjection();
        Rs().SetTexture(0, texture);
        Rs().SetTextureFilter(0, 0);
        Rs().BeginScene();
        DrawQuadGeometry(Solid(0, 0, 64, 64, kWhite));
        Rs().EndScene();
        // One sample from the middle of each quarter of the 64 x 64 quad.
        return std::vector<D3DCOLOR>{Pixel(16, 16), Pixel(48, 16), Pixel(16, 48), Pixel(48, 48)};
    };
    const std::vector<D3DCOLOR> first = draw();
    // Differing samples show that the texture, and not just the white vertex colour, reaches the
    // screen.
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[0], first[2]);

    // Releasing frees the device copy and zeroes its size; the next draw must make it again and
    // give the same four pixels.
    texture->ReleaseDeviceTexture();
    EXPECT_EQ(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->memorySize, 0u);
    EXPECT_EQ(draw(), first);
    EXPECT_NE(texture->deviceTexture, nullptr);
    // 16 bytes is 4 texels at 4 bytes each, though the image held 3 bytes per texel.
    EXPECT_EQ(texture->memorySize, 16u);
    // The stage is unbound before the delete, so the device state no longer refers to the texture
    // once it is freed.
    Rs().SetTexture(0, nullptr);
    delete texture;
}

TEST_F(DevicePixels, ScreenshotHoldsTheFrameBeforeItIsShown) {
    Open(Screen{64, 48, 1920, 1080, false});
    const auto [width, height] = BackBufferSize();
    PixelProjection();
    Rs().BeginScene();
    DrawQuadGeometry(Solid(0, 0, 10, 5, kRed));
    DrawQuadGeometry(Solid(20, 10, 40, 30, kGreen));
    Rs().EndScene();

    Image shot;
    // Taken after EndScene and before any swap, so it must match the back buffer that Pixel reads.
    Rs().TakeScreenshot(shot);
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    ASSERT_EQ(shot.bitsPerPixel, 32u);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // The shot is stored bottom row first, 4 bytes per pixel with red, green and blue in
            // bytes 0, 1 and 2, so screen row y is image row height − 1 − y.
            const std::uint8_t* p = &shot.data[((height - 1 - y) * width + x) * 4];
            const D3DCOLOR expected = Pixel(static_cast<int>(x), static_cast<int>(y));
            // Alpha is taken as 255 so the value compares with Pixel's whole D3DCOLOR.
            const D3DCOLOR got = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
            ASSERT_EQ(got, expected) << "pixel " << x << "," << y;
        }
    }
}

// Full screen on a 16:9 desktop with a 4:3 design: the design's part is columns 128 to 895, and the
// screenshot keeps it from one column inside each edge, 129 to 894.
TEST_F(DevicePixels, FullScreenScreenshotKeepsTheDesignPart) {
    Open(Screen{64, 48, 1024, 576, true});
    ASSERT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{1024, 576}));
    PixelProjection();
    Rs().BeginScene();
    DrawQuadGeometry(Solid(0, 0, 129, 576, kGreen));     // the margin and the design's first column
    DrawQuadGeometry(Solid(129, 0, 200, 576, kRed));     // from the first column kept
    DrawQuadGeometry(Solid(894, 0, 1024, 576, kWhite));  // from the last column kept
    Rs().EndScene();

    Image shot;
    Rs().TakeScreenshot(shot);
    // The shot keeps the full 1024 x 576, so the 766 kept columns spread over all of it: shot
    // column 0 comes from screen column 129, and 1023 from 894.
    ASSERT_EQ(shot.width, 1024u);
    ASSERT_EQ(shot.height, 576u);
    // Rows are indexed without flipping; every quad covers the full height, so the row chosen does
    // not matter.
    const auto red = [&](std::uint32_t x, std::uint32_t y) { return shot.data[(y * shot.width + x) * 4]; };
    const auto green = [&](std::uint32_t x, std::uint32_t y) { return shot.data[(y * shot.width + x) * 4 + 1]; };
    // Red without green at column 0 shows that the margin and column 128 are left out; red and
    // green together at 1023 is the white quad, so column 894 is the last one kept.
    EXPECT_EQ(red(0, 300), 255);
    EXPECT_EQ(green(0, 300), 0);
    EXPECT_EQ(red(1023, 300), 255);
    EXPECT_EQ(green(1023, 300), 255);
}

}  // namespace
}  // namespace RenderTest
