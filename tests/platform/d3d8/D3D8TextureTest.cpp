// Textures through the device: texel-exact drawing, the texture transform, addressing and
// filtering, mip levels, DXT blocks, locking, and the references that stages hold.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/d3d8/D3D8TestDevice.h"

namespace D3D8Test {
namespace {

// Texels as bytes B, G, R, A (the memory order of A8R8G8B8).
std::vector<BYTE> Texels(std::initializer_list<D3DCOLOR> colors) {
    // Each colour adds four bytes. The shifts and truncating casts take the bytes from the lowest
    // (blue) to the highest (alpha).
    std::vector<BYTE> bytes;
    for (D3DCOLOR c : colors) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(static_cast<BYTE>(c >> 8));
        bytes.push_back(static_cast<BYTE>(c >> 16));
        bytes.push_back(static_cast<BYTE>(c >> 24));
    }
    return bytes;
}

// The render target is 8x8 and the states are flat. Each test creates, binds, unbinds and releases
// its own textures.
class D3D8Texture : public Device {
protected:
    void SetUp() override {
        Open(8, 8);
        FlatStates();
    }
    // Texture coordinates 0..1 over the quad, moved by half a texel so that texel centres fall on
    // pixel centres, as the engine's materials do.
    void DrawTextured(float left, float top, float right, float bottom, UINT textureWidth, UINT textureHeight,
                      D3DCOLOR diffuse = 0xFFFFFFFF) {
        // A 4-texel-wide texture gets an offset of 0.125. Pixel 1 of a 4-pixel quad then samples
        // 0.25 + 0.125 = 0.375, which is the centre of texel 1.
        SetTextureTransform(0, 1, 1, 0.5f / static_cast<float>(textureWidth), 0.5f / static_cast<float>(textureHeight));
        DrawQuad(left, top, right, bottom, diffuse);
    }
    // su and sv scale u and v. tu and tv are added after the scaling.
    void SetTextureTransform(DWORD stage, float su, float sv, float tu, float tv) {
        D3DMATRIX m = IdentityMatrix();
        m._11 = su;
        m._22 = sv;
        m._31 = tu;  // the 2D translation sits in the third row
        m._32 = tv;
        // D3DTTFF_COUNT2 makes the stage apply the matrix and keep two coordinates. Without this
        // flag the matrix set below would not affect sampling.
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2), D3D_OK);
        // The stage's own matrix is selected by adding the stage to D3DTS_TEXTURE0.
        ASSERT_EQ(m_device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &m), D3D_OK);
    }
    // Magnification and minification always use the same filter. With the default mip filter of
    // NONE, only level 0 is sampled.
    void SetFilter(DWORD stage, D3DTEXTUREFILTERTYPE filter, D3DTEXTUREFILTERTYPE mip = D3DTEXF_NONE) {
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_MAGFILTER, filter), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_MINFILTER, filter), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_MIPFILTER, mip), D3D_OK);
    }
    // Blending stays on for the rest of the test once this is called.
    void Blend(D3DBLEND source, D3DBLEND destination) {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, source), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, destination), D3D_OK);
    }
};

