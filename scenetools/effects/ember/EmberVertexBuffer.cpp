/*
 * Holds the particle library's screen vertices in plain memory and draws them through engine
 * buffers. Create checks the count and size, and the constructor makes three things: zeroed
 * memory, an engine vertex buffer of the same count, and a fixed index buffer of two triangles per
 * quad. On each Draw, Convert rewrites the whole engine vertex buffer from that memory. It flips
 * y, scales alpha and reorders corners, and then the indexed draw starts at the requested quad.
 */
#include "scenetools/effects/ember/EmberVertexBuffer.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/render/buffers/IndexBuffer.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/device/RenderSystem.h"

namespace SceneTools {

namespace {

// The corner of the engine's quad that each of the library's four corners becomes: with the
// indices below the quad is split along the library's diagonal from corner 1 to corner 3.
constexpr std::uint32_t kCornerTarget[4] = {0, 2, 3, 1};
// For quad q this gives 4q, 4q+1, 4q+2 and 4q+2, 4q+1, 4q+3; engine corners 1 and 2 are shared,
// and kCornerTarget makes them the library's corners 3 and 1.
constexpr std::uint32_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Only the alpha byte is scaled, then truncated and clamped to 0..255: 128 times 0.5 gives 64,
// times 3 gives 255, and a negative or NaN product gives 0.
std::uint32_t ScaledColour(std::uint32_t colour, float alpha) {
    const float scaled = static_cast<float>(colour >> 24) * alpha;
    std::uint32_t a = 0;
    if (scaled >= 255.0f) {
        a = 255;
    } else if (scaled > 0.0f) {
        a = static_cast<std::uint32_t>(scaled);
    }
    return (a << 24) | (colour & 0xFFFFFFu);
}

}  // namespace

std::int32_t EmberVertexBuffer::Create(std::int32_t vertexCount, std::int32_t vertexSize, std::uint32_t formatCode,
                                       std::unique_ptr<EmberVertexBuffer>& out) {
    out.reset();
    // A count of zero passes and gives empty buffers.
    if (vertexCount < 0 || vertexSize <= 0) return -1;
    // The library addresses the memory with 32-bit byte offsets.
    if (std::int64_t{vertexCount} * vertexSize > std::numeric_limits<std::int32_t>::max()) return -1;
    // Checked here so that the constructor can use the render system without testing it.
    if (!Halvorn::RenderSystem::Instance()) return -1;
    try {
        out.reset(new EmberVertexBuffer(vertexCount, vertexSize, formatCode));
    } catch (const std::bad_alloc&) {
        out.reset();
    }
    return 0;
}

EmberVertexBuffer::EmberVertexBuffer(std::int32_t vertexCount, std::int32_t vertexSize, std::uint32_t formatCode)
    : m_vertexCount(vertexCount), m_vertexSize(vertexSize), m_formatCode(formatCode) {
    const std::size_t bytes = static_cast<std::size_t>(vertexCount) * static_cast<std::size_t>(vertexSize);
    // Zeroed: every quad is converted on every draw, written by the library or not.
    m_memory.reset(new std::uint8_t[bytes]());
    Halvorn::RenderSystem* renderSystem = Halvorn::RenderSystem::Instance();
    const auto count = static_cast<std::uint32_t>(vertexCount);
    m_vertices.reset(renderSystem->CreateVertexBuffer(true, true, count));
    std::memset(m_vertices->vertices.get(), 0, std::size_t{count} * m_vertices->stride);
    // Six indices for every four vertices: 10 vertices give 15 indices, and only the first 12 form
    // the two whole quads.
    const std::uint32_t indexCount = static_cast<std::uint32_t>(std::uint64_t{count} * 6 / 4);
    m_indices.reset(renderSystem->CreateIndexBuffer(true, indexCount));
    // Indices past the last whole quad name vertex 0, so none reaches past the vertices.
    std::vector<std::uint32_t> indices(indexCount, 0);
    for (std::uint32_t quad = 0; quad < count / 4; ++quad)
        for (std::uint32_t i = 0; i < 6; ++i) indices[quad * 6 + i] = quad * 4 + kQuadIndices[i];
    m_indices->Fill(indexCount, indices.data());
}

EmberVertexBuffer::~EmberVertexBuffer() = default;

std::int32_t EmberVertexBuffer::Draw(std::int32_t firstQuad, std::int32_t quadCount, float alpha) {
    // Only whole quads count: 10 vertices hold 2 quads, so firstQuad 1 with quadCount 2 is
    // refused.
    const std::int64_t quads = m_vertexCount / 4;
    if (m_vertexSize != kScreenVertexSize || firstQuad < 0 || quadCount < 0 ||
        std::int64_t{firstQuad} + quadCount > quads)
        return -1;
    // The draw starts at the first quad's six indices, so no vertex offset is needed; quadCount *
    // 2 triangles follow.
    m_indices->firstIndex = static_cast<std::uint32_t>(firstQuad) * 6;
    // Every quad is converted, not only the drawn ones, so each call costs the whole buffer.
    Convert(alpha);
    Halvorn::RenderSystem::Instance()->DrawIndexedPrimitive(false, m_indices.get(), m_vertices.get(),
                                                            static_cast<std::uint32_t>(quadCount) * 2);
    return 0;
}

void EmberVertexBuffer::Convert(float alpha) {
    const auto quads = static_cast<std::uint32_t>(m_vertexCount / 4);
    const std::uint32_t stride = m_vertices->stride;
    std::uint8_t* target = m_vertices->Lock(0, m_vertices->vertexCount);
    const std::uint8_t* source = m_memory.get();
    for (std::uint32_t quad = 0; quad < quads; ++quad) {
        std::uint8_t* quadTarget = target + std::size_t{quad} * 4 * stride;
        // The source moves on by 28 bytes per corner, the size Draw insists on; z and rhw at
        // offsets 8 and 12 are skipped.
        for (std::uint32_t corner = 0; corner < 4; ++corner, source += kScreenVertexSize) {
            float x;
            float y;
            std::uint32_t colour;
            float uv[2];
            std::memcpy(&x, source, 4);
            std::memcpy(&y, source + 4, 4);
            std::memcpy(&colour, source + 16, 4);
            std::memcpy(uv, source + 20, 8);
            // The library's screen grows down, the engine's GUI up.
            const float position[3] = {x, -y, 0.0f};
            colour = ScaledColour(colour, alpha);
            std::uint8_t* vertex = quadTarget + std::size_t{kCornerTarget[corner]} * stride;
            std::memcpy(vertex, position, sizeof position);
            std::memcpy(vertex + Halvorn::VertexBuffer::kColorOffset, &colour, 4);
            std::memcpy(vertex + m_vertices->UvOffset(), uv, sizeof uv);
        }
    }
    m_vertices->Unlock();
}

}  // namespace SceneTools
