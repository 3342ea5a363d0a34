/*
 * Keeps indices in a byte array, 2 bytes each for up to 65535 indices and 4 above that, and tracks
 * the smallest used index and the span of used indices. Lock marks that range stale and returns a
 * pointer into the array. Fill checks and converts a whole list, then writes it through Lock.
 * UpdateRange recomputes the minimum and span by scanning the first usedCount entries, and At
 * reads one entry back in either width.
 */
#include "engine/render/buffers/IndexBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

// The width follows the number of indices, not their values; 65536 indices get 4-byte entries,
// 262144 bytes in all.
IndexBuffer::IndexBuffer(bool dynamic, std::uint32_t indexCount)
    : dynamic(dynamic),
      wide(indexCount > 65535),
      indexSize(wide ? 4 : 2),
      indexCount(indexCount),
      usedCount(indexCount),
      indices(new std::uint8_t[static_cast<std::size_t>(indexCount) * indexSize]) {}

// Copies the source's lock and range state, then its bytes through Lock and Unlock, which leaves
// rangeStale set and locked cleared whatever the source held.
IndexBuffer::IndexBuffer(bool dynamic, const IndexBuffer& source)
    : dynamic(dynamic),
      wide(source.wide),
      indexSize(source.indexSize),
      indexCount(source.indexCount),
      usedCount(source.usedCount),
      indices(new std::uint8_t[static_cast<std::size_t>(source.indexCount) * source.indexSize]),
      firstIndex(source.firstIndex),
      locked(source.locked),
      lockStart(source.lockStart),
      lockCount(source.lockCount),
      rangeStale(source.rangeStale),
      minIndex(source.minIndex),
      indexSpan(source.indexSpan) {
    std::memcpy(Lock(0, indexCount), source.indices.get(), static_cast<std::size_t>(indexCount) * indexSize);
    Unlock();
}

IndexBuffer::~IndexBuffer() = default;

// Marks the range stale because the caller may write any index through the pointer. The caller
// must keep start + count within indexCount.
void* IndexBuffer::Lock(std::uint32_t start, std::uint32_t count) {
    locked = true;
    rangeStale = true;
    lockStart = start;
    lockCount = count;
    return indices.get() + static_cast<std::size_t>(start) * indexSize;
}

void IndexBuffer::Unlock() { locked = false; }

void IndexBuffer::Use() {}

// Checks every value before writing anything, so a refused list leaves the buffer as it was; the
// first value that does not fit is logged.
bool IndexBuffer::Fill(std::uint32_t count, const std::uint32_t* source) {
    if (!wide) {
        // A wrapped index would draw triangles between vertices nobody named.
        const std::uint32_t* tooLarge =
            std::find_if(source, source + count, [](std::uint32_t i) { return i > 0xFFFF; });
        if (tooLarge != source + count) {
            LogError(L"Index " + UIntToWString(*tooLarge) + L" does not fit a 16-bit index buffer");
            return false;
        }
    }
    void* target = Lock(0, count);
    if (wide) {
        std::memcpy(target, source, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
    } else {
        auto* narrow = static_cast<std::uint16_t*>(target);
        // Every value was checked above, so the cast keeps it whole.
        for (std::uint32_t i = 0; i < count; ++i) narrow[i] = static_cast<std::uint16_t>(source[i]);
    }
    Unlock();
    return true;
}

void IndexBuffer::UpdateRange() {
    rangeStale = false;
    // An empty buffer gets a minimum and span of 0 instead of what the scan's starting values
    // would leave.
    if (usedCount == 0) {
        minIndex = indexSpan = 0;
        return;
    }
    std::uint32_t smallest = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t largest = 0;
    for (std::uint32_t i = 0; i < usedCount; ++i) {
        std::uint32_t index;
        if (wide) {
            // memcpy reads the entry without assuming the byte array is aligned for the wider
            // type.
            std::memcpy(&index, indices.get() + static_cast<std::size_t>(i) * 4, 4);
        } else {
            std::uint16_t narrow;
            std::memcpy(&narrow, indices.get() + static_cast<std::size_t>(i) * 2, 2);
            index = narrow;
        }
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    minIndex = smallest;
    // Indices 3, 7 and 5 give a minIndex of 3 and an indexSpan of 5.
    indexSpan = largest - smallest + 1;
}

std::uint32_t IndexBuffer::At(std::uint32_t i) const {
    if (wide) {
        std::uint32_t index;
        std::memcpy(&index, indices.get() + static_cast<std::size_t>(i) * 4, 4);
        return index;
    }
    std::uint16_t index;
    std::memcpy(&index, indices.get() + static_cast<std::size_t>(i) * 2, 2);
    return index;
}

}  // namespace Halvorn