// A 4x4 texture is drawn onto a 4x4 quad, one texel per pixel, with both point and linear
// filtering.
TEST_F(D3D8Texture, TexelAlignedQuadReadsBackTexelExact) {
    std::vector<D3DCOLOR> colors;
    // Each channel follows its own formula, so all 16 texels differ. For i = 15 the colour is R
    // 243, G 60, B 105, and every value stays below 256.
    for (DWORD i = 0; i < 16; ++i) colors.push_back(0xFF000000 | (i * 16 + 3) << 16 | (255 - i * 13) << 8 | i * 7);
    std::vector<BYTE> bytes;
    // The bytes are in row-major order: colours[y * 4 + x] is texel (x, y).
    for (D3DCOLOR c : colors) {
        const auto texel = Texels({c});
        bytes.insert(bytes.end(), texel.begin(), texel.end());
    }
    IDirect3DTexture8* texture = MakeTexture(4, 4, D3DFMT_A8R8G8B8, bytes);
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Bilinear filtering gives texel-exact colours only when every sample hits a texel centre.
    for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SetFilter(0, filter);
        Begin();
        // The quad covers pixel columns 2..5 and rows 1..4.
        DrawTextured(2, 1, 6, 5, 4, 4);
        End();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(ColorText(Pixel(2 + x, 1 + y)), ColorText(colors[static_cast<std::size_t>(y * 4 + x)]))
                    << "filter " << filter << " texel " << x << "," << y;
        // Pixels just left of the quad and just past its right edge keep the black clear colour,
        // which shows that the quad covers no more than its own pixels.
        EXPECT_EQ(ColorText(Pixel(1, 1)), ColorText(0xFF000000));
        EXPECT_EQ(ColorText(Pixel(6, 4)), ColorText(0xFF000000));
    }
    // The texture is unbound before it is released.
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(D3D8Texture, TextureTransformAndAddressingMoveTheTexels) {
    // Two texels, red and blue, over four pixels: with no transform the samples fall on u = 0,
    // 0.25, 0.5, 0.75; the transform's row-3 translation moves them onto texel centres.
    IDirect3DTexture8* texture = MakeTexture(2, 1, D3DFMT_A8R8G8B8, Texels({0xFFFF0000, 0xFF0000FF}));
    // Every case draws a 4x1 quad and reads back one row.
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // With point filtering, a sample below u = 0.5 (after wrapping) reads R and any other reads B.
    // For offset 0.625, the samples 0.625, 0.875, 1.125 and 1.375 wrap to B, B, R, R. With
    // clamping, the last two samples stay on B.
    constexpr D3DCOLOR R = 0xFFFF0000, B = 0xFF0000FF;
    struct Case {
        float su, tu;
        D3DTEXTUREADDRESS address;
        D3DCOLOR expected[4];
    } cases[] = {
        {1, 0.125f, D3DTADDRESS_WRAP, {R, R, B, B}},  {1, 0.625f, D3DTADDRESS_WRAP, {B, B, R, R}},
        {1, 0.625f, D3DTADDRESS_CLAMP, {B, B, B, B}}, {0.5f, 0.0625f, D3DTADDRESS_WRAP, {R, R, R, R}},
        {-1, 0.875f, D3DTADDRESS_WRAP, {B, B, R, R}},
    };
    // Point filtering makes each pixel exactly one texel's colour.
    SetFilter(0, D3DTEXF_POINT);
    for (const Case& c : cases) {
        // Only U is set. The texture is one texel high and v is fixed at its centre by tv = 0.5.
        ASSERT_EQ(m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address), D3D_OK);
        // The scale of -1 in the last case reverses the order of the samples: 0.875, 0.625, 0.375
        // and 0.125 give B, B, R, R.
        SetTextureTransform(0, c.su, 1, c.tu, 0.5f);
        Begin();
        DrawQuad(0, 0, 4, 1, 0xFFFFFFFF);
        End();
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ColorText(Pixel(x, 0)), ColorText(c.expected[x]))
                << "scale " << c.su << " offset " << c.tu << " address " << c.address << " pixel " << x;
    }
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// The filter changes between draws of the same bound texture. The draw must use the filter that is
// set at that moment.
TEST_F(D3D8Texture, FilterIsTheStagesAtEachDraw) {
    IDirect3DTexture8* texture = MakeTexture(2, 1, D3DFMT_A8R8G8B8, Texels({0xFFFF0000, 0xFF0000FF}));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Going back to POINT after LINEAR checks that a second change of filter also takes effect.
    for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_POINT}) {
        SetFilter(0, filter);
        Begin();
        // The 2-texel texture is stretched over 8 pixels, so each texel spans four pixels.
        DrawQuad(0, 0, 8, 1, 0xFFFFFFFF);
        End();
        // Pixel 3 samples u = 3 / 8: inside texel 0, a quarter of the way from texel 1's centre.
        if (filter == D3DTEXF_POINT)
            EXPECT_EQ(ColorText(Pixel(3, 0)), ColorText(0xFFFF0000));
        else
            EXPECT_NE(ColorText(Pixel(3, 0)), ColorText(0xFFFF0000));
    }
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// Only some of the mip levels hold data. Levels that were never written must not be sampled.
TEST_F(D3D8Texture, MipLevelsBeyondThoseUploadedAreNotSampled) {
    IDirect3DTexture8* texture = nullptr;
    // Passing 0 levels asks for the full chain. For 4x4 that is 4x4, 2x2 and 1x1, three levels in
    // all.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    // Writes the colour into size x size texels of one level, 4 bytes at a time, with no gap
    // between rows.
    auto fill = [&](UINT level, UINT size, D3DCOLOR color) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        for (UINT i = 0; i < size * size; ++i) std::memcpy(static_cast<BYTE*>(locked.pBits) + i * 4, &color, 4);
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    };
    // Only level 0 is filled here. Levels 1 and 2 stay as they were created.
    fill(0, 4, 0xFFFF0000);
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Point mip filtering picks one level per pixel, with no blending between levels.
    SetFilter(0, D3DTEXF_POINT, D3DTEXF_POINT);
    Begin();
    DrawTextured(0, 0, 4, 4, 4, 4);
    DrawTextured(4, 4, 6, 6, 4, 4);  // minified: would want level 1, which is missing
    End();
    EXPECT_EQ(ColorText(Pixel(1, 1)), ColorText(0xFFFF0000));
    // Level 1 has not been written yet, so the minified quad still shows level 0's red.
    EXPECT_EQ(ColorText(Pixel(5, 5)), ColorText(0xFFFF0000));

    // Once level 1 is filled, the 2x2 quad, which is half the texture's size, samples it and turns
    // green. The full-size quad stays red.
    fill(1, 2, 0xFF00FF00);
    Begin();
    DrawTextured(0, 0, 4, 4, 4, 4);
    DrawTextured(4, 4, 6, 6, 4, 4);
    End();
    EXPECT_EQ(ColorText(Pixel(1, 1)), ColorText(0xFFFF0000));
    EXPECT_EQ(ColorText(Pixel(5, 5)), ColorText(0xFF00FF00));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// Each case gives the level count and the pitches of level 0 and the last level. A DXT pitch is
