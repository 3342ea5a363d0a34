// PVR textures through the texture image of the screensaver's build: a shader over one is drawn, its
// size and format are read from the header before any pixel, its mip levels reach the device up to
// the first that fails, and without the screensaver's readers "pvr" is refused as any unknown
// picture is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/time/TimerManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "screensaver/textures/TextureReaders.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/PvrFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::BuildPvr;
using TestSupport::PvrLayout;
using TestSupport::W;

// D3DCOLOR values, written as 0xAARRGGBB.
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kBlack = 0xFF000000;

// An 8 x 8 RGBA 8888 level whose quarters are red, green (top) and blue, white (bottom).
std::string Quarters() {
    // Pixels run row by row at 4 bytes each (r, g, b, a). For example, (6, 1) in the top right is
    // green, and (6, 6) in the bottom right has all three channels at 255, which is white.
    std::string pixels;
    for (std::uint32_t y = 0; y < 8; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            const bool right = x >= 4, bottom = y >= 4;
            const std::uint8_t r = !bottom && !right ? 255 : bottom && right ? 255 : 0;
            const std::uint8_t g = !bottom && right ? 255 : bottom && right ? 255 : 0;
            const std::uint8_t b = bottom ? 255 : 0;
            pixels += std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b), '\xFF'};
        }
    }
    return pixels;
}

class PvrTextures : public RenderSystemTest {
protected:
    void SetUp() override {
        RenderSystemTest::SetUp();
        ScenePlayer::RegisterTextureReaders();
        Open();
        TimerManager::Instance(new TimerManager);
    }
    void TearDown() override {
        m_shaders.reset();
        // The game program's table: no "pvr".
        RegisterTextureFileReader("pvr", {});
        RenderSystemTest::TearDown();
    }

    // The files under the root, the registry naming the textures by their ".pvr" files.
    void Mount(const std::vector<std::pair<std::string, std::string>>& textures) {
        std::vector<TestSupport::RegistryEntry> entries;
        for (const auto& [name, bytes] : textures) {
            // Written under root/data/tex, so the path matches the entry name data\tex\name once
            // root is mounted.
            m_dir.Write("root/data/tex/" + name + ".pvr", bytes);
            TestSupport::RegistryEntry entry;
            entry.name = "data\\tex\\" + name;
            entry.colorExtension = ".pvr";
            entries.push_back(entry);
        }
        // The registry is searched by halves.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        m_dir.Write("root/data/textures.tsf", TestSupport::BuildTextureRegistry(entries));
        // The file manager is rooted at the temporary root, and the registry sits at
        // data/textures.tsf inside it.
        FileManager::Instance(new FileManager(W(m_dir / "root"), L"", false));
        TextureInfoBox::Instance(new TextureInfoBox);
        MessageManager::Instance()->ClearMessages();
        // Made last, after the files, the registry and the info box are in place.
        m_shaders = std::make_unique<ShaderManager>();
    }

    // Names the texture without an extension. The registry entry supplies ".pvr".
    Shader* ShaderOf(const std::string& texture, bool mipmaps = false) {
        ShaderDescriptor descriptor;
        descriptor.AddLayer("data\\tex\\" + texture, mipmaps, true);
        return m_shaders->GetShader(descriptor, ShaderManager::ModeManaged, true, false, -1);
    }

    // Draws a white quad over (100, 60)-(220, 180) with the shader applied; the pixels asked for.
    std::vector<D3DCOLOR> Draw(Shader& shader, const std::vector<std::array<int, 2>>& points) {
        PixelProjection();
        Rs().BeginScene();
        shader.Apply();
        DrawQuadGeometry(Quad{100, 60, 220, 180, {kWhite, kWhite, kWhite, kWhite}});
        Rs().EndScene();
        std::vector<D3DCOLOR> colors;
        // Each point is read before SwapBuffers.
        for (const auto& point : points) colors.push_back(Pixel(point[0], point[1]));
        Rs().SwapBuffers();
        return colors;
    }

    std::unique_ptr<Texture2D_D3D8> Named(const std::string& name, bool mipmaps, bool deferred) {
        return std::unique_ptr<Texture2D_D3D8>(static_cast<Texture2D_D3D8*>(
            Rs().CreateTexture(("data\\tex\\" + name).c_str(), mipmaps, false, deferred, -1, false)));
    }

    // The 64-texel placeholder checkerboard: neighbouring 8-texel squares yellow and black.
    void ExpectCheckerboard(Shader& shader) {
        // The quad is 120 pixels across for 64 texels, so an 8-texel square spans 15 pixels. x =
        // 107 and x = 122 fall in the first and second squares, so their colours must differ. The
        // tolerance is 24.
        const std::vector<D3DCOLOR> colors = Draw(shader, {{{107, 67}}, {{122, 67}}});
        const bool firstYellow = ColorNear(colors[0], kYellow, 24);
        EXPECT_TRUE(firstYellow || ColorNear(colors[0], kBlack, 24)) << ColorText(colors[0]);
        EXPECT_TRUE(ColorNear(colors[1], firstYellow ? kBlack : kYellow, 24)) << ColorText(colors[1]);
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<ShaderManager> m_shaders;
};

TEST_F(PvrTextures, AShaderOverAPvrTextureIsDrawn) {
    const std::uint32_t colour = TestSupport::PvrtcOpaqueColours(31, 16, 0, 31, 16, 0);
    std::string blocks;
    for (int i = 0; i < 4; ++i) blocks += TestSupport::PvrtcBlock(0x5A5A5A5A, colour);
    Mount({{"quarters", BuildPvr(PvrLayout{8, 8, 0x12}, Quarters())},
           {"orange", BuildPvr(PvrLayout{8, 8, 0x19}, blocks)}});

    Shader* quarters = ShaderOf("quarters");
    // Each of the 8 texels spans 15 pixels. (125, 85) falls on texel (1, 1), which is red, and
    // (195, 155) falls on texel (6, 6), which is white.
    const std::vector<D3DCOLOR> colors = Draw(*quarters, {{{125, 85}}, {{195, 85}}, {{125, 155}}, {{195, 155}}});
    const D3DCOLOR expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ColorNear(colors[i], expected[i], 3)) << i << ": " << ColorText(colors[i]);

