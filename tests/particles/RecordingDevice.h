// Devices for driving the particle library without a renderer: one that records every call and the
// vertices of every draw for tests to inspect, and one that only accepts the calls (fuzzing and
// benchmarks).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "particles/device/CBitmap.h"
#include "particles/device/IDevice.h"
#include "particles/device/IDeviceObject.h"

namespace ParticleTests {

namespace EG = EmberParticles::EmberGraphics;

// Texture made by RecordingDevice::CreateTexture. It keeps the bitmap's size and bytes and counts
// Restore calls, each of which reports success.
struct RecordedTexture : EG::ITexture {
    std::int32_t Restore() override {
        ++restored;
        return 0;
    }
    void GetSizeInfo(std::int32_t* a, std::int32_t* b) override {
        *a += width;
        *b += height;
    }
    int restored = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string pixels;  // what the bitmap held: RGBA rows, or the file bytes
};

// One call to RecordingBuffer::Update, logged whether or not the call succeeded.
struct RecordedUpdate {
    std::int32_t byteOffset, byteCount, discard;
};

// An update-style buffer that keeps what it is given.
class RecordingBuffer : public EG::IVertexBuffer2 {
public:
    // memory starts zero-filled at vertexCount times vertexSize bytes, with negative counts taken
    // as zero. status points at the device's updateStatus, so a test can make later updates of
    // buffers already made fail.
    RecordingBuffer(std::int32_t vertexCount, std::int32_t vertexSize, const std::int32_t* status)
        : memory(static_cast<std::size_t>(std::max(vertexCount, 0)) * std::max(vertexSize, 0)), m_status(status) {}
    std::int32_t Update(const void* data, std::int32_t byteOffset, std::int32_t byteCount,
                        std::int32_t discard) override {
        // The call is logged before any check, so failed and out-of-range updates also appear in
        // updates. A negative status is returned without copying. With 12 bytes of memory, offset
        // 8 and count 8 reach 16, which counts as an overrun and returns -1 with memory unchanged.
        updates.push_back({byteOffset, byteCount, discard});
        if (*m_status < 0) return *m_status;
        if (byteOffset < 0 || byteCount < 0 || std::size_t(byteOffset) + std::size_t(byteCount) > memory.size()) {
            overruns++;
            return -1;
        }
        std::memcpy(memory.data() + byteOffset, data, static_cast<std::size_t>(byteCount));
        return 0;
    }
    std::vector<std::uint8_t> memory;
    std::vector<RecordedUpdate> updates;
    // Counts updates refused for a negative or out-of-range offset or count.
    int overruns = 0;

private:
    const std::int32_t* m_status;
};

// What CreateVertexBuffer2 was asked for, with the buffer it returned. DrawQuads2 finds a draw's
// vertices by matching that pointer.
struct RecordedBuffer {
    std::int32_t vertexCount, vertexSize;
    std::uint32_t format;
    std::int32_t flags;
    RecordingBuffer* buffer;
};

// Arguments of one CreateBitmap call with a copy of its bytes: width bytes for file data,
// width*height*4 for RGBA.
struct RecordedBitmap {
    std::int32_t width, height, isFileData;
    std::string bytes;
};

// One DrawQuads2 call, with the texture and blend factors that were current when it was made.
struct RecordedDraw {
    EG::IVertexBuffer2* buffer;
    std::int32_t firstQuad, quadCount, flags;
    EG::ITexture* texture;
    std::int32_t blendSource, blendDestination;
    std::vector<std::uint8_t> vertices;  // the quads drawn, as the buffer held them
};

class RecordingDevice : public EG::IDevice {
public:
    std::int32_t SetRenderState(std::int32_t state, std::int32_t value) override {
        renderStates.push_back({state, value});
        return 0;
    }
    std::int32_t SetBlendFactors(std::int32_t source, std::int32_t destination) override {
        blend[0] = source;
        blend[1] = destination;
        return 0;
    }
    std::int32_t CreateVertexBuffer2(EG::IVertexBuffer2** out, std::int32_t vertexCount, std::int32_t vertexSize,
                                     std::uint32_t format, std::int32_t flags) override {
        *out = nullptr;
        // A negative createBufferStatus fails and returns no buffer. A zero or positive status
        // creates the buffer and is returned along with it.
        if (createBufferStatus < 0) return createBufferStatus;
        auto* buffer = new RecordingBuffer(vertexCount, vertexSize, &updateStatus);
        buffers.push_back({vertexCount, vertexSize, format, flags, buffer});
        *out = buffer;
        return createBufferStatus;
    }
    // Always reports failure with -1.
    std::int32_t ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return -1; }
    std::int32_t CreateTexture(EG::ITexture** out, EG::CBitmap* bitmap, std::int32_t) override {
        *out = nullptr;
        if (createTextureStatus < 0) return createTextureStatus;
        // texturesLeft drops on every call that passes the status check, including refused ones.
        // Setting it to 2 lets two textures be made, after which every call returns -7.
        if (--texturesLeft < 0) return -7;
        auto* texture = new RecordedTexture;
        texture->width = bitmap->width;
        texture->height = bitmap->height;
        // For file data the bitmap's width holds the byte count, as CreateBitmap records it.
        // Otherwise the pixels are RGBA at four bytes each, so a 4 by 2 bitmap copies 32 bytes.
        const std::size_t size = bitmap->fileData ? std::size_t(bitmap->width)
                                                  : std::size_t(bitmap->width) * std::size_t(bitmap->height) * 4;
        texture->pixels.assign(static_cast<const char*>(bitmap->data), size);
        textures.push_back(texture);
        *out = texture;
        return 0;
    }
    std::int32_t CreateBitmap(EG::CBitmap** out, const void* data, std::int32_t width, std::int32_t height,
                              std::int32_t isFileData) override {
        *out = nullptr;
        const std::size_t size = isFileData ? std::size_t(width) : std::size_t(width) * std::size_t(height) * 4;
        // The bitmap is recorded before the status check, so a failed call still shows in bitmaps.
        bitmaps.push_back({width, height, isFileData, std::string(static_cast<const char*>(data), size)});
        if (createBitmapStatus < 0) return createBitmapStatus;
        // With bitmapWithoutObject set, the call reports success but leaves out null.
        if (!bitmapWithoutObject) *out = new EG::CBitmap(data, width, height, isFileData);
        return 0;
    }
    std::int32_t SetMeshTransform(const float matrix[12]) override {
        meshTransforms.emplace_back(matrix, matrix + 12);
        return 0;
    }
    std::int32_t SetTexture(std::int32_t, EG::ITexture* texture) override {
        currentTexture = texture;
        ++textureSets;
        return 0;
    }
    std::int32_t DrawQuads2(EG::IVertexBuffer2* buffer, std::int32_t firstQuad, std::int32_t quadCount,
                            std::int32_t flags) override {
        // The texture and blend factors come from the last SetTexture and SetBlendFactors calls,
        // not from this call's arguments.
        RecordedDraw draw{buffer, firstQuad, quadCount, flags, currentTexture, blend[0], blend[1], {}};
        // The newest first: a buffer the library deleted may share an address with a later one.
        for (auto made = buffers.rbegin(); made != buffers.rend(); ++made)
            if (made->buffer == buffer) {
                // Each quad is four vertices. With vertexSize 24, firstQuad 2 and quadCount 3, a
                // quad is 96 bytes and the copy runs from byte 192 to 480, cut at the end of
                // memory. A range starting past the end, or a buffer not made here, records no
                // vertices.
                const std::size_t quad = std::size_t(made->vertexSize) * 4;
                const std::size_t from = std::size_t(firstQuad) * quad;
                const std::size_t to = std::min(made->buffer->memory.size(), from + std::size_t(quadCount) * quad);
                if (from < to)
                    draw.vertices.assign(made->buffer->memory.begin() + from, made->buffer->memory.begin() + to);
                break;
            }
        draws.push_back(std::move(draw));
        return 0;
    }
    std::int32_t IsColorRGBA() override { return colorRGBA; }