// bytes per row of 4x4 blocks: 16 texels wide is 4 blocks x 8 bytes = 32 for DXT1, or x 16 = 64
// for DXT3.
TEST_F(D3D8Texture, LockGivesThePitchAndLevelsDirect3DHas) {
    struct Case {
        D3DFORMAT format;
        UINT width, height, levels;
        DWORD levelCount;
        INT pitch0, pitchLast;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 8, 4, 1, 1, 32, 32}, {D3DFMT_X8R8G8B8, 8, 4, 0, 4, 32, 4},
        {D3DFMT_DXT1, 16, 16, 0, 5, 32, 8},    {D3DFMT_DXT3, 16, 8, 0, 5, 64, 16},
        {D3DFMT_DXT5, 8, 8, 1, 1, 32, 32},     {D3DFMT_A8R8G8B8, 256, 1, 0, 9, 1024, 4},
        {D3DFMT_DXT2, 4, 4, 0, 3, 16, 16},     {D3DFMT_DXT4, 4, 4, 9, 3, 16, 16},
    };
    // At the 1x1 level, DXT formats still take one whole block (8 or 16 bytes), while A8R8G8B8 and
    // X8R8G8B8 take 4 bytes.
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = nullptr;
        // The last case asks for 9 levels on a 4x4 texture and expects 3, the length of the full
        // chain.
        ASSERT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), c.levelCount) << c.format;
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.pitch0) << c.format;
        // Locking a level that is already locked must fail and leave the first lock in place, so
        // the unlock after it still succeeds.
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL) << "unlocked twice";
        const UINT last = texture->GetLevelCount() - 1;
        ASSERT_EQ(texture->LockRect(last, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.pitchLast) << c.format;
        ASSERT_EQ(texture->UnlockRect(last), D3D_OK);
        // The index one past the last level must be rejected.
        EXPECT_EQ(texture->LockRect(last + 1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
        // The test held the only reference, so this release must free the texture.
        EXPECT_EQ(texture->Release(), 0u);
    }
}

// Locks a sub-rectangle, writes through it, and then relocks the whole level to compare every
// byte.
TEST_F(D3D8Texture, LockingAgainReadsWhatWasUploadedAndARectangleWritesOnlyItself) {
    const std::vector<BYTE> bytes = Texels({0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00});
    IDirect3DTexture8* texture = MakeTexture(2, 2, D3DFMT_A8R8G8B8, bytes);
    D3DLOCKED_RECT locked{};
    // The rectangle {1, 1, 2, 2} is texel (1, 1), the fourth texel, at bytes 12..15 of a 2x2
    // level.
    const RECT lowerRight = {1, 1, 2, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &lowerRight, 0), D3D_OK);
    const D3DCOLOR white = 0xFFFFFFFF;
    // pBits points at the rectangle's first texel, not at the start of the level.
    std::memcpy(locked.pBits, &white, 4);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::vector<BYTE> expected = bytes;
    // Only that texel's four bytes become white. The other 12 bytes must be what was uploaded.
    std::memset(expected.data() + 12, 0xFF, 4);
    // A 2x2 level is compared as one run of 16 bytes, which takes its rows to be 8 bytes apart.
    EXPECT_EQ(std::memcmp(locked.pBits, expected.data(), expected.size()), 0);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // A right edge of 3 lies past the level's width of 2.
    const RECT outside = {1, 1, 3, 2};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();
}

