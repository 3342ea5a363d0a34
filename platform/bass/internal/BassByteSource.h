// The bytes of a sound file, from memory or through a user stream's file procedures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

class BassByteSource {
public:
    virtual ~BassByteSource() = default;

    // Reads up to `size` bytes at the current position; fewer at the end of the file or on an error.
    virtual std::size_t Read(void* out, std::size_t size) = 0;
    // Moves to `offset` (at most the length); false when that fails.
    virtual bool Seek(std::uint64_t offset) = 0;
    virtual std::uint64_t Length() = 0;
    virtual std::uint64_t Tell() const = 0;
};

}  // namespace Platform
