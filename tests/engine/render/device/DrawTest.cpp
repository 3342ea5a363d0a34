/*
 * Draws one quad through an index buffer and a vertex buffer on a recording device, then checks
 * both the draw call the device recorded and the pixels that reached the back buffer. TwoQuads
 * puts a full-screen decoy quad at vertices 0..3 and the real quad at 4..7, and QuadIndices names
 * only 4..7. A draw that ignored the index values would therefore leave green where black is
 * expected. Each test opens the fixture, sets a pixel projection and draws between BeginScene and
 * EndScene. The last test checks that zero primitives, or a device marked not ready, produce no
 * device call at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

using Halvorn::IndexBuffer;
using Halvorn::VertexBuffer;

constexpr D3DCOLOR kDrawRed = 0xFFFF0000;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kBlack = 0xFF000000;

// Eight vertices: a decoy quad first, then the quad to draw, red along its top and blue along its
// bottom, over pixels 40..280 x 40..200 of the 320 x 240 back buffer.
std::unique_ptr<VertexBuffer> TwoQuads(Halvorn::RenderSystem& rs) {
    std::unique_ptr<VertexBuffer> vertices(rs.CreateVertexBuffer(false, true, 8));
    // The decoy covers all 320 x 240 pixels in green, so any pixel it reached would fail the black
    // checks outside the real quad.
    WriteQuad(*vertices, 0, Quad{0, 0, 320, 240, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}});
    WriteQuad(*vertices, 4, Quad{40, 40, 280, 200, {kDrawRed, kDrawRed, kBlue, kBlue}});
    return vertices;
}

// The second quad's indices; a wide buffer has more than 65535 indices, of which six are in use.
std::unique_ptr<IndexBuffer> QuadIndices(Halvorn::RenderSystem& rs, bool wide, bool strip) {
    // Two triangles, 4-5-6 and 4-6-7, cover the quad.
    const std::vector<std::uint32_t> list = {4, 5, 6, 4, 6, 7};
    // As a strip, 4,5,7 then 5,7,6 cover the same area with four indices.
    const std::vector<std::uint32_t> stripOrder = {4, 5, 7, 6};
    const std::vector<std::uint32_t>& values = strip ? stripOrder : list;
    // A capacity of 65536 is one more than 16-bit indices allow, so the wide cases get 32-bit
    // indices; the test asserts this before drawing.
    std::unique_ptr<IndexBuffer> indices(rs.CreateIndexBuffer(false, wide ? 65536 : 6));
    indices->Fill(static_cast<std::uint32_t>(values.size()), values.data());
    // Only the first six (list) or four (strip) indices count, not the whole 65536-entry buffer.
    indices->usedCount = static_cast<std::uint32_t>(values.size());
    return indices;
}

TEST_F(RenderSystemTest, AQuadFromBuffersDrawsWithItsVertexColors) {
    Open();
    ASSERT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{320, 240}));
    RecordingDevice& device = Record();
    const struct { bool wide, strip; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wide ? "32-bit" : "16-bit") << (c.strip ? " strip" : " list"));
        // Recorded draws are cleared per case, so the single-draw assertion sees only this case.
        device.draws.clear();
        std::unique_ptr<VertexBuffer> vertices = TwoQuads(Rs());
        std::unique_ptr<IndexBuffer> indices = QuadIndices(Rs(), c.wide, c.strip);
        ASSERT_EQ(indices->wide, c.wide);
        PixelProjection();
        Rs().BeginScene();
        // Two primitives: six list indices over three each, or four strip indices minus two.
        Rs().DrawIndexedPrimitive(c.strip, indices.get(), vertices.get(), 2);
        Rs().EndScene();

        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].type, c.strip ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST);
        // The range is the four vertices the indices touch, 4..7, not the buffer's eight.
        EXPECT_EQ(device.draws[0].minIndex, 4u);
        EXPECT_EQ(device.draws[0].vertexCount, 4u);
        EXPECT_EQ(device.draws[0].format, c.wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16);
        EXPECT_EQ(device.draws[0].stride, 36u);
        EXPECT_FALSE(indices->rangeStale);

        const D3DCOLOR top = Pixel(160, 40), bottom = Pixel(160, 199), middle = Pixel(160, 120);
        EXPECT_TRUE(ColorNear(top, kDrawRed, 4)) << ColorText(top);
        EXPECT_TRUE(ColorNear(bottom, kBlue, 4)) << ColorText(bottom);
        // Halfway between red and blue: about 0x80 in both the red and blue channels, within 4 per
        // channel.
        EXPECT_TRUE(ColorNear(middle, 0xFF800080, 4)) << ColorText(middle);
        EXPECT_EQ(Pixel(20, 20), kBlack);  // outside: the cleared colour, the decoy quad was not drawn
        EXPECT_EQ(Pixel(300, 220), kBlack);
        Rs().SwapBuffers();
        // The frame, including the swap, must log no errors.
        EXPECT_TRUE(LogErrors().empty());
    }
}

TEST_F(RenderSystemTest, VerticesWithoutColorsDrawWithTheMaterialsWhite) {
    Open();
    std::unique_ptr<VertexBuffer> colored = TwoQuads(Rs());
    // The copy is made with the second flag false; the draw then shows white, so the copied
    // colours are not used.
    std::unique_ptr<VertexBuffer> plain(Rs().CreateVertexBuffer(false, false, *colored));
    std::unique_ptr<IndexBuffer> indices = QuadIndices(Rs(), false, false);
    PixelProjection();
    Rs().BeginScene();
    Rs().DrawIndexedPrimitive(false, indices.get(), plain.get(), 2);
    Rs().EndScene();
    EXPECT_TRUE(ColorNear(Pixel(160, 120), 0xFFFFFFFF, 2)) << ColorText(Pixel(160, 120));
    EXPECT_EQ(Pixel(20, 20), kBlack);
}

TEST_F(RenderSystemTest, NothingReachesTheDeviceForZeroPrimitivesOrALostDevice) {
    Open();
    RecordingDevice& device = Record();
    std::unique_ptr<VertexBuffer> vertices = TwoQuads(Rs());
    std::unique_ptr<IndexBuffer> indices = QuadIndices(Rs(), false, false);
    PixelProjection();
    Rs().BeginScene();

    std::uint32_t before = StateCalls();
    // Zero primitives: no draw, no state call and no error.
    Rs().DrawIndexedPrimitive(false, indices.get(), vertices.get(), 0);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(StateCalls(), before);
    EXPECT_TRUE(LogErrors().empty());

    // With the device marked not ready, a real draw is also skipped entirely.
    Rs().deviceReady = false;
    Rs().DrawIndexedPrimitive(false, indices.get(), vertices.get(), 2);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(StateCalls(), before);
    EXPECT_EQ(DrawCalls(), 0u);
    // Readiness is restored so that EndScene runs as normal.
    Rs().deviceReady = true;
    Rs().EndScene();
}

}  // namespace
}  // namespace RenderTest
