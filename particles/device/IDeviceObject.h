// The objects a host's device makes for the library. The library deletes them through their
// virtual destructors; the host's device creates them.
#pragma once

#include <cstdint>

namespace EmberParticles::EmberGraphics {

class IDeviceObject {
public:
    virtual std::int32_t Invalidate() { return 0; }
    virtual std::int32_t Restore() { return 0; }

protected:
    ~IDeviceObject() = default;
};

class ITexture : public IDeviceObject {
public:
    virtual ~ITexture() = default;
    // Adds the texture's share of two host-defined sizes to *a and *b.
    virtual void GetSizeInfo(std::int32_t* a, std::int32_t* b) {
        (void)a;
        (void)b;
    }
};

class IVertexBuffer : public IDeviceObject {
public:
    virtual std::int32_t Lock() = 0;
    virtual std::int32_t Unlock() = 0;
    // The vertex memory while the buffer is locked.
    virtual void* GetData() = 0;
    virtual ~IVertexBuffer() = default;
};

class IVertexBuffer2 : public IDeviceObject {
public:
    // discard is 1 when byteOffset is 0: what the buffer held may be thrown away.
    virtual std::int32_t Update(const void* data, std::int32_t byteOffset, std::int32_t byteCount,
                                std::int32_t discard) = 0;
    virtual ~IVertexBuffer2() = default;
};

}  // namespace EmberParticles::EmberGraphics
