// The engine's log, configuration, window and Direct3D 8 render system as the engine object sets
// them up, for tests that drive the render system and read the device's counters and pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/window/Window_WinOS.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/D3D8Diagnostics.h"
#include "platform/d3d8/D3D8Types.h"
#include "tests/engine/render/RecordingDevice.h"

namespace RenderTest {

// The engine window with a desktop of the test's choosing, counting what the render system asks of it.
class TestWindow : public Halvorn::Window_WinOS {
public:
    TestWindow(std::uint32_t width, std::uint32_t height, bool fullScreen, std::uint32_t desktopW,
               std::uint32_t desktopH, HWND parent)
        : Window_WinOS(L"Render test", true, width, height, fullScreen, 0, 0, parent, 0, 0),
          desktop(desktopW, desktopH) {}

    std::pair<std::uint32_t, std::uint32_t> GetDesktopResolution() const override { return desktop; }
    void Minimise() override {
        ++minimiseCalls;
        Window_WinOS::Minimise();
    }
    void Restore() override {
        ++restoreCalls;
        Window_WinOS::Restore();
    }

    std::pair<std::uint32_t, std::uint32_t> desktop;
    int minimiseCalls = 0;
    int restoreCalls = 0;
};

struct Screen {
    std::uint32_t designWidth = 320;
    std::uint32_t designHeight = 240;
    std::uint32_t desktopWidth = 1920;
    std::uint32_t desktopHeight = 1080;
    bool fullScreen = false;
    HWND parent = nullptr;  // the window to embed the engine's window into
};

// Vertices of axis-aligned quads at z -0.5 (in front of the engine's right-handed camera), with
// one colour per corner: top-left, top-right, bottom-right, bottom-left.
struct Quad {
    float left, top, right, bottom;
    std::uint32_t colors[4];
};
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window and the render system (held as the engine holds them), with a fresh log.
    void Open(const Screen& screen = Screen{});
    // Puts a device between the render system and the stand-in that records and scripts calls.
    RecordingDevice& Record();

    Halvorn::RenderSystem_D3D8& Rs() { return *m_renderSystem; }
    TestWindow& Win() { return *m_window; }
    IDirect3DDevice8& Real() { return *m_realDevice; }
    std::uint32_t StateCalls() const { return D3D8GetDiagnostics(m_realDevice)->CurrentFrameCounters().stateCalls; }
    std::uint32_t DrawCalls() const { return D3D8GetDiagnostics(m_realDevice)->CurrentFrameCounters().drawCalls; }

    // The log's lines since Open, as written.
    std::vector<std::wstring> LogLines() const;
    std::vector<std::wstring> LogErrors() const;

    // A projection that maps back-buffer pixels (x right, y down) to the device's clip space.
    void PixelProjection();
    D3DCOLOR Pixel(int x, int y);
    // Draws one quad from a vertex and an index buffer in a scene of its own, with the pixel projection.
    void DrawQuad(const Quad& quad);
    // Draws one quad from a vertex and an index buffer with the states and transforms as they are,
    // inside the caller's scene.
    void DrawQuadGeometry(const Quad& quad);
    std::pair<UINT, UINT> BackBufferSize();

    Halvorn::RenderSystem_D3D8* m_renderSystem = nullptr;
    TestWindow* m_window = nullptr;
    IDirect3DDevice8* m_realDevice = nullptr;
    std::vector<D3DCOLOR> m_pixels;
};

// Puts platform-free stand-ins in the window's and the render system's holders, so that the next test
// can create the one engine window and a device on it again.
void ParkWindowAndRenderSystem();

void WriteQuad(Halvorn::VertexBuffer& buffer, std::uint32_t firstVertex, const Quad& quad);

bool ColorNear(D3DCOLOR a, D3DCOLOR b, int tolerance);
std::string ColorText(D3DCOLOR color);

}  // namespace RenderTest
