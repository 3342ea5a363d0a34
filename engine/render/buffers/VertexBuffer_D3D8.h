// Vertex buffer of the Direct3D 8 renderer: the memory copy is handed to the device at each draw.
#pragma once

#include "engine/render/buffers/VertexBuffer.h"

namespace Halvorn {

class VertexBuffer_D3D8 : public VertexBuffer {
public:
    // A new buffer; with colours every vertex starts opaque white.
    VertexBuffer_D3D8(bool dynamic, bool colors, std::uint32_t vertexCount);
    // An exact copy.
    explicit VertexBuffer_D3D8(const VertexBuffer& source);
    // A copy with the given colour setting: colours are added as opaque white or dropped.
    VertexBuffer_D3D8(bool dynamic, bool colors, const VertexBuffer& source);
    ~VertexBuffer_D3D8() override;

    void Unlock() override;
    void Use() override;
    Color ToColor(std::uint32_t value) const override;
    std::uint32_t FromColor(const Color& color) const override;
    std::uint32_t SetColorAlpha(std::uint32_t value, float alpha) const override;
};

}  // namespace Halvorn
