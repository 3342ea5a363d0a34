// Named textures end to end: the registry and the file manager find the files, the texture image
// loads, pads, fits and halves the pictures or takes a DDS file's levels, and the device draws them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/render/texture/Texture2D_D3D8.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "tests/engine/render/RenderTestFixture.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using TestSupport::BuildCompressedDds;
using TestSupport::DdsLayout;
using TestSupport::SolidDxt1Block;
using TestSupport::SolidDxt5Block;
using TestSupport::W;

// Vertex colour for all four corners of the quad that DrawTexture draws.
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

// Each test writes its files under m_root first and then mounts, because the file manager and the
// registry are built from the root as it stands when Mount runs. A test that adds files after
// mounting mounts again.
class TextureFiles : public RenderSystemTest {
protected:
    // The file manager over the root as it is now, and the registry read from it.
    void Mount() {
        // Replaces the file manager singleton with one over m_root. The registry is made after it
        // because it finds its files through the file manager.
        FileManager::Instance(new FileManager(W(m_root), W(m_dir / "save"), true, W(m_dir / "no-program")));
        TextureInfoBox::Instance(new TextureInfoBox);
        // The log is cleared last, so lines logged while mounting do not count against a test's
        // expectations. One such line is the error for a root without "data\textures.tsf".
        MessageManager::Instance()->ClearMessages();
    }
    void Root(const std::string& name, const std::string& bytes) { m_dir.Write("root/" + name, bytes); }

    // Creates the texture through the render system by name and takes ownership of it. The cast
    // expects the render system to make Texture2D_D3D8 objects. With deferred set, the texture
    // gets its size but no device texture, as the DXT5 test checks.
    std::unique_ptr<Texture2D_D3D8> Named(const char* name, bool mipmaps = false, bool deferred = false) {
        return std::unique_ptr<Texture2D_D3D8>(
            static_cast<Texture2D_D3D8*>(Rs().CreateTexture(name, mipmaps, false, deferred, -1, false)));
    }

    // Filters the whole log by kind, in the order the message manager returns it.
    std::vector<std::wstring> Logged(int kind) const {
        std::vector<std::wstring> lines;
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            if (message->kind == kind) lines.push_back(message->text);
        return lines;
    }
    // The one line of that kind holds the text.
    void ExpectOnly(int kind, const std::wstring& text) const {
        const std::vector<std::wstring> lines = Logged(kind);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find(text), std::wstring::npos) << lines[0];
    }

    // Draws the texture on a white quad over the given back-buffer pixels, blended by its alpha
    // over the clear colour, sampling single texels.
    void DrawTexture(Texture2D* texture, float right, float bottom, const Color& background) {
        Rs().clearColor = background;
        PixelProjection();
        Rs().SetTexture(0, texture);
        Rs().SetTextureFilter(0, RenderSystem::FilterPoint);
        Rs().SetAlphaBlend(true);
        Rs().SetBlend(RenderSystem::BlendSrcAlpha, RenderSystem::BlendOneMinusSrcAlpha);
        Rs().BeginScene();
        DrawQuadGeometry(Quad{0, 0, right, bottom, {kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite}});
        Rs().EndScene();
        Rs().SetTexture(0, nullptr);
    }

    // Compares with ColorNear at the given tolerance, which is 3 unless set. The DXT and
    // placeholder checks pass 0 to require an exact match.
    void ExpectPixel(int x, int y, D3DCOLOR expected, int tolerance = 3) {
        const D3DCOLOR got = Pixel(x, y);
        EXPECT_TRUE(ColorNear(got, expected, tolerance))
            << x << "," << y << ": " << ColorText(got) << " instead of " << ColorText(expected);
    }

    TestSupport::TempDir m_dir;
    // Initialised from m_dir, which works only because m_dir is declared before it.
    std::string m_root = m_dir / "root";
};

// The bytes a device level holds, as locked.
std::string LevelBytes(IDirect3DTexture8* texture, UINT level, std::size_t size) {
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(level, &locked, nullptr, 0) != D3D_OK) return {};
    std::string bytes(static_cast<const char*>(locked.pBits), size);
    texture->UnlockRect(level);
    return bytes;
}

