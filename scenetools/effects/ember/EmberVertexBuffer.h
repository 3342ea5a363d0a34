// A vertex buffer of the particle library: the memory the library writes its screen vertices
// into, and the engine buffers they are drawn from, with the indices of two triangles a quad.
#pragma once

#include <cstdint>
#include <memory>

#include "particles/device/IDeviceObject.h"

namespace Halvorn {
class IndexBuffer;
class VertexBuffer;
}  // namespace Halvorn

namespace SceneTools {

class EmberVertexBuffer : public EmberParticles::EmberGraphics::IVertexBuffer {
public:
    // The library's screen vertices: x, y, z, rhw, colour 0xAARRGGBB, u, v.
    static constexpr std::int32_t kScreenVertexSize = 28;

    // -1 for a negative count or a size below 1, or memory the library could not address; 0
    // otherwise, with no buffer when memory is short.
    static std::int32_t Create(std::int32_t vertexCount, std::int32_t vertexSize, std::uint32_t formatCode,
                               std::unique_ptr<EmberVertexBuffer>& out);

    ~EmberVertexBuffer() override;
    EmberVertexBuffer(const EmberVertexBuffer&) = delete;
    EmberVertexBuffer& operator=(const EmberVertexBuffer&) = delete;

    // The memory is always at hand: locking changes nothing.
    std::int32_t Lock() override { return 0; }
    std::int32_t Unlock() override { return 0; }
    void* GetData() override { return m_memory.get(); }

    // Converts every quad into the engine buffer, its alpha scaled by `alpha`, then draws quadCount
    // quads from firstQuad. -1, drawing nothing, for quads the buffer does not hold or vertices
    // that are not screen vertices.
    std::int32_t Draw(std::int32_t firstQuad, std::int32_t quadCount, float alpha);

    std::int32_t GetVertexCount() const { return m_vertexCount; }
    std::int32_t GetVertexSize() const { return m_vertexSize; }
    std::uint32_t GetFormatCode() const { return m_formatCode; }
    Halvorn::VertexBuffer* GetEngineVertices() const { return m_vertices.get(); }
    Halvorn::IndexBuffer* GetEngineIndices() const { return m_indices.get(); }

private:
    EmberVertexBuffer(std::int32_t vertexCount, std::int32_t vertexSize, std::uint32_t formatCode);
    void Convert(float alpha);

    std::unique_ptr<std::uint8_t[]> m_memory;
    std::int32_t m_vertexCount;
    std::int32_t m_vertexSize;
    std::uint32_t m_formatCode;
    std::unique_ptr<Halvorn::IndexBuffer> m_indices;
    std::unique_ptr<Halvorn::VertexBuffer> m_vertices;
};

}  // namespace SceneTools
