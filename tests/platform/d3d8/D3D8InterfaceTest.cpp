// The Direct3D object: versions, capabilities, texture formats, device creation and the error texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/platform/d3d8/D3D8TestDevice.h"

namespace D3D8Test {
namespace {

// Each entry pairs a version number with whether Direct3DCreate8 must return an object for it; any
// number not on the accepted side must yield nullptr.
TEST(D3D8Interface, OnlyDirect3D8SdkVersionsGetAnObject) {
    struct Case {
        UINT version;
        bool created;
    } cases[] = {{120, true}, {220, true}, {0, false}, {32, false}, {121, false}};
    for (const Case& c : cases) {
        IDirect3D8* d3d = Direct3DCreate8(c.version);
        EXPECT_EQ(d3d != nullptr, c.created) << c.version;
        if (d3d) {
            // A new object starts with one reference, so AddRef reports 2 and the two Releases
            // count 1 then 0, the last one freeing it.
            EXPECT_EQ(d3d->AddRef(), 2u);
            EXPECT_EQ(d3d->Release(), 1u);
            EXPECT_EQ(d3d->Release(), 0u);
        }
    }
}

// Asked before any window exists, as the renderer does before it creates its device.
TEST(D3D8Interface, CapabilitiesDescribeAHardwareDevice) {
    IDirect3D8* d3d = Direct3DCreate8(120);
    ASSERT_NE(d3d, nullptr);
    D3DCAPS8 caps{};
    // Capabilities come from the default adapter's hardware type alone, so no window or device has
    // to exist yet.
    ASSERT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
    EXPECT_LE(caps.MaxSimultaneousTextures, 8u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxTextureHeight, 2048u);
    EXPECT_GE(caps.MaxAnisotropy, 1u);
    // The reference type is reported as not available, while an adapter index past the default one
    // is an invalid call, so callers can tell the two refusals apart.
    EXPECT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);
    d3d->Release();
}

TEST(D3D8Interface, TextureFormatsAreThoseTheDeviceCanMake) {
    IDirect3D8* d3d = Direct3DCreate8(120);
    ASSERT_NE(d3d, nullptr);
    struct Case {
        D3DFORMAT format;
        bool available;
    } cases[] = {{D3DFMT_R8G8B8, false}, {D3DFMT_X8R8G8B8, true}, {D3DFMT_A8R8G8B8, true}, {D3DFMT_A4R4G4B4, false},
                 {D3DFMT_R5G6B5, false}, {D3DFMT_DXT1, true},     {D3DFMT_DXT2, true},     {D3DFMT_DXT3, true},
                 {D3DFMT_DXT4, true},    {D3DFMT_DXT5, true},     {D3DFMT_D16, false}};
    // Every query uses X8R8G8B8 as the display format, so only the texture format varies; 32-bit
    // and DXT formats pass, while 24-bit, 16-bit and depth formats are refused.
    for (const Case& c : cases)
        EXPECT_EQ(
            d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, c.format),
            c.available ? D3D_OK : D3DERR_NOTAVAILABLE)
            << c.format;
    // A 16-bit display format is refused even with A8R8G8B8, which the loop above accepts as a
    // texture on an X8R8G8B8 display.
    EXPECT_EQ(
        d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
        D3DERR_NOTAVAILABLE)
        << "display format";
    d3d->Release();
}

// Inherits Device's TearDown, which releases m_device and m_d3d and destroys m_window, but these
// tests build the window and object by hand instead of calling Open so they control every creation
// parameter.
class D3D8InterfaceCreate : public Device {};