TEST_F(TextureFiles, JpegWithItsAlphaTgaFromAPackIsPaddedTransparently) {
    Open();
    Mount();
    // A red picture, opaque on its left half and half transparent on its right half.
    Image color;
    color.Create(300, 200, 24, true);
    color.Fill(Color{1, 0, 0, 1});
    Image alpha;
    alpha.Create(300, 200, 8, true);
    for (std::uint32_t y = 0; y < 200; ++y)
        for (std::uint32_t x = 0; x < 300; ++x) alpha.data[y * 300 + x] = x < 150 ? 255 : 128;
    ASSERT_TRUE(Image::Save(W(m_dir / "pic.jpg"), color));
    ASSERT_TRUE(Image::Save(W(m_dir / "pic_alpha.tga"), alpha));
    TestSupport::PackWriter pack;
    pack.AddFile("data/tex/pic.jpg", TestSupport::TempDir::Read(m_dir / "pic.jpg"));
    pack.AddFile("data/tex/pic_alpha.tga", TestSupport::TempDir::Read(m_dir / "pic_alpha.tga"));
    // Writes the pack as root/pack0.pak, so the pictures exist only inside it.
    pack.Save(m_dir.Write("root/pack0.pak", ""));
    // Mounts again now that pack0.pak exists, because packs are taken when the file manager is
    // built.
    Mount();

    // The name has no extension. The jpg and its _alpha.tga are found by probing, because no
    // registry lists the name.
    const auto texture = Named("data\\tex\\pic");
    ASSERT_NE(texture->deviceTexture, nullptr);
    // 300 is padded to the next power of two, 512, and 200 to 256. The picture keeps the top-left
    // corner and the padding to its right and below is transparent.
    EXPECT_EQ(texture->width, 512u);
    EXPECT_EQ(texture->height, 256u);
    // 32 bits because the 8-bit alpha picture is joined to the 24-bit colour picture, so the size
    // is 512 × 256 × 4 = 524288 bytes.
    EXPECT_EQ(texture->image->bitsPerPixel, 32u);
    EXPECT_EQ(texture->memorySize, 512u * 256u * 4u);
    ExpectOnly(MessageManager::KindWarning, L"Texture Image: 'data\\tex\\pic.jpg' image size should be power of two");

    // Half size: back-buffer pixel (x, y) shows texel (2x, 2y).
    DrawTexture(texture.get(), 256, 128, Color{0, 0, 1, 1});
    // Pixel 20 shows texel 40, which is left of column 150, so it is plain red.
    ExpectPixel(20, 20, 0xFFFF0000);   // opaque picture
    // Texel 240 has alpha 128, so red is 255 × 128/255 = 128 (0x80) and blue is 255 × 127/255 =
    // 127 (0x7F).
    ExpectPixel(120, 20, 0xFF80007F);  // half transparent picture
    // Texel 400 lies past the picture's 300 columns.
    ExpectPixel(200, 20, 0xFF0000FF);  // padding on the right: transparent
    // Row 110 shows texel row 220, which is past the picture's 200 rows.
    ExpectPixel(20, 110, 0xFF0000FF);  // padding below: transparent
    EXPECT_TRUE(Logged(MessageManager::KindError).empty());
}

