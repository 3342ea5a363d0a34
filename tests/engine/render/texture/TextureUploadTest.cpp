// Device textures: the texels each picture layout uploads as, the level chain, and a texture that
// is released and made again drawing the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "engine/render/texture/TextureImage.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

class TextureUpload : public RenderSystemTest {
protected:
    // Casts to the D3D8 texture so that tests reach its device pointer; the caller deletes the
    // result.
    Texture2D_D3D8* Make(Image* color, Image* alpha, bool mipmaps = false, bool deferred = false) {
        return static_cast<Texture2D_D3D8*>(
            Rs().CreateTextureFromImage("test", color, alpha, mipmaps, deferred, -1, false));
    }

    // The first texel of a level as the device holds it: blue, green, red, alpha.
    static std::vector<std::uint8_t> Texel(IDirect3DTexture8* texture, UINT level = 0) {
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        std::vector<std::uint8_t> bytes(4);
        if (locked.pBits) std::memcpy(bytes.data(), locked.pBits, 4);
        texture->UnlockRect(level);
        return bytes;
    }
};

// Every pixel gets the same bytes, so pixel must hold bits / 8 bytes, e.g. three for 24 bits.
Image* Picture(std::uint32_t bits, std::vector<std::uint8_t> pixel, std::uint32_t format = 0, std::uint32_t side = 4) {
    auto* image = new Image;
    image->Create(side, side, bits, true, 0, format);
    for (std::uint32_t i = 0; i < side * side; ++i)
        std::memcpy(&image->data[i * pixel.size()], pixel.data(), pixel.size());
    return image;
}

