/*
 * Checks that the render system's record of bound textures follows a texture's device texture
 * through release and destruction. A recording device logs every SetTexture call as a pair of
 * stage and device pointer. A small green texture under a white quad makes the back buffer show
 * whether a stage still samples it. Releasing the device texture must clear the stage and bind
 * null on the device, and destroying the texture must do so on every stage it held, so that a
 * later texture at the same address is bound afresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/image/Image.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

// ARGB colours; with no texture on the stage, the quad shows its white vertex colour.
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kStageWhite = 0xFFFFFFFF;

// A 2 x 2 picture of one colour.
Halvorn::Image* Filled(D3DCOLOR color) {
    auto* picture = new Halvorn::Image;
    picture->Create(2, 2, 32, true);
    // Splits the ARGB colour into red, green, blue and alpha bytes, the picture's default layout,
    // then copies them into all four pixels.
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                                  static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 24)};
    for (int i = 0; i < 4; ++i) std::memcpy(&picture->data[i * 4], rgba, 4);
    return picture;
}

// A texture whose device texture is a 2 x 2 picture of one colour.
class FilledTexture : public Halvorn::Texture2D_D3D8 {
public:
    // Not deferred, so the device texture exists as soon as the object is built.
    explicit FilledTexture(D3DCOLOR color)
        : Texture2D_D3D8("filled", Filled(color), nullptr, false, false, -1, false) {}
};

class TextureStages : public RenderSystemTest {
protected:
    // A white quad over the middle of the back buffer; the pixel at its centre.
    D3DCOLOR DrawWhiteQuad() {
        DrawQuad(Quad{100, 60, 220, 180, {kStageWhite, kStageWhite, kStageWhite, kStageWhite}});
        // The pixel is read before SwapBuffers presents the frame.
        const D3DCOLOR centre = Pixel(160, 120);
        Rs().SwapBuffers();
        return centre;
    }
};

TEST_F(TextureStages, AReleasedDeviceTextureLeavesItsStageAndTheNextBindingReachesTheDevice) {
    Open();
    RecordingDevice& device = Record();
    FilledTexture texture(kGreen);
    IDirect3DTexture8* const deviceTexture = texture.deviceTexture.get();

    Rs().SetTexture(0, &texture);
    ASSERT_FALSE(device.textures.empty());
    EXPECT_EQ(device.textures.back(), (std::pair<DWORD, IDirect3DTexture8*>{0, deviceTexture}));
    // The second draw in the message runs only when the check fails.
    EXPECT_EQ(DrawWhiteQuad(), kGreen) << ColorText(DrawWhiteQuad());

    texture.ReleaseDeviceTexture();
    EXPECT_EQ(texture.deviceTexture, nullptr);
    EXPECT_EQ(texture.memorySize, 0u);
    EXPECT_EQ(Rs().stageTextures[0], nullptr);
    EXPECT_EQ(device.textures.back(), (std::pair<DWORD, IDirect3DTexture8*>{0, nullptr}));
    EXPECT_EQ(DrawWhiteQuad(), kStageWhite) << ColorText(DrawWhiteQuad());

    // Binding it again is a change the device hears of, so its device texture can be made again.
    const std::size_t calls = device.textures.size();
    Rs().SetTexture(0, &texture);
    EXPECT_EQ(device.textures.size(), calls + 1);
    EXPECT_EQ(Rs().stageTextures[0], &texture);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(TextureStages, ADestroyedTextureLeavesEveryStageItWasBoundTo) {
    Open();
    RecordingDevice& device = Record();
    // At most two stages, and fewer if the device has fewer texture units.
    const std::uint32_t stages = std::min<std::uint32_t>(Rs().textureUnits, 2);
    auto texture = std::make_unique<FilledTexture>(kGreen);
    for (std::uint32_t s = 0; s < stages; ++s) Rs().SetTexture(s, texture.get());
    const std::size_t calls = device.textures.size();

    texture.reset();
    for (std::uint32_t s = 0; s < stages; ++s) EXPECT_EQ(Rs().stageTextures[s], nullptr) << s;
    // The destructor binds null once on each stage the texture was on.
    ASSERT_EQ(device.textures.size(), calls + stages);
    for (std::size_t i = calls; i < device.textures.size(); ++i) EXPECT_EQ(device.textures[i].second, nullptr);
    EXPECT_EQ(DrawWhiteQuad(), kStageWhite) << ColorText(DrawWhiteQuad());

    // Whatever lands at the freed address next is bound like any new texture.
    FilledTexture next(kGreen);
    Rs().SetTexture(0, &next);
    EXPECT_EQ(device.textures.back(), (std::pair<DWORD, IDirect3DTexture8*>{0, next.deviceTexture.get()}));
    EXPECT_EQ(DrawWhiteQuad(), kGreen) << ColorText(DrawWhiteQuad());
}

}  // namespace
}  // namespace RenderTest