// An 8 × 8 DXT5 picture is 2 × 2 blocks of 16 bytes, written row by row, so the first two blocks
// form the top half.
TEST_F(TextureFiles, SnappyCompressedDxt5FileDrawsItsColours) {
    Open();
    // Four blocks: red and green above, blue and white below.
    std::string blocks;
    for (std::uint16_t colour : {0xF800, 0x07E0, 0x001F, 0xFFFF}) blocks += SolidDxt5Block(colour);
    Root("data/tex/tiles.dds", BuildCompressedDds({8, 8, "DXT5"}, blocks));
    Mount();

    // Deferred, so the header is read for the size but nothing reaches the device.
    const auto deferred = Named("data\\tex\\tiles", false, true);
    EXPECT_EQ(deferred->width, 8u) << "the size comes from the header";
    EXPECT_EQ(deferred->deviceTexture, nullptr);

    const auto texture = Named("data\\tex\\tiles");
    ASSERT_NE(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->image->format, static_cast<std::uint32_t>(TextureImage::FormatDXT5));
    // Four blocks of 16 bytes.
    EXPECT_EQ(texture->memorySize, 64u);
    // A 64 × 64 quad over 8 texels makes each 4 × 4 block cover 32 × 32 pixels, so pixels 16 and
    // 48 fall at block centres.
    DrawTexture(texture.get(), 64, 64, Color{0, 0, 0, 1});
    ExpectPixel(16, 16, 0xFFFF0000, 0);
    ExpectPixel(48, 16, 0xFF00FF00, 0);
    ExpectPixel(16, 48, 0xFF0000FF, 0);
    ExpectPixel(48, 48, 0xFFFFFFFF, 0);
    EXPECT_TRUE(Logged(MessageManager::KindError).empty());
}

TEST_F(TextureFiles, EveryLevelOfACompressedFileReachesTheDevice) {
    Open();
    const std::string red = SolidDxt1Block(0xF800), green = SolidDxt1Block(0x07E0), blue = SolidDxt1Block(0x001F);
    // Three levels. 8 × 8 is four 8-byte DXT1 blocks; 4 × 4 and 2 × 2 are one block each, because
    // a DXT block always covers 4 × 4 texels.
    Root("data/tex/mips.dds", BuildCompressedDds({8, 8, "DXT1", 3}, red + red + red + red + green + blue));
    Root("data/tex/single.dds", BuildCompressedDds({8, 8, "DXT1"}, red + red + red + red));
    Mount();

    const auto texture = Named("data\\tex\\mips", true);
    ASSERT_NE(texture->deviceTexture, nullptr);
    EXPECT_EQ(texture->deviceTexture->GetLevelCount(), 3u) << "the levels the file holds";
    // 32 + 8 + 8 = 48 bytes, with all three levels counted.
    EXPECT_EQ(texture->memorySize, 32u + 8u + 8u);
    // The first 8 bytes of each level, its first block, show which colour that level received.
    EXPECT_EQ(LevelBytes(texture->deviceTexture.get(), 0, 8), red);
    EXPECT_EQ(LevelBytes(texture->deviceTexture.get(), 1, 8), green);
    EXPECT_EQ(LevelBytes(texture->deviceTexture.get(), 2, 8), blue);
    EXPECT_TRUE(texture->image->wantsMipmaps);

    // The same request, on a file that holds only one level.
    const auto single = Named("data\\tex\\single", true);
    ASSERT_NE(single->deviceTexture, nullptr);
    EXPECT_EQ(single->deviceTexture->GetLevelCount(), 1u);
    EXPECT_FALSE(single->image->wantsMipmaps) << "a file of one level has none to give";
    EXPECT_TRUE(Logged(MessageManager::KindError).empty());
}

TEST_F(TextureFiles, AFileHoldingFewerLevelsThanItAnnouncesDrawsItsFirst) {
    Open();
    const std::string red = SolidDxt1Block(0xF800);
    // The header announces three levels; the stream stops after the first.
    Root("data/tex/short.dds", BuildCompressedDds({8, 8, "DXT1", 3}, red + red + red + red));
    Mount();
    // Runs with and without mip levels requested. The log is cleared on each pass, so the counts
    // below belong to that pass.
    for (const bool mipmaps : {false, true}) {
        SCOPED_TRACE(mipmaps ? "mip levels wanted" : "no mip levels wanted");
        MessageManager::Instance()->ClearMessages();
        const auto texture = Named("data\\tex\\short", mipmaps);
        ASSERT_NE(texture->deviceTexture, nullptr);
        // The placeholder is 64 × 64, so a width of 8 shows that the file's own level 0 was used.
        EXPECT_EQ(texture->width, 8u) << "not the placeholder";
        EXPECT_EQ(texture->deviceTexture->GetLevelCount(), 1u);
        EXPECT_EQ(LevelBytes(texture->deviceTexture.get(), 0, 8), red);
        EXPECT_TRUE(Logged(MessageManager::KindError).empty());
        // The short file is logged only when mip levels are requested, and then as a warning, not
        // an error.
        EXPECT_EQ(Logged(MessageManager::KindWarning).size(), mipmaps ? 1u : 0u);
        if (mipmaps) {
            EXPECT_FALSE(texture->image->wantsMipmaps) << "it draws from level 0 alone";
        }
    }
}

