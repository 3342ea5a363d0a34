// Vertices of one mesh, kept in memory only: the device receives them with every draw, so nothing
// has to be rebuilt after a device reset. Layout per vertex: position, normal, optional diffuse
// colour (A, R, G, B from the high byte down), u, v.
#pragma once

#include <cstdint>
#include <memory>

namespace Halvorn {

struct Color;

class VertexBuffer {
public:
    static constexpr std::uint16_t kStrideWithColors = 36;
    static constexpr std::uint16_t kStrideWithoutColors = 32;
    static constexpr std::uint32_t kColorOffset = 24;  // only with colours
    static constexpr std::uint32_t kNormalEnd = 24;    // position and normal: six floats

    virtual ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    virtual void Unlock();
    // Tells the device the vertex format; the draw call calls it.
    virtual void Use();
    virtual Color ToColor(std::uint32_t value) const = 0;
    virtual std::uint32_t FromColor(const Color& color) const = 0;
    virtual std::uint32_t SetColorAlpha(std::uint32_t value, float alpha) const = 0;
    // Records the range and returns the first locked vertex. The memory stays accessible unlocked.
    virtual std::uint8_t* Lock(std::uint32_t start, std::uint32_t count);

    // Both do nothing on a buffer without colours.
    void SetDiffuseColor(const Color& color);
    void ApplyAlpha(float alpha);

    std::uint32_t UvOffset() const { return colors ? 28u : 24u; }

    bool dynamic;
    bool colors;
    std::uint16_t stride;
    std::uint32_t vertexCount;
    std::unique_ptr<std::uint8_t[]> vertices;
    bool locked = false;
    std::uint32_t lockStart = 0;
    std::uint32_t lockCount = 0;

protected:
    // The vertex memory is left uninitialised.
    VertexBuffer(bool dynamic, bool colors, std::uint32_t vertexCount);
};

}  // namespace Halvorn
