// Fixed-function lighting: the ambient render state, material colour sources, directional, point
// and default lights, and lights given in world space.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/platform/d3d8/D3D8TestDevice.h"

namespace D3D8Test {
namespace {

// Range is the square root of FLT_MAX, far beyond any surface in these cases, so range never cuts
// a light off.
D3DLIGHT8 Directional(float x, float y, float z, D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient = {0, 0, 0, 0}) {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {x, y, z};
    light.Diffuse = diffuse;
    light.Ambient = ambient;
    light.Range = std::sqrt(3.402823466e38f);
    return light;
}

D3DLIGHT8 Point(float x, float y, float z, D3DCOLORVALUE diffuse) {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_POINT;
    light.Position = {x, y, z};
    light.Diffuse = diffuse;
    // Constant attenuation 1 with the others 0 gives attenuation 1/(1+0+0) = 1 at any distance.
    light.Attenuation0 = 1;
    light.Range = std::sqrt(3.402823466e38f);
    return light;
}

// One lighting setup, with the colour expected at the centre pixel; the alpha of expected is
// ignored.
struct Case {
    const char* name;
    D3DCOLOR ambient;               // D3DRS_AMBIENT
    D3DMATERIAL8 material;          // Diffuse, Ambient, Specular, Emissive, Power
    std::vector<D3DLIGHT8> lights;  // set and enabled at indices 0, 1, ...
    bool vertexColor;               // the vertex carries 0xFF00FF00
    DWORD colorVertex, diffuseSource, ambientSource;
    D3DCOLOR expected;
};

class D3D8Lighting : public Device {
protected:
    void SetUp() override { Open(8, 8); }
};

TEST_F(D3D8Lighting, LitColourFollowsDirect3DsLightingEquation) {
    const D3DCOLORVALUE white = {1, 1, 1, 1}, none = {0, 0, 0, 0};
    const Case cases[] = {
        {"no lights: ambient state x material ambient",
         0x00404040,
         {white, {1, 0.5f, 0, 1}, none, none, 0},
         {},
         false,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0x402000},
        {"vertex colour drives ambient and diffuse",
         0x00808080,
         {white, white, none, none, 0},
         {},
         true,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_COLOR1,
         0x008000},
        {"initial sources: ambient from the material",
         0x00FFFFFF,
         {white, {0, 0, 1, 1}, none, none, 0},
         {},
         true,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0x0000FF},
        {"vertex colour switched off: the material",
         0x00FFFFFF,
         {white, {1, 0, 0, 1}, none, none, 0},
         {},
         true,
         FALSE,
         D3DMCS_COLOR1,
         D3DMCS_COLOR1,
         0xFF0000},
        {"head-on directional light: full diffuse",
         0,
         {{0, 1, 0, 1}, none, none, none, 0},
         {Directional(0, 0, 1, white)},
         false,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0x00FF00},
        {"vertex colour as diffuse under a light",
         0,
         {{1, 0, 0, 1}, none, none, none, 0},
         {Directional(0, 0, 1, white)},
         true,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0x00FF00},
        {"light from behind: emissive only",
         0,
         {white, none, none, {0, 0, 1, 1}, 0},
         {Directional(0, 0, -1, white)},
         false,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0x0000FF},
        {"a light's ambient shines whatever its direction",
         0,
         {none, white, none, none, 0},
         {Directional(0, 0, -1, white, {0.25f, 0.25f, 0.25f, 1})},
         false,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0x404040},
        {"point light in front",
         0,
         {white, none, none, none, 0},
         {Point(0, 0, -10, white)},
         false,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0xFDFDFD},
        {"two lights add up",
         0,
         {white, none, none, none, 0},
         {Directional(0, 0, 1, {0.5f, 0, 0, 1}), Directional(0, 0, 1, {0.5f, 0.25f, 0, 1})},
         false,
         TRUE,
         D3DMCS_COLOR1,
         D3DMCS_MATERIAL,
         0xFF4000},
    };
    // For the point light, lighting at the corners (±1,±1,0.5) gives 10.5/sqrt(112.25) ≈ 0.991 of
    // full diffuse, and 0.991 x 255 ≈ 253 = 0xFD; the result is the same at every corner.
    for (const Case& c : cases) {
        ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);  // back to no lights and default states
        ASSERT_EQ(m_device->SetRenderState(D3DRS_AMBIENT, c.ambient), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORVERTEX, c.colorVertex), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuseSource), D3D_OK);
        ASSERT_EQ(m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, c.ambientSource), D3D_OK);
        ASSERT_EQ(m_device->SetMaterial(&c.material), D3D_OK);
        for (DWORD i = 0; i < c.lights.size(); ++i) {
            ASSERT_EQ(m_device->SetLight(i, &c.lights[i]), D3D_OK);
            ASSERT_EQ(m_device->LightEnable(i, TRUE), D3D_OK);
        }
        // The grey clear colour shows up if the quad draws nothing, unlike the black and saturated
        // colours the cases expect.
        Begin(0xFF808080);
        if (c.vertexColor)
            DrawQuad(-1, 1, 1, -1, 0xFF00FF00);
        else
            DrawPlainQuad(-1, 1, 1, -1);
        End();
        const D3DCOLOR pixel = Pixel(4, 4);
        // A tolerance of 2 allows for rounding, such as 63.75 becoming 0x40, and for the
        // interpolated point-light colour.
        EXPECT_TRUE(ColorNear(pixel, c.expected | 0xFF000000u, 2))
            << c.name << ": " << ColorText(pixel) << " expected " << ColorText(c.expected);
    }
}

