/*
 * Checks that a texture's device texture leaves the render system's texture stages when it is
 * released or its owner is destroyed, and that the device is told through a null binding.
 * FilledTexture builds a 2 x 2 managed A8R8G8B8 texture of one colour on the render system's
 * device, so Open must come first. Record puts the recording device in place, which logs each
 * (stage, texture) binding. DrawWhiteQuad shows the result on screen: the texture's colour while
 * bound, the quad's own white once the stage is empty.
 */
#include <gtest/gtest.h>

#include <memory>

#include "IDirect3DDevice8.h"
#include "IDirect3DTexture8.h"
#include "RenderTestFixture.h"
#include "Texture2D_D3D8.h"

namespace RenderTest {
namespace {

constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// A texture whose device texture is a 2 x 2 picture of one colour.
class FilledTexture : public Halvorn::Texture2D_D3D8 {
public:
    explicit FilledTexture(D3DCOLOR color) {
        IDirect3DDevice8* device = Halvorn::RenderSystem_D3D8::Get()->device;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &deviceTexture), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(deviceTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
        // Filling all four texels gives one colour whatever the texture coordinates or filtering.
        for (int i = 0; i < 4; ++i) texels[i] = color;
        EXPECT_EQ(deviceTexture->UnlockRect(0), D3D_OK);
        // Four texels of four bytes each; the release test expects this to drop back to 0.
        memorySize = 16;
    }
};

class TextureStages : public RenderSystemTest {
protected:
    // A white quad over the middle of the back buffer; the pixel at its centre.
    D3DCOLOR DrawWhiteQuad() {
        // Corners 100..220 by 60..180 put the quad's centre at (160, 120), the pixel read next.
        DrawQuad(Quad{100, 60, 220, 180, {kWhite, kWhite, kWhite, kWhite}});
        const D3DCOLOR centre = Pixel(160, 120);
        // The pixel is read before the swap, so each call judges a frame of its own.
        Rs().SwapBuffers();
        return centre;
    }
};

TEST_F(TextureStages, AReleasedDeviceTextureLeavesItsStageAndTheNextBindingReachesTheDevice) {
    Open();
    RecordingDevice& device = Record();
    FilledTexture texture(kGreen);
    IDirect3DTexture8* const deviceTexture = texture.deviceTexture;

    Rs().SetTexture(0, &texture);
    ASSERT_FALSE(device.textures.empty());
    EXPECT_EQ(device.textures.back(), (std::pair<DWORD, IDirect3DTexture8*>{0, deviceTexture}));
    // Green and not white because the default stage-0 colour op modulates the texture by the white
    // vertex colour. The streamed message draws again only when the check fails.
    EXPECT_EQ(DrawWhiteQuad(), kGreen) << ColorText(DrawWhiteQuad());

    texture.ReleaseDeviceTexture();
    EXPECT_EQ(texture.deviceTexture, nullptr);
    EXPECT_EQ(texture.memorySize, 0u);
    EXPECT_EQ(Rs().stageTextures[0], nullptr);
    // Releasing must also send a null binding for stage 0 to the device, not just clear the cached
    // slot.
    EXPECT_EQ(device.textures.back(), (std::pair<DWORD, IDirect3DTexture8*>{0, nullptr}));
    EXPECT_EQ(DrawWhiteQuad(), kWhite) << ColorText(DrawWhiteQuad());

    // Binding it again is a change the device hears of, so its device texture can be made again.
    const std::size_t calls = device.textures.size();
    // The stage was cleared to null, so this same pointer counts as a change and costs one more
    // device call.
    Rs().SetTexture(0, &texture);
    EXPECT_EQ(device.textures.size(), calls + 1);
    EXPECT_EQ(Rs().stageTextures[0], &texture);
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(TextureStages, ADestroyedTextureLeavesEveryStageItWasBoundTo) {
    Open();
    RecordingDevice& device = Record();
    // At most two stages, fewer if the device reports a single texture unit.
    const std::uint32_t stages = std::min<std::uint32_t>(Rs().textureUnits, 2);
    auto texture = std::make_unique<FilledTexture>(kGreen);
    for (std::uint32_t s = 0; s < stages; ++s) Rs().SetTexture(s, texture.get());
    const std::size_t calls = device.textures.size();

    texture.reset();
    for (std::uint32_t s = 0; s < stages; ++s) EXPECT_EQ(Rs().stageTextures[s], nullptr) << s;
    // Destroying the texture sends exactly one null binding per stage it occupied.
    ASSERT_EQ(device.textures.size(), calls + stages);
    for (std::size_t i = calls; i < device.textures.size(); ++i) EXPECT_EQ(device.textures[i].second, nullptr);
    EXPECT_EQ(DrawWhiteQuad(), kWhite) << ColorText(DrawWhiteQuad());

    // Whatever lands at the freed address next is bound like any new texture.
    FilledTexture next(kGreen);
    // The stages were emptied at destruction, so a texture that reuses the address is not mistaken
    // for one already bound.
    Rs().SetTexture(0, &next);
    EXPECT_EQ(device.textures.back(), (std::pair<DWORD, IDirect3DTexture8*>{0, next.deviceTexture}));
    EXPECT_EQ(DrawWhiteQuad(), kGreen) << ColorText(DrawWhiteQuad());
}

}  // namespace
}  // namespace RenderTest