TEST_F(TextureFiles, MissingOrBrokenFilesGiveThePlaceholderAndALogLine) {
    Open();
    // 8 × 8 DXT5 needs 4 blocks of 16 bytes, 64 bytes in all; one extra byte makes the file the
    // wrong length.
    Root("data/tex/long.dds", BuildCompressedDds({8, 8, "DXT5"}, std::string(4 * 16 + 1, 'x')));
    // No four-character code and 256 bytes, which is 8 × 8 × 4, so an uncompressed picture. It is
    // reported as a plain message rather than an error.
    Root("data/tex/rgb.dds", BuildCompressedDds({8, 8, "", 1, 0x40}, std::string(256, 'x')));
    Mount();
    // "nothing" has no file at all, so probing settles on a .bmp name and the error names
    // nothing.bmp.
    const struct {
        const char* name;
        int kind;
        const wchar_t* text;  // part of the logged line
    } cases[] = {
        {"data\\tex\\nothing", MessageManager::KindError, L"nothing.bmp"},
        {"data\\tex\\long", MessageManager::KindError, L"Incorrect 'data\\tex\\long.dds' file format"},
        {"data\\tex\\rgb", MessageManager::KindMessage, L"DDS format not supported (only DXTn)!"},
    };
    // Each case clears the log first. A match in any line of the expected kind counts.
    for (const auto& c : cases) {
        MessageManager::Instance()->ClearMessages();
        const auto texture = Named(c.name);
        ASSERT_NE(texture->deviceTexture, nullptr) << c.name;
        // The placeholder is 64 × 64 whatever size the file announced.
        EXPECT_EQ(texture->width, 64u) << c.name;
        EXPECT_EQ(texture->height, 64u) << c.name;
        bool logged = false;
        for (const std::wstring& line : Logged(c.kind)) logged |= line.find(c.text) != std::wstring::npos;
        EXPECT_TRUE(logged) << c.name;
        DrawTexture(texture.get(), 64, 64, Color{0, 0, 1, 1});
        // The two pixels must differ, so the placeholder's pattern is drawn rather than a flat
        // colour.
        ExpectPixel(4, 4, 0xFFFFFF00, 0);   // yellow square
        ExpectPixel(12, 4, 0xFF000000, 0);  // black square
    }
}

TEST_F(TextureFiles, SizeKnownToTheRegistryIsNotReadFromTheFile) {
    Open();
    // Entry fields in order: name, colour extension, alpha suffix, width, height, bits per pixel,
    // format, flag. The .png file itself is never written.
    Root("data/textures.tsf", TestSupport::BuildTextureRegistry({{"data\\tex\\known", ".png", "", 128, 32, 24, 1, 9}}));
    Mount();
    // Deferred, so the size can only come from the registry; there is no file to read.
    const auto texture = Named("data\\tex\\known", false, true);
    EXPECT_EQ(texture->width, 128u);
    EXPECT_EQ(texture->height, 32u);
    EXPECT_EQ(texture->image->colorFile, "data\\tex\\known.png");
    EXPECT_EQ(texture->image->registryFlag, 9);
    // Mount cleared the log, so any message here would come from trying to open the file.
    EXPECT_TRUE(MessageManager::Instance()->GetMessages().empty()) << "no file was opened";
}

