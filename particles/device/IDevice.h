// The host's drawing device, through which the library makes every texture, bitmap and vertex
// buffer and issues every draw. Statuses: negative is a failure, 0 and above success.
#pragma once

#include <cstdint>

namespace EmberParticles::EmberGraphics {

class CBitmap;
class ITexture;
class IVertexBuffer;
class IVertexBuffer2;

class IDevice {
public:
    // The library calls (0, 1) before each layer's particles.
    virtual std::int32_t SetRenderState(std::int32_t state, std::int32_t value) = 0;
    // Codes 1 one, 4 source alpha, 5 one minus source alpha (a device accepts 1 to 10).
    virtual std::int32_t SetBlendFactors(std::int32_t source, std::int32_t destination) = 0;
    virtual std::int32_t CreateVertexBuffer(IVertexBuffer** out, std::int32_t vertexCount, std::int32_t vertexSize,
                                            std::uint32_t formatCode, std::int32_t flags);
    // By default a buffer of CreateVertexBuffer wrapped in a CVertexBuffer2Adaptor.
    virtual std::int32_t CreateVertexBuffer2(IVertexBuffer2** out, std::int32_t vertexCount, std::int32_t vertexSize,
                                             std::uint32_t formatCode, std::int32_t flags);
    virtual std::int32_t ReservedOperation(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) = 0;
    virtual std::int32_t CreateTexture(ITexture** out, CBitmap* bitmap, std::int32_t flags) = 0;
    // Decoded pixels (width, height, 0) or file bytes (byte count, 0, 1).
    virtual std::int32_t CreateBitmap(CBitmap** out, const void* data, std::int32_t width, std::int32_t height,
                                      std::int32_t isFileData) = 0;
    // A row-major 3 x 4 matrix.
    virtual std::int32_t SetMeshTransform(const float matrix[12]) = 0;
    virtual std::int32_t SetTexture(std::int32_t stage, ITexture* texture) = 0;
    virtual std::int32_t DrawQuads(IVertexBuffer* buffer, std::int32_t firstQuad, std::int32_t quadCount,
                                   std::int32_t flags);
    // By default DrawQuads with the buffer a CVertexBuffer2Adaptor holds; -1 for any other buffer.
    virtual std::int32_t DrawQuads2(IVertexBuffer2* buffer, std::int32_t firstQuad, std::int32_t quadCount,
                                    std::int32_t flags);
    // Non-zero: colours are packed alpha, blue, green, red from the top byte down.
    virtual std::int32_t IsColorRGBA() = 0;
    virtual ~IDevice() = default;
};

}  // namespace EmberParticles::EmberGraphics
