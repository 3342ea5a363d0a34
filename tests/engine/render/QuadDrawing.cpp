/*
 * Draws one quad as a model would: through buffers made by the render system's own factories,
 * split into triangles 0-1-2 and 0-2-3 over the four corners WriteQuad writes. Both buffers are
 * freed on return.
 */
#include "QuadDrawing.h"

#include <cstdint>
#include <memory>

#include "IndexBuffer.h"
#include "VertexBuffer.h"

namespace RenderTest {

void DrawQuad(Halvorn::RenderSystem& renderSystem, const Quad& quad) {
    std::unique_ptr<Halvorn::VertexBuffer> vertices(renderSystem.CreateVertexBuffer(false, true, 4));
    std::unique_ptr<Halvorn::IndexBuffer> indices(renderSystem.CreateIndexBuffer(false, 6));
    WriteQuad(*vertices, 0, quad);
    const std::uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    indices->Fill(6, order);
    renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), 2);
}

}  // namespace RenderTest
