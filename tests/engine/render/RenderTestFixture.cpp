/*
 * Gives each render test a fresh log and config, a test window, and a real RenderSystem_D3D8 on
 * it, then reads results from the device's back buffer. Around each test, the D3D8 render system
 * and the Win OS window singletons are replaced with inert ones, so the next Open can create the
 * window and device again. Record puts a RecordingDevice in front of the render system's device,
 * while pixel reads keep going to the real device in m_realDevice. DrawQuad sets a pixel-space
 * projection and draws one quad in its own scene.
 */
#include "tests/engine/render/RenderTestFixture.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "platform/d3d8/IDirect3DDevice8.h"

namespace RenderTest {

namespace {

using namespace Halvorn;

// Stand-ins held between tests, so that the next test can create the one engine window and a
// device on it again.
class ParkedWindow : public Window {
public:
    ParkedWindow() : Window(L"", 640, 480, true, 0, 0, false) {}
    void SetCursor(std::uint32_t) override {}
};

// Every factory returns null and every update does nothing.
class ParkedRenderSystem : public RenderSystem {
public:
    ParkedRenderSystem() : RenderSystem(false, false) {}
    Camera* CreateCamera(bool) override { return nullptr; }
    Texture2D* CreateTextureFromImage(const char*, Image*, Image*, bool, bool, std::int32_t, bool) override {
        return nullptr;
    }
    Texture2D* CreateTexture(const char*, bool, bool, bool, std::int32_t, bool) override { return nullptr; }
    Light* CreateLight(std::uint32_t) override { return nullptr; }
    void TakeScreenshot(Image&) override {}
    VertexBuffer* CreateVertexBuffer(bool, bool, std::uint32_t) override { return nullptr; }
    VertexBuffer* CreateVertexBuffer(bool, bool, const VertexBuffer&) override { return nullptr; }
    VertexBuffer* CreateVertexBuffer(const VertexBuffer&) override { return nullptr; }
    IndexBuffer* CreateIndexBuffer(bool, std::uint32_t) override { return nullptr; }
    IndexBuffer* CreateIndexBuffer(bool, const IndexBuffer&) override { return nullptr; }
    IndexBuffer* CreateIndexBuffer(const IndexBuffer&) override { return nullptr; }
    void SetMaterial(const Color&, const Color&, const Color&, const Color&, float) override {}
    void UpdateProjectionMatrix() override {}
    void UpdateViewMatrix() override {}
    void UpdateWorldMatrix() override {}
    void UpdateAmbientColor() override {}
    void UpdateAlphaBlend() override {}
    void UpdateBlend() override {}
    void UpdateTexture(std::uint32_t) override {}
    void UpdateMaxTextureAnisotropy(std::uint32_t) override {}
    void UpdateTextureFilter(std::uint32_t) override {}
    void UpdateTextureAdressU(std::uint32_t) override {}
    void UpdateTextureAdressV(std::uint32_t) override {}
    void UpdateTextureMatrix(std::uint32_t) override {}
    void UpdateCullMode() override {}
    void UpdateLighting() override {}
    void UpdateNormalizeNormals() override {}
    void UpdateZ() override {}
    void UpdateZWrite() override {}
    void UpdateStencil() override {}
};

}  // namespace

// Only the D3D8 and Win OS kinds are replaced, so a second call is harmless. Flushing SDL's queue
// keeps events from this test's window out of the next test.
void ParkWindowAndRenderSystem() {
    if (dynamic_cast<RenderSystem_D3D8*>(RenderSystem::Instance())) RenderSystem::Instance(new ParkedRenderSystem);
    if (dynamic_cast<Window_WinOS*>(Window::Instance())) Window::Instance(new ParkedWindow);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void RenderSystemTest::SetUp() {
    MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
    Config::Instance(new Config(L"", L"", false, "", false, false));
    // Parking here as well covers a D3D8 system or window that an earlier test left installed.
    ParkWindowAndRenderSystem();
}

void RenderSystemTest::TearDown() { ParkWindowAndRenderSystem(); }

void RenderSystemTest::Open(const Screen& screen) {
    *Config::Instance()->GetEngineVariables()->fullScreen = screen.fullScreen;
    m_window = new TestWindow(screen.designWidth, screen.designHeight, screen.fullScreen, screen.desktopWidth,
                              screen.desktopHeight, screen.parent);
    Window::Instance(m_window);
    // A new log after the window is made means LogLines holds only messages from the render
    // system's creation onward.
    MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
    m_renderSystem = new RenderSystem_D3D8(false, false);
    RenderSystem::Instance(m_renderSystem);
    // The raw pointer keeps pixel reads on the real device after Record replaces the render
    // system's device.
    m_realDevice = m_renderSystem->device.get();
}

RecordingDevice& RenderSystemTest::Record() {
    // The recorder takes over the render system's reference to the real device.
    auto* recorder = new RecordingDevice(m_renderSystem->device.release());
    m_renderSystem->device.reset(recorder);
    return *recorder;
}

std::vector<std::wstring> RenderSystemTest::LogLines() const {
    std::vector<std::wstring> lines;
    for (const LogMessage* message : MessageManager::Instance()->GetMessages()) lines.push_back(message->text);
    return lines;
}

std::vector<std::wstring> RenderSystemTest::LogErrors() const {
    std::vector<std::wstring> lines;
    for (const LogMessage* message : MessageManager::Instance()->GetMessages())
        if (message->kind == MessageManager::KindError) lines.push_back(message->text);
    return lines;
}

// Maps pixels to clip space: x' = 2x/w − 1 and y' = 1 − 2y/h, with translation in the bottom row.
// For a 640 × 480 buffer, pixel (320, 240) lands at (0, 0) and (0, 0) at (−1, 1). z passes through
// unchanged.
void RenderSystemTest::PixelProjection() {
    const auto [width, height] = BackBufferSize();
    Matrix4& p = m_renderSystem->projectionMatrix;
    p = Matrix4{};
    p.m[0] = 2.0f / static_cast<float>(width);
    p.m[5] = -2.0f / static_cast<float>(height);
    p.m[10] = 1.0f;
    p.m[12] = -1.0f;
    p.m[13] = 1.0f;
    p.m[15] = 1.0f;
    m_renderSystem->UpdateProjectionMatrix();
}

// Reads the whole back buffer into m_pixels on each call, so its size is the back buffer's and not
// the window's.
std::pair<UINT, UINT> RenderSystemTest::BackBufferSize() {
    UINT width = 0, height = 0;
    EXPECT_EQ(D3D8GetDiagnostics(m_realDevice)->ReadBackBuffer(m_pixels, width, height), D3D_OK);
    return {width, height};
}

D3DCOLOR RenderSystemTest::Pixel(int x, int y) {
    const auto [width, height] = BackBufferSize();
    // Coordinates outside the buffer add a non-fatal failure and return 0 instead of indexing past
    // m_pixels.
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= width || static_cast<UINT>(y) >= height) {
        ADD_FAILURE() << "pixel " << x << "," << y << " outside " << width << "x" << height;
        return 0;
    }
    // Pixels are stored row by row: in a 640-wide buffer, (3, 2) is index 2 × 640 + 3 = 1283.
    return m_pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
}

void RenderSystemTest::DrawQuad(const Quad& quad) {
    // The projection comes first, so the quad's coordinates are pixels.
    PixelProjection();
    m_renderSystem->BeginScene();
    DrawQuadGeometry(quad);
    m_renderSystem->EndScene();
}

void RenderSystemTest::DrawQuadGeometry(const Quad& quad) {
    std::unique_ptr<VertexBuffer> vertices(m_renderSystem->CreateVertexBuffer(false, true, 4));
    WriteQuad(*vertices, 0, quad);
    const std::uint32_t list[] = {0, 1, 2, 0, 2, 3};
    std::unique_ptr<IndexBuffer> indices(m_renderSystem->CreateIndexBuffer(false, 6));
    indices->Fill(6, list);
    m_renderSystem->DrawIndexedPrimitive(false, indices.get(), vertices.get(), 2);
}

// Corners run top-left, top-right, bottom-right, bottom-left, with uv (0,0), (1,0), (1,1), (0,1).
// Each vertex gets x, y, −0.5, 0, 0, 1 at its start. A color is written only when the buffer has
// colors, and uv goes at UvOffset. Each step advances one stride.
void WriteQuad(VertexBuffer& buffer, std::uint32_t firstVertex, const Quad& quad) {
    const float corners[4][4] = {{quad.left, quad.top, 0, 0},
                                 {quad.right, quad.top, 1, 0},
                                 {quad.right, quad.bottom, 1, 1},
                                 {quad.left, quad.bottom, 0, 1}};
    std::uint8_t* vertex = buffer.Lock(firstVertex, 4);
    for (int i = 0; i < 4; ++i, vertex += buffer.stride) {
        const float fields[6] = {corners[i][0], corners[i][1], -0.5f, 0.0f, 0.0f, 1.0f};
        std::memcpy(vertex, fields, sizeof fields);
        if (buffer.colors) std::memcpy(vertex + VertexBuffer::kColorOffset, &quad.colors[i], 4);
        std::memcpy(vertex + buffer.UvOffset(), &corners[i][2], 2 * sizeof(float));
    }
    buffer.Unlock();
}

// Alpha is ignored; only the low three bytes are compared, each within ±tolerance inclusive. With
// tolerance 2, green 0x20 against 0x22 passes and against 0x23 fails.
bool ColorNear(D3DCOLOR a, D3DCOLOR b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
}

std::string ColorText(D3DCOLOR color) {
    char text[16];
    // Eight upper-case hex digits with alpha first, for example 0xFF00FF00 gives "FF00FF00".
    std::snprintf(text, sizeof text, "%08X", color);
    return text;
}

}  // namespace RenderTest
