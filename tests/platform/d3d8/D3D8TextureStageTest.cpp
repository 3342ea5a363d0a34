// Texture-stage combinations: colour and alpha operations, their arguments, stages without
// textures and disabled stages, read back as colour and (through blending) as alpha.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/d3d8/D3D8TestDevice.h"

namespace D3D8Test {
namespace {

// One stage's six texture-stage states, in the order Apply sets them: the colour operation and its
// two arguments, then the alpha operation and its two arguments.
struct Stage {
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

// The renderer's stage defaults: modulate texture and current colour, alpha texture x diffuse on
// stage 0 only.
constexpr Stage kEngine0 = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
                            D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
// Stage 1 modulates colour with its texture, but its alpha operation is D3DTOP_DISABLE, so the
// alpha that stage 0 produced reaches the output unchanged.
constexpr Stage kEngine1 = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
                            D3DTOP_DISABLE,  D3DTA_TEXTURE, D3DTA_DIFFUSE};

// Texel colour 0xFF8000 with alpha 0x80. Modulating it with the diffuse colour 0x80FFFF gives
// 0x808000 (0xFF x 0x80 = 0x80, 0x80 x 0xFF = 0x80, 0x00 x 0xFF = 0). The alpha is 0x80 x 0x40 =
// 0x20.
constexpr D3DCOLOR kTexture0 = 0x80FF8000;  // alpha 0x80
// Stage 1's texel. Its colour 0x8080FF halves red and green, so 0x808000 becomes 0x404000 and the
// diffuse 0x80FFFF becomes 0x4080FF. Its alpha 0x80 halves 0x20 to 0x10.
constexpr D3DCOLOR kTexture1 = 0x808080FF;
constexpr D3DCOLOR kDiffuse = 0x4080FFFF;  // alpha 0x40

// One row of the table. It says which stages have a texture bound, gives both stages' states, and
// gives the expected RGB (with no alpha byte) and the expected alpha.
struct StageCase {
    const char* name;
    bool texture0, texture1;
    Stage stage0, stage1;
    D3DCOLOR color;
    BYTE alpha;
};

// Every case in the test shares the same two one-texel textures and the same 4x4 target. Each case
// rewrites all the stage states and both texture bindings before it draws.
class D3D8TextureStages : public Device {
protected:
    // The textures are 1x1, so every texture coordinate samples the same texel.
    void SetUp() override {
        Open(4, 4);
        FlatStates();
        m_textures[0] = OneTexel(kTexture0);
        m_textures[1] = OneTexel(kTexture1);
    }
    // Both stages are unbound before the textures are released, and only then does the base
    // fixture close the device.
    void TearDown() override {
        m_device->SetTexture(0, nullptr);
        m_device->SetTexture(1, nullptr);
        for (IDirect3DTexture8* t : m_textures) t->Release();
        Device::TearDown();
    }
    // The D3DCOLOR is copied as it sits in memory. On a little-endian host that puts the bytes in
    // B, G, R, A order, which is the layout of A8R8G8B8.
    IDirect3DTexture8* OneTexel(D3DCOLOR color) {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &color, 4);
        return MakeTexture(1, 1, D3DFMT_A8R8G8B8, bytes);
    }
    // TEXCOORDINDEX is forced to 0 so that both stages read the quad's single coordinate set. A
    // failed ASSERT here returns only from Apply, and the test loop goes on.
    void Apply(DWORD stage, const Stage& s) {
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_COLOROP, s.colorOp), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, s.colorArg1), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, s.colorArg2), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, s.alphaOp), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, s.alphaArg1), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, s.alphaArg2), D3D_OK);
        ASSERT_EQ(m_device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0), D3D_OK);
    }
    IDirect3DTexture8* m_textures[2] = {};
};

TEST_F(D3D8TextureStages, EachCombinationGivesItsColourAndAlpha) {
    const StageCase cases[] = {
        {"renderer defaults", true, false, kEngine0, kEngine1, 0x808000, 0x20},
        {"alpha from the texture alone",
         true,
         false,
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         kEngine1,
         0x808000,
         0x80},
        {"colour from the texture alone",
         true,
         false,
         {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         kEngine1,
         0xFF8000,
         0x20},
        {"colour from the current (diffuse) colour, alpha from the diffuse",
         true,
         false,
         {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         kEngine1,
         0x80FFFF,
         0x40},
        {"no texture: the vertex colour passes", false, false, kEngine0, kEngine1, 0x80FFFF, 0x40},
        {"stage 1 modulates, its disabled alpha keeps stage 0's", true, true, kEngine0, kEngine1, 0x404000, 0x20},
        {"stage 1 modulates alpha as well",
         true,
         true,
         kEngine0,
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
         0x404000,
         0x10},
        {"a disabled stage 0 ends the cascade",
         true,
         true,
         {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         kEngine1,
         0x80FFFF,
         0x40},
        {"stage 1 without a texture passes stage 0 on", true, false, kEngine0, kEngine1, 0x808000, 0x20},
        {"stage 0 without a texture passes the diffuse colour to stage 1", false, true, kEngine0, kEngine1, 0x4080FF,
         0x40},
    };
    // Each case sets all the state it depends on, so the cases do not depend on their order.
    for (const StageCase& c : cases) {
        Apply(0, c.stage0);
        Apply(1, c.stage1);
        // A null texture leaves the stage with no texture. The case then checks what that stage
        // passes on.
        ASSERT_EQ(m_device->SetTexture(0, c.texture0 ? m_textures[0] : nullptr), D3D_OK);
        ASSERT_EQ(m_device->SetTexture(1, c.texture1 ? m_textures[1] : nullptr), D3D_OK);

        // The first draw shows only the colour, so blending is turned off for it.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        Begin();
        DrawQuad(0, 0, 4, 4, kDiffuse);
        End();
        // Pixel (1,1) lies inside the 4x4 quad.
        const D3DCOLOR color = Pixel(1, 1);
        // The expected value gets 0xFF in its alpha byte before the comparison, because c.color
        // holds only RGB.
        EXPECT_TRUE(ColorNear(color, c.color | 0xFF000000u))
            << c.name << ": colour " << ColorText(color) << " expected " << ColorText(c.color);

        // Blending zero x source + source alpha x white writes the alpha into every channel.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        // The result is dest x srcAlpha + src x 0. The destination is white, so each channel
        // becomes 0xFF x alpha.
        ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        // Clearing to white makes the destination 0xFF in every channel.
        Begin(0xFFFFFFFF);
        DrawQuad(0, 0, 4, 4, kDiffuse);
        End();
        const D3DCOLOR alpha = Pixel(1, 1);
        // Multiplying the alpha by 0x010101 copies it into R, G and B, so 0x20 becomes 0x202020.
        // Multiplication binds tighter than the OR.
        const D3DCOLOR expected = 0xFF000000u | c.alpha * 0x010101u;
        EXPECT_TRUE(ColorNear(alpha, expected))
            << c.name << ": alpha " << ColorText(alpha) << " expected " << ColorText(expected);
    }
}

}  // namespace
}  // namespace D3D8Test