TEST_F(TextureFiles, AlphaPictureOfAnotherSizeIsScaledToTheColourPicture) {
    Open();
    Mount();
    Image color, alpha;
    color.Create(256, 256, 24, true);
    color.Fill(Color{0, 1, 0, 1});
    alpha.Create(128, 128, 8, true);
    alpha.Fill(Color{1, 1, 1, 1});
    ASSERT_TRUE(Image::Save(W(m_root + "/data/tex/big.bmp"), color));
    ASSERT_TRUE(Image::Save(W(m_root + "/data/tex/big_alpha.tga"), alpha));
    Mount();
    // Built from a name and loaded directly, without the render system creating a texture.
    TextureImage image("data\\tex\\big", false, false);
    image.LoadImages();
    ASSERT_NE(image.alphaImage, nullptr);
    // The 128 × 128 alpha picture is stretched to the colour picture's 256 × 256, with one
    // warning.
    EXPECT_EQ(image.alphaImage->width, 256u);
    EXPECT_EQ(image.alphaImage->height, 256u);
    ExpectOnly(MessageManager::KindWarning,
               L"Texture Image: 'data\\tex\\big_alpha.tga' image size should be the same as 'data\\tex\\big.bmp'");
}

// Every byte is 100, so any average of its pixels is 100 again; the mip-level cases rely on that.
std::unique_ptr<Image> Flat(std::uint32_t width, std::uint32_t height, std::uint32_t bits = 24) {
    auto image = std::make_unique<Image>();
    image->Create(width, height, bits, true);
    std::memset(image->data, 100, image->size);
    return image;
}

TEST_F(TextureFiles, PictureLargerThanTheDeviceTakesIsScaledDown) {
    Open();
    // Device limits of 64 × 32.
    Rs().maxTextureWidth = 64;
    Rs().maxTextureHeight = 32;
    // A 128 × 16 picture with a matching 8-bit alpha picture.
    TextureImage image(Flat(128, 16), Flat(128, 16, 8), false, false);
    image.LoadImages();
    // The width of 128 exceeds 64 and comes down to 64. The height of 16 already fits within 32
    // and stays, so the shape changes. The alpha picture follows the new width.
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 16u);
    EXPECT_EQ(image.alphaImage->width, 64u);
}

TEST_F(TextureFiles, MipLevelsFollowTheSettingsAndShowWhoWantedThem) {
    Open();
    // These settings are global; each case sets both of them before building its image.
    Config::EngineVariables& settings = *Config::Instance()->GetEngineVariables();
    // levels counts only the halved pictures, 2 × 2 and 1 × 1, not the 4 × 4 original.
    const struct {
        bool useMipMapping, showMipMaps, wanted;
        std::size_t levels;
        std::vector<std::uint8_t> firstLevelPixel;
    } cases[] = {
        {false, true, true, 0, {}},         {true, false, true, 2, {100, 100, 100}}, {true, false, false, 0, {}},
        {true, true, true, 2, {0, 255, 0}}, {true, true, false, 2, {255, 0, 0}},
    };
    // Without useMipMapping, no levels are made even when they are wanted. With showMipMaps, the
    // first level holds a fixed pixel value, one for wanted and another for not wanted, instead of
    // the average of the flat 100s.
    for (const auto& c : cases) {
        *settings.useMipMapping = c.useMipMapping;
        *settings.showMipMaps = c.showMipMaps;
        TextureImage image(Flat(4, 4), nullptr, c.wanted, c.showMipMaps);
        image.LoadImages();
        ASSERT_EQ(image.levels.size(), c.levels) << c.useMipMapping << c.showMipMaps << c.wanted;
        if (c.levels == 0) continue;
        // The first three bytes, which are the first pixel of the 24-bit level.
        EXPECT_EQ(std::vector<std::uint8_t>(image.levels[0]->data, image.levels[0]->data + 3), c.firstLevelPixel);
        // Releasing drops the generated levels but keeps the colour picture handed to the
        // constructor.
        image.ReleaseImages();
        EXPECT_TRUE(image.levels.empty());
        EXPECT_NE(image.colorImage, nullptr) << "pictures handed in are kept";
    }
}

