/*
 * Checks how RenderSystem turns engine state into Direct3D 8 device calls. It counts those calls
 * through the fixture's StateCalls and reads the values that a RecordingDevice captured. Setters
 * must skip the device when the new value equals the cached one or lies within a small tolerance.
 * SetDefaultStates pushes every state whatever the cache holds, and leaves the cache at known
 * defaults. Further cases pin the log written at creation and teardown, and the mapping of cull,
 * blend, address and filter codes to device constants. They also cover the clamp on the anisotropy
 * setting, the packing of the clear colour, and what a failed BeginScene, EndScene or SwapBuffers
 * does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/d3d8/IDirect3D8.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

using Halvorn::Color;
using Halvorn::Config;
using Halvorn::Matrix4;
using Halvorn::RenderSystem;

// Sets entries 0, 5, 10 and 15 of the flat 16-float array, the diagonal, to 1. The other entries
// keep what Matrix4's constructor gives them, and the tests compare the result with the engine's
// identity defaults.
Matrix4 Identity() {
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Returns a reference into the global engine variables, so a test can write the anisotropy setting
// that Update and SetTextureFilter read.
std::int32_t& Anisotropy() { return *Config::Instance()->GetEngineVariables()->textureAnisotropy; }

TEST_F(RenderSystemTest, CreationLogsTheDeviceAndItsCapabilities) {
    Open();
    // The caps come from the same Direct3D object the system uses, so the expected log matches
    // whatever adapter runs the test.
    D3DCAPS8 caps{};
    ASSERT_EQ(Rs().direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    const std::wstring processing = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                                        ? L"......Vertex Processing: Hardware"
                                        : L"......Vertex Processing: Software";
    const std::vector<std::wstring> expected = {
        L"\nInitialization of Direct3D subsystem...",
        L"...Creating device...",
        L"...1...",
        processing,
        L"........................................................",
        L"......Capabilities:",
        L".........Maximal texture units: " + std::to_wstring(caps.MaxSimultaneousTextures),
        L".........Maximal texture size: " + std::to_wstring(caps.MaxTextureWidth) + L"x" +
            std::to_wstring(caps.MaxTextureHeight),
        L".........Maximal texture anisotropy: " + std::to_wstring(caps.MaxAnisotropy),
        L" ",
    };
    // The log must match line for line and in this order.
    EXPECT_EQ(LogLines(), expected);

    EXPECT_TRUE(Rs().deviceReady);
    EXPECT_EQ(Rs().textureUnits, caps.MaxSimultaneousTextures);
    EXPECT_EQ(Rs().stageFilters.size(), caps.MaxSimultaneousTextures);
    // Each array index is a bit of textureFormats. The UNKNOWN entries at bits 0 and 5 mean those
    // bits must always be clear.
    const D3DFORMAT formats[12] = {D3DFMT_UNKNOWN,  D3DFMT_R8G8B8,  D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
                                   D3DFMT_A4R4G4B4, D3DFMT_UNKNOWN, D3DFMT_R5G6B5,   D3DFMT_DXT1,
                                   D3DFMT_DXT2,     D3DFMT_DXT3,    D3DFMT_DXT4,     D3DFMT_DXT5};
    for (std::uint32_t bit = 0; bit < 12; ++bit) {
        // A bit is expected set exactly when its format is known and the adapter accepts it as a
        // texture format on an X8R8G8B8 display.
        const bool supported =
            formats[bit] != D3DFMT_UNKNOWN &&
            !FAILED(Rs().direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                                     D3DRTYPE_TEXTURE, formats[bit]));
        EXPECT_EQ((Rs().textureFormats >> bit) & 1u, supported ? 1u : 0u) << "format bit " << bit;
    }
    EXPECT_NE(Rs().textureFormats & (1u << 3), 0u);  // A8R8G8B8, which every texture can fall back on

    // The log is emptied first, so the teardown lines are the first three.
    Halvorn::MessageManager::Instance()->ClearMessages();
    // Only the first three lines after teardown are checked; any later lines are allowed.
    TearDown();
    const std::vector<std::wstring> teardown = {L"\nDirect3D Subsystem destroying:", L"...Releasing device...",
                                                L"...Releasing interface..."};
    const std::vector<std::wstring> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + 3), teardown);
}

// Each setter with a value other than the default, and the device calls it makes.
struct SetterCase {
    // Shown by SCOPED_TRACE when a case fails.
    const char* name;
    std::function<void(RenderSystem&)> set;
    // The number of device calls the first, changing call must make.
    std::uint32_t calls;
};

// Every value differs from SetDefaultStates' defaults, so the first call always changes the cache
// and the second does not.
std::vector<SetterCase> SetterCases() {
    Matrix4 moved = Identity();
    // Entry 3 holds the x translation in the engine's layout, as the world-matrix check further
    // down shows.
    moved.m[3] = 5.0f;
    return {
        {"view", [moved](RenderSystem& rs) { rs.SetViewMatrix(moved); }, 1},
        {"world", [moved](RenderSystem& rs) { rs.SetWorldMatrix(moved); }, 1},
        {"ambient",
         [](RenderSystem& rs) {
             rs.SetAmbientColor(Color{0.2f, 0.2f, 0.2f, 1.0f});
         },
         1},
        {"alpha blend", [](RenderSystem& rs) { rs.SetAlphaBlend(true); }, 1},
        {"blend", [](RenderSystem& rs) { rs.SetBlend(4, 5); }, 2},
        {"filter", [](RenderSystem& rs) { rs.SetTextureFilter(0, 0); }, 3},
        {"address u", [](RenderSystem& rs) { rs.SetTextureAddressU(0, 0); }, 1},
        {"address v", [](RenderSystem& rs) { rs.SetTextureAddressV(0, 0); }, 1},
        {"texture transform", [](RenderSystem& rs) { rs.SetTextureTransform(0, 2.0f, 1.0f, 0.5f, 0.0f); }, 1},
        {"cull", [](RenderSystem& rs) { rs.SetCullMode(1); }, 1},
        {"lighting", [](RenderSystem& rs) { rs.SetLighting(true); }, 1},
        {"normalize", [](RenderSystem& rs) { rs.SetNormalizeNormals(true); }, 1},
        {"z", [](RenderSystem& rs) { rs.SetZ(true); }, 1},
        {"z write", [](RenderSystem& rs) { rs.SetZWrite(false); }, 1},
        {"stencil", [](RenderSystem& rs) { rs.SetStencil(true); }, 1},
    };
}

// For each setter, the first call makes exactly c.calls device calls and an identical second call
// makes none. For example, blend makes two calls (source and destination) and filter makes three
// (mag, min and mip).
TEST_F(RenderSystemTest, ASetterReachesTheDeviceOnlyWhenItsValueChanges) {
    Open();
    for (const SetterCase& c : SetterCases()) {
        SCOPED_TRACE(c.name);
        std::uint32_t before = StateCalls();
        c.set(Rs());
        EXPECT_EQ(StateCalls() - before, c.calls);
        before = StateCalls();
        c.set(Rs());
        EXPECT_EQ(StateCalls() - before, 0u);
    }
}

TEST_F(RenderSystemTest, ValuesWithinTheToleranceAreNotPushed) {
    Open();
    const struct {
        float delta;
        std::uint32_t calls;
    } cases[] = {{0.00005f, 0}, {0.0002f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        // Each case starts from the defaults: an identity world, an ambient of (0,0,0,1) and a
        // texture transform of (1,1,0,0).
        Rs().SetDefaultStates();
        Matrix4 world = Identity();
        // Entry 7 is the y translation.
        world.m[7] += c.delta;
        std::uint32_t before = StateCalls();
        Rs().SetWorldMatrix(world);
        EXPECT_EQ(StateCalls() - before, c.calls);

        before = StateCalls();
        Rs().SetAmbientColor(Color{0.0f, c.delta, 0.0f, 1.0f});
        EXPECT_EQ(StateCalls() - before, c.calls);

        before = StateCalls();
        // Only the third component moves off its default of 0.
        Rs().SetTextureTransform(0, 1.0f, 1.0f, c.delta, 0.0f);
        EXPECT_EQ(StateCalls() - before, c.calls);
    }
}

TEST_F(RenderSystemTest, DefaultStatesArePushedWhateverTheCacheHolds) {
    Open();
    // Every setter is first moved off its default, so the cache disagrees with what
    // SetDefaultStates will push.
    for (const SetterCase& c : SetterCases()) c.set(Rs());

    const std::uint32_t units = Rs().textureUnits;
    const std::uint32_t before = StateCalls();
    Rs().SetDefaultStates();
    // Material, view, world, ambient, alpha blend, two blend factors; per stage texture,
    // anisotropy, three filters, two addresses, texture matrix; six switches; per stage six
    // combiner states; three vertex-colour states.
    EXPECT_EQ(StateCalls() - before, 7 + units * 8 + 6 + units * 6 + 3);
    EXPECT_FALSE(Rs().forceStates);

    for (std::uint32_t s = 0; s < units; ++s) {
        EXPECT_EQ(Rs().stageTextures[s], nullptr);
        EXPECT_EQ(Rs().stageMaxAnisotropy[s], 1u);
        EXPECT_EQ(Rs().stageFilters[s], 1u);
        EXPECT_EQ(Rs().stageAddressU[s], 1u);
        EXPECT_EQ(Rs().stageAddressV[s], 1u);
        EXPECT_EQ(Rs().stageTextureTransforms[s], (std::array<float, 4>{1.0f, 1.0f, 0.0f, 0.0f}));
    }
    EXPECT_TRUE(Rs().viewMatrix.Equals(Identity()));
    EXPECT_TRUE(Rs().worldMatrix.Equals(Identity()));
    // Color is compared with !=, so the check negates an inequality.
    EXPECT_FALSE(Rs().ambientColor != (Color{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(Rs().alphaBlend);
    EXPECT_EQ(Rs().blendSource, 0);
    EXPECT_EQ(Rs().blendDestination, 0);
    EXPECT_EQ(Rs().cullMode, 0u);
    EXPECT_FALSE(Rs().lighting);
    EXPECT_FALSE(Rs().normalizeNormals);
    EXPECT_FALSE(Rs().zEnable);
    EXPECT_TRUE(Rs().zWrite);
    EXPECT_FALSE(Rs().stencil);

    // The cache is moved off the defaults again, so the recording shows what SetDefaultStates
    // itself pushes.
    for (const SetterCase& c : SetterCases()) c.set(Rs());
    RecordingDevice& device = Record();
    Rs().SetDefaultStates();
    // One material call is expected: ambient red 0.6, diffuse green 1 and emissive alpha 1.
    ASSERT_EQ(device.materials.size(), 1u);
    EXPECT_FLOAT_EQ(device.materials[0].Ambient.r, 0.6f);
    EXPECT_FLOAT_EQ(device.materials[0].Diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(device.materials[0].Emissive.a, 1.0f);
    EXPECT_EQ(device.renderStates[D3DRS_CULLMODE], D3DCULL_NONE);
    EXPECT_EQ(device.renderStates[D3DRS_LIGHTING], FALSE);
    EXPECT_EQ(device.renderStates[D3DRS_ZENABLE], FALSE);
    EXPECT_EQ(device.renderStates[D3DRS_ZWRITEENABLE], TRUE);
    EXPECT_EQ(device.renderStates[D3DRS_ALPHABLENDENABLE], FALSE);
    EXPECT_EQ(device.renderStates[D3DRS_SRCBLEND], D3DBLEND_ZERO);
    EXPECT_EQ(device.renderStates[D3DRS_AMBIENT], 0xFF000000u);
    EXPECT_EQ(device.renderStates[D3DRS_COLORVERTEX], TRUE);
    EXPECT_EQ(device.renderStates[D3DRS_DIFFUSEMATERIALSOURCE], D3DMCS_COLOR1);
    EXPECT_EQ(device.renderStates[D3DRS_AMBIENTMATERIALSOURCE], D3DMCS_COLOR1);
    for (DWORD s = 0; s < units; ++s) {
        EXPECT_EQ((device.stageStates[{s, D3DTSS_MAGFILTER}]), D3DTEXF_LINEAR);
        EXPECT_EQ((device.stageStates[{s, D3DTSS_MIPFILTER}]), D3DTEXF_NONE);
        EXPECT_EQ((device.stageStates[{s, D3DTSS_ADDRESSU}]), D3DTADDRESS_WRAP);
        EXPECT_EQ((device.stageStates[{s, D3DTSS_TEXTURETRANSFORMFLAGS}]), D3DTTFF_COUNT2);
        EXPECT_EQ((device.stageStates[{s, D3DTSS_COLOROP}]), D3DTOP_MODULATE);
        // Alpha modulates only on stage 0; every later stage has its alpha operation disabled.
        EXPECT_EQ((device.stageStates[{s, D3DTSS_ALPHAOP}]), s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
    }
}

TEST_F(RenderSystemTest, StatesReachTheDeviceInItsOwnTerms) {
    Open();
    RecordingDevice& device = Record();

    // The right-handed view reaches the device with its third column negated.
    Rs().SetViewMatrix(Identity());
    // SetViewMatrix is followed by an explicit UpdateViewMatrix before the recorded view is read.
    Rs().UpdateViewMatrix();
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_VIEW]._33, -1.0f);
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_VIEW]._11, 1.0f);

    // The engine's column-vector world matrix is transposed: the translation lands in row 4.
    Matrix4 world = Identity();
    world.m[3] = 1.0f;
    world.m[7] = 2.0f;
    world.m[11] = 3.0f;
    Rs().SetWorldMatrix(world);
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_WORLD]._41, 1.0f);
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_WORLD]._42, 2.0f);
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_WORLD]._43, 3.0f);
    // A zero here shows the translation did not stay in the fourth column.
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_WORLD]._14, 0.0f);

    // The scales 2 and 3 land on the diagonal and the offsets 0.5 and 0.25 in row 3, with _33 left
    // at 1.
    Rs().SetTextureTransform(0, 2.0f, 3.0f, 0.5f, 0.25f);
    const D3DMATRIX& texture = device.transforms[D3DTS_TEXTURE0];
    EXPECT_FLOAT_EQ(texture._11, 2.0f);
    EXPECT_FLOAT_EQ(texture._22, 3.0f);
    EXPECT_FLOAT_EQ(texture._31, 0.5f);
    EXPECT_FLOAT_EQ(texture._32, 0.25f);
    EXPECT_FLOAT_EQ(texture._33, 1.0f);

    const struct {
        std::uint32_t code;
        DWORD cull;
    } culls[] = {{1, D3DCULL_CW}, {2, D3DCULL_CCW}, {0, D3DCULL_NONE}, {7, D3DCULL_NONE}};
    for (const auto& c : culls) {
        Rs().SetCullMode(c.code);
        EXPECT_EQ(device.renderStates[D3DRS_CULLMODE], c.cull) << c.code;
    }

    // Code 0 clamps; the unknown code 5 gives wrap.
    Rs().SetTextureAddressU(0, 0);
    Rs().SetTextureAddressV(0, 5);
    EXPECT_EQ((device.stageStates[{0, D3DTSS_ADDRESSU}]), D3DTADDRESS_CLAMP);
    EXPECT_EQ((device.stageStates[{0, D3DTSS_ADDRESSV}]), D3DTADDRESS_WRAP);
}

TEST_F(RenderSystemTest, BlendFactorsMapToTheDevicesFactors) {
    Open();
    RecordingDevice& device = Record();
    // The array index is the engine's blend code, 0 to 10.
    const DWORD expected[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,         D3DBLEND_DESTCOLOR,  D3DBLEND_INVDESTCOLOR,
                              D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA,  D3DBLEND_INVDESTALPHA,
                              D3DBLEND_SRCALPHASAT, D3DBLEND_SRCCOLOR,    D3DBLEND_INVSRCCOLOR};
    for (std::int32_t factor = 0; factor <= 10; ++factor) {
        // Pairing each factor with 10 - factor tests every code as both source and destination in
        // one pass. For example, factor 3 gives a source of INVDESTCOLOR and a destination of code
        // 7, INVDESTALPHA.
        Rs().SetBlend(factor, 10 - factor);
        EXPECT_EQ(device.renderStates[D3DRS_SRCBLEND], expected[factor]) << factor;
        EXPECT_EQ(device.renderStates[D3DRS_DESTBLEND], expected[10 - factor]) << factor;
    }
    // Both out-of-range codes, 11 and -1, map to ZERO.
    Rs().SetBlend(11, -1);
    EXPECT_EQ(device.renderStates[D3DRS_SRCBLEND], D3DBLEND_ZERO);
    EXPECT_EQ(device.renderStates[D3DRS_DESTBLEND], D3DBLEND_ZERO);
}

TEST_F(RenderSystemTest, TrilinearFilteringIsAnisotropicOnlyAboveOne) {
    Open();
    RecordingDevice& device = Record();
    const struct {
        std::int32_t anisotropy;
        DWORD filter;
    } cases[] = {{1, D3DTEXF_LINEAR}, {4, D3DTEXF_ANISOTROPIC}};
    for (const auto& c : cases) {
        Anisotropy() = c.anisotropy;
        // Switching to code 1 first makes code 2 a change. Without it, the second case would find
        // code 2 already cached and push nothing, even though the anisotropy changed.
        Rs().SetTextureFilter(0, 1);
        Rs().SetTextureFilter(0, 2);
        EXPECT_EQ((device.stageStates[{0, D3DTSS_MAGFILTER}]), c.filter) << c.anisotropy;
        EXPECT_EQ((device.stageStates[{0, D3DTSS_MINFILTER}]), c.filter) << c.anisotropy;
        EXPECT_EQ((device.stageStates[{0, D3DTSS_MIPFILTER}]), D3DTEXF_LINEAR) << c.anisotropy;
    }
    // Code 0 uses point mip filtering.
    Rs().SetTextureFilter(0, 0);
    EXPECT_EQ((device.stageStates[{0, D3DTSS_MIPFILTER}]), D3DTEXF_POINT);
    const std::uint32_t before = StateCalls();
    Rs().SetTextureFilter(0, 9);  // unknown code: no call
    EXPECT_EQ(StateCalls(), before);
}

TEST_F(RenderSystemTest, UpdateClampsTheAnisotropySettingAndPushesItToEveryStage) {
    Open();
    // The device maximum is the upper bound for the clamp.
    const std::uint32_t maximum = Rs().maxAnisotropy;
    ASSERT_GE(maximum, 1u);
    const struct {
        std::int32_t set, expected;
    } cases[] = {{0, 1},
                 {-3, 1},
                 {1, 1},
                 {static_cast<std::int32_t>(maximum), static_cast<std::int32_t>(maximum)},
                 {static_cast<std::int32_t>(maximum) + 10, static_cast<std::int32_t>(maximum)}};
    // Zero and negative settings rise to 1 and settings above the maximum fall to it. The clamped
    // value is written back to the config and copied to every stage.
    for (const auto& c : cases) {
        Anisotropy() = c.set;
        Rs().Update();
        EXPECT_EQ(Anisotropy(), c.expected) << c.set;
        for (std::uint32_t s = 0; s < Rs().textureUnits; ++s)
            EXPECT_EQ(Rs().stageMaxAnisotropy[s], static_cast<std::uint32_t>(c.expected));
    }
    // A second Update with an unchanged setting makes no device call.
    const std::uint32_t before = StateCalls();
    Rs().Update();
    EXPECT_EQ(StateCalls(), before);
}

TEST_F(RenderSystemTest, BeginSceneClearsWithThePackedColor) {
    Open();
    RecordingDevice& device = Record();
    const struct {
        Color color;
        std::uint32_t flags;
        DWORD deviceFlags;
        D3DCOLOR packed;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 3, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF7F00u},
        {{1.5f, 0.0f, 0.0f, 1.0f}, 1, D3DCLEAR_TARGET, 0xFF7E0000u},  // 382 keeps its low 8 bits
        {{0.0f, 0.0f, 1.0f, 0.0f}, 2, D3DCLEAR_ZBUFFER, 0x000000FFu},
    };
    for (const auto& c : cases) {
        device.clears.clear();
        // Channels scale by 255 and are truncated: 0.5 gives 127, that is 0x7F. Engine flag bit 1
        // clears the target and bit 2 the z-buffer.
        Rs().clearColor = c.color;
        Rs().clearFlags = c.flags;
        Rs().BeginScene();
        Rs().EndScene();
        ASSERT_EQ(device.clears.size(), 1u);
        EXPECT_EQ(device.clears[0].flags, c.deviceFlags);
        EXPECT_EQ(device.clears[0].color, c.packed) << ColorText(device.clears[0].color);
    }
    device.clears.clear();
    // With no flags, BeginScene issues no Clear.
    Rs().clearFlags = 0;
    Rs().BeginScene();
    Rs().EndScene();
    EXPECT_TRUE(device.clears.empty());
    EXPECT_TRUE(LogErrors().empty());
}

// Each frame call, failing with DEVICELOST, logs one error naming the method and marks the device
// not ready. Once not ready, the same call logs nothing.
TEST_F(RenderSystemTest, AFailedFrameCallIsLoggedAndLeavesTheDeviceNotReady) {
    Open();
    RecordingDevice& device = Record();
    const struct {
        const char* name;
        std::function<void(RenderSystem&)> call;
    } cases[] = {{"RenderSystem_D3D8::BeginScene", [](RenderSystem& rs) { rs.BeginScene(); }},
                 {"RenderSystem_D3D8::EndScene", [](RenderSystem& rs) { rs.EndScene(); }},
                 {"RenderSystem_D3D8::SwapBuffers", [](RenderSystem& rs) { rs.SwapBuffers(); }}};
    for (const auto& c : cases) {
        Halvorn::MessageManager::Instance()->ClearMessages();
        // The previous case left the device not ready, so readiness is restored before each case.
        Rs().deviceReady = true;
        // With no clear flags, BeginScene makes no Clear call, so the failure comes from the frame
        // call itself.
        Rs().clearFlags = 0;
        device.frameResult = D3DERR_DEVICELOST;
        c.call(Rs());
        EXPECT_FALSE(Rs().deviceReady) << c.name;
        const std::vector<std::wstring> expected = {L"\nDirect3D Subsystem (" + Halvorn::ToWide(c.name) + L"): " +
                                                    DXGetErrorDescription8(D3DERR_DEVICELOST) + L"!"};
        EXPECT_EQ(LogErrors(), expected);

        // While not ready the frame calls do nothing at all.
        Halvorn::MessageManager::Instance()->ClearMessages();
        c.call(Rs());
        EXPECT_TRUE(LogErrors().empty()) << c.name;
    }
    // The recording device goes back to succeeding for anything that runs later.
    device.frameResult = D3D_OK;
}

}  // namespace
}  // namespace RenderTest
