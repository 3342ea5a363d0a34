/*
 * Base vertex buffer: owns the packed vertex bytes, hands out pointers into them through Lock, and
 * rewrites the packed colour of every vertex through the subclass's colour conversions.
 */
#include "engine/render/buffers/VertexBuffer.h"

#include <cstring>

#include "engine/core/math/Color.h"

namespace Halvorn {

// The byte count is widened before the multiply so that large counts cannot wrap in 32 bits; 1000
// vertices with colours take 36000 bytes.
VertexBuffer::VertexBuffer(bool dynamic, bool colors, std::uint32_t vertexCount)
    : dynamic(dynamic),
      colors(colors),
      stride(colors ? kStrideWithColors : kStrideWithoutColors),
      vertexCount(vertexCount),
      vertices(new std::uint8_t[static_cast<std::size_t>(vertexCount) * stride]) {}

VertexBuffer::~VertexBuffer() = default;

void VertexBuffer::Unlock() { locked = false; }

void VertexBuffer::Use() {}

std::uint8_t* VertexBuffer::Lock(std::uint32_t start, std::uint32_t count) {
    lockStart = start;
    lockCount = count;
    locked = true;
    return vertices.get() + static_cast<std::size_t>(start) * stride;
}

void VertexBuffer::SetDiffuseColor(const Color& color) {
    if (!colors) return;
    const std::uint32_t value = FromColor(color);
    // The colour is packed once, then the same four bytes are copied to offset 24 of each vertex.
    std::uint8_t* vertex = Lock(0, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i, vertex += stride)
        std::memcpy(vertex + kColorOffset, &value, sizeof value);
    Unlock();
}

void VertexBuffer::ApplyAlpha(float alpha) {
    if (!colors) return;
    std::uint8_t* vertex = Lock(0, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i, vertex += stride) {
        std::uint32_t value;
        // Each packed colour is read, given the new alpha and written back, so R, G and B stay as
        // they were.
        std::memcpy(&value, vertex + kColorOffset, sizeof value);
        value = SetColorAlpha(value, alpha);
        std::memcpy(vertex + kColorOffset, &value, sizeof value);
    }
    Unlock();
}

}  // namespace Halvorn