TEST_F(TextureUpload, PictureLayoutsBecomeDeviceTexels) {
    Open();
    struct Case {
        const char* name;
        std::uint32_t bits, format;
        std::vector<std::uint8_t> pixel;
        std::uint32_t alphaBits;  // 0: no alpha picture
        std::vector<std::uint8_t> alphaPixel;
        std::vector<std::uint8_t> texel;
    };
    // Expected texels are blue, green, red, alpha. 24-bit and grey pictures get alpha 255, and
    // grey repeats its one byte. FormatBGRA is copied as it is. An alpha picture gives its grey
    // byte, or its fourth byte, as the alpha.
    const Case cases[] = {
        {"24 bits", 24, 0, {10, 20, 30}, 0, {}, {30, 20, 10, 255}},
        {"32 bits", 32, 0, {10, 20, 30, 40}, 0, {}, {30, 20, 10, 40}},
        {"32 bits already in device order", 32, Image::FormatBGRA, {10, 20, 30, 40}, 0, {}, {10, 20, 30, 40}},
        {"grey", 8, 0, {77}, 0, {}, {77, 77, 77, 255}},
        {"24 bits with a grey alpha picture", 24, 0, {10, 20, 30}, 8, {99}, {30, 20, 10, 99}},
        {"32 bits with a 32-bit alpha picture", 32, 0, {10, 20, 30, 40}, 32, {1, 2, 3, 88}, {30, 20, 10, 88}},
    };
    for (const Case& c : cases) {
        Image* alpha = c.alphaBits ? Picture(c.alphaBits, c.alphaPixel) : nullptr;
        Texture2D_D3D8* texture = Make(Picture(c.bits, c.pixel, c.format), alpha);
        ASSERT_NE(texture->deviceTexture, nullptr) << c.name;
        EXPECT_EQ(Texel(texture->deviceTexture.get()), c.texel) << c.name;
        // Every layout uploads at 4 bytes a texel, so 4 x 4 x 4 = 64 bytes.
        EXPECT_EQ(texture->memorySize, 4u * 4u * 4u) << c.name;
        delete texture;
    }
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(TextureUpload, MipLevelsFillTheWholeChain) {
    Open();
    Texture2D_D3D8* texture = Make(Picture(24, {200, 100, 0}, 0, 32), nullptr, true);
    ASSERT_NE(texture->deviceTexture, nullptr);
    // 32, 16, 8, 4, 2, 1.
    EXPECT_EQ(texture->deviceTexture->GetLevelCount(), 6u);
    // Level 5 is the 1 x 1 level and keeps the colour, red 200 and green 100, in device order.
    EXPECT_EQ(Texel(texture->deviceTexture.get(), 5), (std::vector<std::uint8_t>{0, 100, 200, 255}));
    // At 4 bytes a texel over all six levels: 4 x 1365 = 5460.
    EXPECT_EQ(texture->memorySize, 4u * (32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1));
    EXPECT_TRUE(texture->image->levels.empty()) << "levels are dropped after the upload";
    delete texture;
}

TEST_F(TextureUpload, DeferredTextureGetsItsDeviceTextureWhenBound) {
    Open();
    // Deferred: only the size is read now, and the device texture comes with the first SetTexture.
    Texture2D_D3D8* texture = Make(Picture(24, {1, 2, 3}), nullptr, false, true);
    EXPECT_EQ(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->width, 4u) << "the size is known before the device texture";
    Rs().SetTexture(0, texture);
    EXPECT_NE(texture->deviceTexture, nullptr);
    // Unbinding before the delete leaves no stage holding the texture.
    Rs().SetTexture(0, nullptr);
    delete texture;
}

// A picture whose sides are not powers of two is padded with black, not stretched.
TEST_F(TextureUpload, PictureIsPaddedToPowersOfTwo) {
    Open();
    // A 3 x 3 picture becomes a 4 x 4 texture.
    Texture2D_D3D8* texture = Make(Picture(24, {10, 20, 30}, 0, 3), nullptr);
    ASSERT_NE(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->width, 4u);
    EXPECT_EQ(texture->height, 4u);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->deviceTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const auto* texels = static_cast<const std::uint8_t*>(locked.pBits);
    // Byte 2 of a BGRA texel is red. Texel 2 of row 0 holds the picture's 10, while texel 3 of row
    // 0 and row 3, reached through the pitch, are padding.
    EXPECT_EQ(texels[2 * 4 + 2], 10) << "inside the picture";
    EXPECT_EQ(texels[3 * 4 + 2], 0) << "black padding right of it";
    EXPECT_EQ(texels[3 * locked.Pitch + 2], 0) << "black padding above it";
    texture->deviceTexture->UnlockRect(0);
    bool warned = false;
    for (const LogMessage* message : MessageManager::Instance()->GetMessages())
        warned |= message->text.find(L"image size should be power of two") != std::wstring::npos;
    EXPECT_TRUE(warned);
    delete texture;
}

// A name whose picture cannot be read gives the 64 x 64 placeholder, read for its size when the
// device texture is deferred and uploaded when it is made.
TEST_F(TextureUpload, UnreadablePictureGivesThePlaceholder) {
    Open();
    for (bool deferred : {false, true}) {
        // No readable picture lies behind this name, so both the immediate and the deferred
        // texture fall back to the placeholder.
        std::unique_ptr<Texture2D> made(Rs().CreateTexture("data\\missing", false, false, deferred, -1, false));
        auto* texture = static_cast<Texture2D_D3D8*>(made.get());
        EXPECT_EQ(texture->width, 64u) << deferred;
        EXPECT_EQ(texture->height, 64u) << deferred;
        EXPECT_EQ(texture->deviceTexture == nullptr, deferred);
        // Called in both cases, so the checks below hold whether the device texture was made at
        // creation or only now.
        texture->CreateDeviceTexture();
        ASSERT_NE(texture->deviceTexture, nullptr) << deferred;
        EXPECT_EQ(texture->memorySize, 64u * 64u * 4u) << deferred;
        EXPECT_EQ(texture->image->colorImage, nullptr) << "a named texture drops its pictures after the upload";
        EXPECT_EQ(texture->name, "data\\missing");
    }
}

}  // namespace
}  // namespace RenderTest