TEST_F(D3D8InterfaceCreate, DeviceCreationRefusesWhatItCannotGive) {
    const char* error = nullptr;
    ASSERT_TRUE(Platform::CreateGlWindow(m_window.gl, "d3d8 test", 8, 8, 0, &error)) << (error ? error : "");
    m_d3d = Direct3DCreate8(120);
    ASSERT_NE(m_d3d, nullptr);
    D3DPRESENT_PARAMETERS good{};
    good.BackBufferFormat = D3DFMT_X8R8G8B8;
    good.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
    good.Windowed = TRUE;
    good.EnableAutoDepthStencil = TRUE;
    good.AutoDepthStencilFormat = D3DFMT_D16;
    // A zeroed window that CreateGlWindow never filled in, so no GL context exists for it.
    HWND__ noContext{};
    struct Case {
        const char* what;
        D3DDEVTYPE type;
        HWND window;
        DWORD behavior;
        void (*change)(D3DPRESENT_PARAMETERS&);
        HRESULT expected;
    } cases[] = {
        {"reference device", D3DDEVTYPE_REF, &m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr,
         D3DERR_NOTAVAILABLE},
        {"two vertex processing kinds", D3DDEVTYPE_HAL, &m_window,
         D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, nullptr, D3DERR_INVALIDCALL},
        {"no window", D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr, D3DERR_INVALIDCALL},
        {"window without a context", D3DDEVTYPE_HAL, &noContext, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr,
         D3DERR_INVALIDCALL},
        {"stencil bits", D3DDEVTYPE_HAL, &m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = static_cast<D3DFORMAT>(75); }, D3DERR_NOTAVAILABLE},
        {"back buffer with alpha", D3DDEVTYPE_HAL, &m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_A8R8G8B8; }, D3DERR_NOTAVAILABLE},
        {"unknown swap effect", D3DDEVTYPE_HAL, &m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
         [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(9); }, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        // Each case starts from the accepted parameters and changes at most one thing, so the
        // expected result is caused by that one change alone.
        D3DPRESENT_PARAMETERS p = good;
        if (c.change) c.change(p);
        // The pointer is preset to a non-null value so the check below proves a failed call writes
        // nullptr into it rather than leaving it untouched.
        IDirect3DDevice8* device = reinterpret_cast<IDirect3DDevice8*>(1);
        EXPECT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, c.type, c.window, c.behavior, &p, &device), c.expected)
            << c.what;
        EXPECT_EQ(device, nullptr) << c.what;
    }
    // The focus window serves when the parameters name none; the back buffer takes its size.
    D3DPRESENT_PARAMETERS p = good;
    // good leaves hDeviceWindow and the back buffer size at zero, so the focus window is used and
    // the call writes the 8x8 window size back into p.
    ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &p, &m_device),
              D3D_OK);
    EXPECT_EQ(p.BackBufferWidth, 8u);
    EXPECT_EQ(p.BackBufferHeight, 8u);
    // A window carries one device at a time.
    IDirect3DDevice8* second = nullptr;
    // Refused because m_device still holds m_window.
    EXPECT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &p, &second),
              D3DERR_INVALIDCALL);
    // Releasing to zero frees the window for a new device, and clearing m_device keeps TearDown
    // from releasing it a second time; the device created next is the one TearDown releases.
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &p, &m_device),
              D3D_OK);
}

// Open leaves m_device holding m_window, so a second device on it is refused until the state reset
// below.
TEST_F(D3D8InterfaceCreate, AProcessStateResetForgetsTheWindowsDevicesHold) {
    Open(8, 8);
    IDirect3DDevice8* second = nullptr;
    EXPECT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &m_parameters, &second),
              D3DERR_INVALIDCALL);
    // As after a test that never released its device: the window takes a new one.
    D3D8ResetProcessState();
    ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &m_parameters, &second),
              D3D_OK);
    // Only second is released here; m_device is still released by TearDown, which expects its
    // count to reach zero.
    EXPECT_EQ(second->Release(), 0u);
}

TEST(D3D8Results, EveryResultTheStandInReturnsHasItsOwnDescription) {
    const HRESULT results[] = {D3D_OK,
                               D3DERR_OUTOFVIDEOMEMORY,
                               D3DERR_WRONGTEXTUREFORMAT,
                               D3DERR_UNSUPPORTEDCOLOROPERATION,
                               D3DERR_UNSUPPORTEDCOLORARG,
                               D3DERR_UNSUPPORTEDALPHAOPERATION,
                               D3DERR_UNSUPPORTEDALPHAARG,
                               D3DERR_UNSUPPORTEDTEXTUREFILTER,
                               D3DERR_DRIVERINTERNALERROR,
                               D3DERR_NOTFOUND,
                               D3DERR_DEVICELOST,
                               D3DERR_DEVICENOTRESET,
                               D3DERR_NOTAVAILABLE,
                               D3DERR_INVALIDDEVICE,
                               D3DERR_INVALIDCALL,
                               E_OUTOFMEMORY};
    // The text for a result that is not in the list serves as the unknown-result description that
    // every listed result must differ from.
    const std::wstring unknown = DXGetErrorDescription8(static_cast<HRESULT>(0x88760001u));
    std::set<std::wstring> seen;
    for (HRESULT result : results) {
        const std::wstring text = DXGetErrorDescription8(result);
        EXPECT_NE(text, unknown) << std::hex << result;
        // set::insert reports false for a text already seen, so two results sharing one
        // description fail here.
        EXPECT_TRUE(seen.insert(text).second) << std::hex << result;
    }
    // Direct3D's documented values, which logs and other code compare against.
    EXPECT_EQ(static_cast<std::uint32_t>(D3DERR_INVALIDCALL), 0x8876086Cu);
    EXPECT_EQ(static_cast<std::uint32_t>(D3DERR_DEVICENOTRESET), 0x88760869u);
    EXPECT_EQ(static_cast<std::uint32_t>(D3DERR_DEVICELOST), 0x88760868u);
}

}  // namespace
}  // namespace D3D8Test