// Only diffuse is set, so the lit result is material yellow times the white default light, and the
// unlit result is black because the default ambient state is 0.
TEST_F(D3D8Lighting, EnablingAnUnsetLightGivesTheDefaultLightAndDisablingRemovesIt) {
    const D3DMATERIAL8 material = {{1, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    ASSERT_EQ(m_device->SetMaterial(&material), D3D_OK);
    ASSERT_EQ(m_device->LightEnable(3, TRUE), D3D_OK);  // white, directional, along +z
    Begin();
    DrawPlainQuad(-1, 1, 1, -1);
    End();
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFFFFFF00));
    ASSERT_EQ(m_device->LightEnable(3, FALSE), D3D_OK);
    Begin();
    DrawPlainQuad(-1, 1, 1, -1);
    End();
    EXPECT_EQ(ColorText(Pixel(4, 4)), ColorText(0xFF000000));
}

// World stays identity and only the view turns, so a light given in world space still meets the
// normal at cos 0 = 1. If the light turned with the view, diffuse would fall to cos 30° ≈ 0.866,
// about 221 per channel, and the check would fail.
TEST_F(D3D8Lighting, LightsStayInWorldSpaceWhenTheViewTurns) {
    const D3DMATERIAL8 material = {{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    ASSERT_EQ(m_device->SetMaterial(&material), D3D_OK);
    const D3DLIGHT8 light = Directional(0, 0, 1, {1, 1, 1, 1});
    ASSERT_EQ(m_device->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(m_device->LightEnable(0, TRUE), D3D_OK);
    // Turn the camera 30 degrees about y: the surface still faces the light head-on in the world.
    const float angle = 0.5235988f;
    D3DMATRIX view = IdentityMatrix();
    view._11 = view._33 = std::cos(angle);
    view._13 = -std::sin(angle);
    view._31 = std::sin(angle);
    ASSERT_EQ(m_device->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    Begin();
    DrawPlainQuad(-0.5f, 0.5f, 0.5f, -0.5f);
    End();
    EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFFFFFFFF)) << ColorText(Pixel(4, 4));
}

TEST_F(D3D8Lighting, LightsDirect3DWouldRefuseAreRefused) {
    D3DLIGHT8 light = Directional(0, 0, 0, {1, 1, 1, 1});
    EXPECT_EQ(m_device->SetLight(0, &light), D3DERR_INVALIDCALL) << "zero direction";
    light = Directional(0, 0, 1, {1, 1, 1, 1});
    light.Type = static_cast<D3DLIGHTTYPE>(0);
    EXPECT_EQ(m_device->SetLight(0, &light), D3DERR_INVALIDCALL) << "type 0";
    light = Point(0, 0, 0, {1, 1, 1, 1});
    light.Attenuation1 = -1;
    EXPECT_EQ(m_device->SetLight(0, &light), D3DERR_INVALIDCALL) << "negative attenuation";
    // Slots 0 to 7 may be enabled without SetLight, since each unset slot takes the default light;
    // enabling one more slot is refused.
    for (DWORD i = 0; i < 8; ++i) EXPECT_EQ(m_device->LightEnable(i, TRUE), D3D_OK);
    EXPECT_EQ(m_device->LightEnable(8, TRUE), D3DERR_INVALIDCALL) << "a ninth active light";
}

}  // namespace
}  // namespace D3D8Test