// One 4x4 block per format; rows 0 and 1 differ, drawn with alpha blending over green.
struct DxtCase {
    // Shown in failure messages.
    const char* name;
    D3DFORMAT format;
    // One complete 4x4 block for the format: 8 bytes for DXT1, or an 8-byte alpha block followed
    // by an 8-byte colour block for DXT2 to DXT5.
    std::vector<BYTE> block;
    // Expected colours of row 0 and row 1 after blending over green.
    D3DCOLOR row0, row1;
};

// Returns an 8-byte colour block: the two 565 endpoints and then the 32 index bits, each written
// low byte first. Row 0's indices are in the lowest byte.
std::vector<BYTE> ColorBlock(WORD c0, WORD c1, DWORD indices) {
    return {static_cast<BYTE>(c0),
            static_cast<BYTE>(c0 >> 8),
            static_cast<BYTE>(c1),
            static_cast<BYTE>(c1 >> 8),
            static_cast<BYTE>(indices),
            static_cast<BYTE>(indices >> 8),
            static_cast<BYTE>(indices >> 16),
            static_cast<BYTE>(indices >> 24)};
}

// Puts the alpha block before the colour block, in the order the DXT2 to DXT5 blocks keep them.
std::vector<BYTE> Join(std::vector<BYTE> a, const std::vector<BYTE>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(D3D8Texture, DxtBlocksShowTheirColoursAndAlpha) {
    // 0xF800 is full red in 565 and 0x001F is full blue. Red's larger value decides the DXT1 mode
    // in the cases below.
    constexpr WORD kRed565 = 0xF800, kBlue565 = 0x001F;
    constexpr DWORD kRow1Index1 = 0x5500;  // two bits per texel, row 1 all index 1
    // Each two-bit index is 3 (bits 11), but only in row 1.
    constexpr DWORD kRow1Index3 = 0xFF00;
    // Explicit 4-bit alpha: row 0 opaque, row 1 transparent.
    const std::vector<BYTE> explicitAlpha = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    // Interpolated alpha: endpoints 255 and 0, three bits per texel, row 1 index 1 (alpha 0).
    const std::vector<BYTE> interpolatedAlpha = {0xFF, 0x00, 0x00, 0x90, 0x24, 0x00, 0x00, 0x00};
    // With c0 = red > c1 = blue, DXT1 uses four colours and index 1 is c1, so row 1 is blue. With
    // c0 = blue <= c1 = red, index 3 is transparent, so row 1 shows the green background. In the
    // other formats the alpha block makes row 1 transparent.
    const DxtCase cases[] = {
        {"DXT1 four colours", D3DFMT_DXT1, ColorBlock(kRed565, kBlue565, kRow1Index1), 0xFFFF0000, 0xFF0000FF},
        {"DXT1 transparent", D3DFMT_DXT1, ColorBlock(kBlue565, kRed565, kRow1Index3), 0xFF0000FF, 0xFF00FF00},
        {"DXT2", D3DFMT_DXT2, Join(explicitAlpha, ColorBlock(kRed565, kBlue565, 0)), 0xFFFF0000, 0xFF00FF00},
        {"DXT3", D3DFMT_DXT3, Join(explicitAlpha, ColorBlock(kRed565, kBlue565, kRow1Index1)), 0xFFFF0000, 0xFF00FF00},
        {"DXT4", D3DFMT_DXT4, Join(interpolatedAlpha, ColorBlock(kRed565, kBlue565, 0)), 0xFFFF0000, 0xFF00FF00},
        {"DXT5", D3DFMT_DXT5, Join(interpolatedAlpha, ColorBlock(kBlue565, kRed565, 0)), 0xFF0000FF, 0xFF00FF00},
    };
    // A texel with alpha 0 leaves the green clear colour, and a texel with alpha 1 replaces it.
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    SetFilter(0, D3DTEXF_POINT);
    for (const DxtCase& c : cases) {
        // A null texture means the block was not accepted. The next assert stops the test before
        // that null is bound.
        IDirect3DTexture8* texture = MakeTexture(4, 4, c.format, c.block);
        ASSERT_NE(texture, nullptr) << c.name;
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        // The target is cleared to opaque green, which is the background any transparent texel
        // reveals.
        Begin(0xFF00FF00);
        DrawTextured(0, 0, 4, 4, 4, 4);
        End();
        // Column 2 is one texel, so rows 0 and 1 check texel rows 0 and 1 of the block.
        EXPECT_EQ(ColorText(Pixel(2, 0)), ColorText(c.row0)) << c.name;
        EXPECT_EQ(ColorText(Pixel(2, 1)), ColorText(c.row1)) << c.name;
        // The block's rows 2 and 3 are index 0 throughout.
        EXPECT_EQ(ColorText(Pixel(2, 3)), ColorText(c.row0)) << c.name;
        m_device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// The texel's alpha byte is 0, but the format has no alpha. If that 0 were read as alpha, blending
// would leave the green background.
TEST_F(D3D8Texture, X8R8G8B8TexturesReadAlphaAsOne) {
    IDirect3DTexture8* texture = MakeTexture(1, 1, D3DFMT_X8R8G8B8, Texels({0x00FF0000}));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    Begin(0xFF00FF00);
    // The quad is 2x2, so every pixel samples the one texel.
    DrawTextured(0, 0, 2, 2, 1, 1);
    End();
    EXPECT_EQ(ColorText(Pixel(1, 1)), ColorText(0xFFFF0000));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// Releasing the caller's reference to a bound texture must not free it while the stage still uses
// it.
TEST_F(D3D8Texture, ATextureReleasedWhileBoundDrawsUntilUnbound) {
    IDirect3DTexture8* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Texels({0xFF3060C0}));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // The return value is the remaining reference count, which is the stage's own reference.
    EXPECT_EQ(texture->Release(), 1u);  // the stage still holds it
    Begin();
    DrawTextured(0, 0, 8, 8, 1, 1);
    End();
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFF3060C0));
    ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);  // the last reference goes here
    // A new texture may reuse the OpenGL name: it must be bound, not taken for the old one.
    IDirect3DTexture8* next = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Texels({0xFFC06030}));
    // The texture must show its own texel colour, 0xFFC06030, not the freed one's.
    ASSERT_EQ(m_device->SetTexture(0, next), D3D_OK);
    Begin();
    DrawTextured(0, 0, 8, 8, 1, 1);
    End();
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFFC06030));
    m_device->SetTexture(0, nullptr);
    next->Release();
}