    std::int32_t createBufferStatus = 0;
    std::int32_t updateStatus = 0;
    std::int32_t createTextureStatus = 0;
    std::int32_t createBitmapStatus = 0;
    // Large enough that textures are unlimited unless a test lowers it.
    int texturesLeft = 1 << 30;
    bool bitmapWithoutObject = false;
    std::int32_t colorRGBA = 0;

    std::vector<RecordedBuffer> buffers;  // the library deletes them
    std::vector<RecordedTexture*> textures;
    std::vector<RecordedBitmap> bitmaps;
    std::vector<std::vector<float>> meshTransforms;
    std::vector<std::pair<std::int32_t, std::int32_t>> renderStates;
    std::vector<RecordedDraw> draws;
    EG::ITexture* currentTexture = nullptr;
    // Counts every SetTexture call, including ones given null.
    int textureSets = 0;
    std::int32_t blend[2] = {};
};

// Accepts every call and keeps nothing.
class NullDevice : public EG::IDevice {
public:
    // Buffer and Texture accept every call and hold nothing; each create call returns a new one.
    class Buffer : public EG::IVertexBuffer2 {
    public:
        std::int32_t Update(const void*, std::int32_t, std::int32_t, std::int32_t) override { return 0; }
    };
    class Texture : public EG::ITexture {};

    std::int32_t SetRenderState(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t SetBlendFactors(std::int32_t, std::int32_t) override { return 0; }
    std::int32_t CreateVertexBuffer2(EG::IVertexBuffer2** out, std::int32_t, std::int32_t, std::uint32_t,
                                     std::int32_t) override {
        *out = new Buffer;
        return 0;
    }
    std::int32_t ReservedOperation(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return -1; }
    std::int32_t CreateTexture(EG::ITexture** out, EG::CBitmap*, std::int32_t) override {
        *out = new Texture;
        return 0;
    }
    std::int32_t CreateBitmap(EG::CBitmap** out, const void* data, std::int32_t width, std::int32_t height,
                              std::int32_t isFileData) override {
        *out = new EG::CBitmap(data, width, height, isFileData);
        return 0;
    }
    std::int32_t SetMeshTransform(const float*) override { return 0; }
    std::int32_t SetTexture(std::int32_t, EG::ITexture*) override { return 0; }
    std::int32_t DrawQuads2(EG::IVertexBuffer2*, std::int32_t, std::int32_t quadCount, std::int32_t) override {
        // The total quadCount of every DrawQuads2 call, kept in 64 bits, is this device's only
        // state.
        quads += quadCount;
        return 0;
    }
    std::int32_t IsColorRGBA() override { return 0; }

    std::int64_t quads = 0;
};

}  // namespace ParticleTests
