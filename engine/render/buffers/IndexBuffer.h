// Indices of one mesh, kept in memory only and handed to the device with every draw. 16-bit
// whenever the count allows, 32-bit beyond 65535 indices.
#pragma once

#include <cstdint>
#include <memory>

namespace Halvorn {

class IndexBuffer {
public:
    // The index memory is left uninitialised; every index is in use.
    IndexBuffer(bool dynamic, std::uint32_t indexCount);
    // A copy of every field and index, with its own usage hint.
    IndexBuffer(bool dynamic, const IndexBuffer& source);
    virtual ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // Records the range, marks the index range stale and returns the first locked index.
    virtual void* Lock(std::uint32_t start, std::uint32_t count);
    virtual void Unlock();
    virtual void Use();

    // Writes count indices from index 0. A 16-bit buffer refuses (logs, writes nothing, returns
    // false) a list with an index above 65535.
    bool Fill(std::uint32_t count, const std::uint32_t* source);
    // The index at position i, whatever its width; the caller keeps i below indexCount.
    std::uint32_t At(std::uint32_t i) const;
    // The smallest index in use and the span up to the largest, over the first usedCount indices.
    void UpdateRange();

    bool dynamic;
    bool wide;
    std::uint32_t indexSize;
    std::uint32_t indexCount;
    std::uint32_t usedCount;
    std::unique_ptr<std::uint8_t[]> indices;
    std::uint32_t firstIndex = 0;
    bool locked = false;
    std::uint32_t lockStart = 0;
    std::uint32_t lockCount = 0;
    bool rangeStale = true;
    std::uint32_t minIndex = 0;
    std::uint32_t indexSpan = 0;
};

}  // namespace Halvorn