// Counts texture binds in one frame: setting a stage to the texture it already holds must not bind
// again.
TEST_F(D3D8Texture, TexturesAreBoundOnlyWhenTheStageChanges) {
    IDirect3DTexture8* a = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Texels({0xFFFF0000}));
    IDirect3DTexture8* b = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Texels({0xFF0000FF}));
    // The texture uploads come before this Present, so the counter for the new frame starts with
    // no binds.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);  // uploads are not draws
    struct Step {
        IDirect3DTexture8* texture;
        std::uint32_t binds;  // after the draw, in this frame
    } steps[] = {{a, 1}, {a, 1}, {b, 2}, {b, 2}, {a, 3}};
    Begin();
    for (const Step& step : steps) {
        ASSERT_EQ(m_device->SetTexture(0, step.texture), D3D_OK);
        DrawTextured(0, 0, 8, 8, 1, 1);
        EXPECT_EQ(Diagnostics().CurrentFrameCounters().textureBinds, step.binds);
    }
    End();
    // The last draw used a, so the pixel is red.
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFFFF0000));
    m_device->SetTexture(0, nullptr);
    a->Release();
    b->Release();
}

// Releasing the device while a texture is still bound must end the device. The texture then
// outlives it and only refuses calls.
TEST_F(D3D8Texture, ATextureOutlivingItsDeviceIsAnEmptyShell) {
    IDirect3DTexture8* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Texels({0xFFFFFFFF}));
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    // Release returns 0, so the stage's reference to the texture did not keep the device alive.
    EXPECT_EQ(m_device->Release(), 0u);
    // Clearing the member keeps the fixture from using the device that is gone.
    m_device = nullptr;
    D3DLOCKED_RECT locked{};
    // With no device left, the texture rejects locks.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->Release(), 0u);
}

// A texture made before Reset must still draw after the back buffer is resized.
TEST_F(D3D8Texture, ResetKeepsTextures) {
    IDirect3DTexture8* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Texels({0xFF80FF40}));
    m_parameters.BackBufferWidth = 4;
    m_parameters.BackBufferHeight = 4;
    // Reset puts the device's states back to their defaults, so FlatStates is applied again
    // afterwards.
    ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    FlatStates();
    ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
    Begin();
    DrawTextured(0, 0, 4, 4, 1, 1);
    End();
    // Pixel (3,3) is the last pixel of the new 4x4 back buffer, so the quad covered all of it.
    EXPECT_EQ(ColorText(Pixel(3, 3)), ColorText(0xFF80FF40));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
}  // namespace D3D8Test