TEST_F(TextureFiles, LevelsAverageTwoByTwoBlocksAndRepeatASingleColumn) {
    Open();
    // 1 x 8 grey picture 0, 10, 20, ...: each level pixel is (2a + 2b + 2) / 4 of the two above it.
    auto column = std::make_unique<Image>();
    column->Create(1, 8, 8, true);
    // The column holds 0, 10, … 70.
    for (std::uint8_t y = 0; y < 8; ++y) column->data[y] = static_cast<std::uint8_t>(10 * y);
    TextureImage tall(std::move(column), nullptr, true, false);
    // With one column, each pair of rows is averaged as if the column stood twice: (2·0 + 2·10 +
    // 2) / 4 = 5 and (2·20 + 2·30 + 2) / 4 = 25.
    tall.GenerateMipmaps();
    // 1 × 8 halves to 1 × 4, then 1 × 2, then 1 × 1.
    ASSERT_EQ(tall.levels.size(), 3u);
    EXPECT_EQ(tall.levels[0]->width, 1u);
    EXPECT_EQ(tall.levels[0]->height, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(tall.levels[0]->data, tall.levels[0]->data + 4),
              (std::vector<std::uint8_t>{5, 25, 45, 65}));
    EXPECT_EQ(tall.levels[2]->height, 1u);
    // Level 1 holds (2·5 + 2·25 + 2) / 4 = 15 and (2·45 + 2·65 + 2) / 4 = 55, so level 2 gives
    // (2·15 + 2·55 + 2) / 4 = 35.
    EXPECT_EQ(tall.levels[2]->data[0], 35);

    // 5 x 3: levels 2 x 1 and 1 x 1; the last column and row do not reach the first level.
    auto odd = std::make_unique<Image>();
    odd->Create(5, 3, 8, true);
    // 255 in column 4 and row 2, 40 everywhere else.
    for (std::uint32_t i = 0; i < 15; ++i) odd->data[i] = (i % 5 == 4 || i / 5 == 2) ? 255 : 40;
    TextureImage wide(std::move(odd), nullptr, true, false);
    // 5 × 3 halves, rounding down, to 2 × 1. Its two 2 × 2 blocks cover columns 0 to 3 of rows 0
    // and 1, which are all 40.
    wide.GenerateMipmaps();
    ASSERT_EQ(wide.levels.size(), 2u);
    EXPECT_EQ(wide.levels[0]->width, 2u);
    EXPECT_EQ(wide.levels[0]->height, 1u);
    EXPECT_EQ(wide.levels[0]->data[0], 40);
    EXPECT_EQ(wide.levels[0]->data[1], 40);
    EXPECT_EQ(wide.levels[1]->width, 1u);
}

TEST_F(TextureFiles, CompressedLevelIsCopiedOnlyWhenItHoldsItsBlocks) {
    Open();
    // A 4 × 4 24-bit picture of 48 bytes, released into the texture, which then owns it.
    std::unique_ptr<Texture2D_D3D8> texture(static_cast<Texture2D_D3D8*>(
        Rs().CreateTextureFromImage("blocks", Flat(4, 4).release(), nullptr, false, true, -1, false)));
    IDirect3DTexture8* deviceTexture = nullptr;
    // A one-level 4 × 4 DXT5 device texture replaces the texture's own, and the image is marked
    // DXT5, so the picture's bytes no longer match the level.
    ASSERT_EQ(Real().CreateTexture(4, 4, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &deviceTexture), D3D_OK);
    texture->deviceTexture.reset(deviceTexture);
    texture->image->format = TextureImage::FormatDXT5;

    // 48 bytes of pixels where the level has one 16-byte block.
    texture->Upload();
    // The upload is refused: nothing is counted, and one error names the texture.
    EXPECT_EQ(texture->memorySize, 0u);
    ASSERT_EQ(Logged(MessageManager::KindError).size(), 1u);
    EXPECT_NE(Logged(MessageManager::KindError)[0].find(L"'blocks'"), std::wstring::npos);

    const std::string block = SolidDxt5Block(0x07E0);
    // Recreated as 4 × 4 at 32 bits with 16 bytes of data, exactly one DXT5 block.
    texture->image->colorImage->Create(4, 4, 32, true, 16);
    std::memcpy(texture->image->colorImage->data, block.data(), 16);
    texture->Upload();
    EXPECT_EQ(texture->memorySize, 16u);
    EXPECT_EQ(LevelBytes(texture->deviceTexture.get(), 0, 16), block);
    // Still only the one error from the first upload.
    EXPECT_EQ(Logged(MessageManager::KindError).size(), 1u);
}

}  // namespace
}  // namespace RenderTest