    Shader* orange = ShaderOf("orange");
    const D3DCOLOR pixel = Draw(*orange, {{{160, 120}}})[0];
    // Both colours are (31, 16, 0). At 8 bits, 31 becomes 255 and 16 becomes (16 * 255 + 15) / 31
    // = 132, or 0x84.
    EXPECT_TRUE(ColorNear(pixel, 0xFFFF8400, 3)) << ColorText(pixel);
    EXPECT_TRUE(LogErrors().empty());
    m_shaders->ReleaseShader(quarters);
    m_shaders->ReleaseShader(orange);
}

TEST_F(PvrTextures, TheHeaderDescribesADeferredTextureAndLevelsDecodeTo32Bits) {
    std::string blocks(4 * 32, '\0');  // 8 x 8, 4 x 4, 2 x 2 and 1 x 1 at 4 bpp, 32 bytes each
    Mount({{"chain", BuildPvr(PvrLayout{8, 8, 0x19, 4, true}, blocks)},
           {"single", BuildPvr(PvrLayout{8, 8, 0x19, 4, false}, blocks)}});

    const auto deferred = Named("chain", true, true);
    // A deferred texture has no device texture yet. Its width, format and mip request come from
    // the header alone.
    EXPECT_EQ(deferred->deviceTexture, nullptr);
    EXPECT_EQ(deferred->width, 8u);
    EXPECT_EQ(deferred->image->bitsPerPixel, 32u);
    // 13 is the code for header type 0x19.
    EXPECT_EQ(deferred->image->format, 13u) << "the header's code, reported";
    EXPECT_TRUE(deferred->image->wantsMipmaps);

    const auto chain = Named("chain", true, false);
    ASSERT_NE(chain->deviceTexture, nullptr);
    EXPECT_EQ(chain->deviceTexture->GetLevelCount(), 4u);
    EXPECT_EQ(chain->image->format, static_cast<std::uint32_t>(TextureImage::Format32));
    // The texel counts of the four levels are 64 + 16 + 4 + 1. At 4 bytes each, that makes 340
    // bytes.
    EXPECT_EQ(chain->memorySize, (64u + 16u + 4u + 1u) * 4u);

    const auto single = Named("single", true, true);
    EXPECT_FALSE(single->image->wantsMipmaps) << "without the flag the file has one level";
    EXPECT_TRUE(LogErrors().empty());
}

TEST_F(PvrTextures, AFailedLevelEndsTheChain) {
    // Levels 0 and 1 of an 8 x 8 RGBA 8888 file, then the file stops.
    Mount({{"short", BuildPvr(PvrLayout{8, 8, 0x12, 4, true}, Quarters() + std::string(64, '\x40'))}});
    const auto texture = Named("short", true, false);
    ASSERT_NE(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->width, 8u) << "not the placeholder";
    EXPECT_EQ(texture->deviceTexture->GetLevelCount(), 2u);
    EXPECT_EQ(LogErrors().size(), 1u) << "level 2 is logged";
}

TEST_F(PvrTextures, DamagedFilesShowThePlaceholder) {
    PvrLayout huge{65536, 65536, 0x12};
    // huge is refused at opening, empty fails on its level and odd has the unsupported type 0x11.
    // Each one leaves the checkerboard in place.
    Mount({{"huge", BuildPvr(huge, std::string(64, '\0'))},
           {"empty", BuildPvr(PvrLayout{8, 8, 0x12}, "")},
           {"odd", BuildPvr(PvrLayout{8, 8, 0x11}, std::string(128, '\0'))}});
    for (const char* name : {"huge", "empty", "odd"}) {
        SCOPED_TRACE(name);
        Shader* shader = ShaderOf(name);
        ExpectCheckerboard(*shader);
        m_shaders->ReleaseShader(shader);
    }
}

TEST_F(PvrTextures, WithoutTheScreensaversReadersPvrIsAnUnknownPicture) {
    // Registering an empty reader removes "pvr", as TearDown does.
    RegisterTextureFileReader("pvr", {});
    EXPECT_EQ(FindTextureFileReader("pvr"), nullptr);
    Mount({{"quarters", BuildPvr(PvrLayout{8, 8, 0x12}, Quarters())}});
    Shader* shader = ShaderOf("quarters");
    ExpectCheckerboard(*shader);
    bool unknown = false;
    for (const std::wstring& line : LogErrors())
        unknown = unknown || line.find(L"Unknown 'data\\tex\\quarters.pvr' image file type") != std::wstring::npos;
    EXPECT_TRUE(unknown);
    m_shaders->ReleaseShader(shader);

    ScenePlayer::RegisterTextureReaders();
    EXPECT_NE(FindTextureFileReader("pvr"), nullptr);
    // "PVR" finds no reader.
    EXPECT_EQ(FindTextureFileReader("PVR"), nullptr) << "extensions compare as written, as \"dds\" does";
}

}  // namespace
}  // namespace RenderTest
