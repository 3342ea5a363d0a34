// The library's byte stream. Offsets and sizes are 32-bit like the effect files it reads.
#pragma once

#include <cstdint>

namespace Engine {

class CAbstractFile {
public:
    virtual ~CAbstractFile() = default;

    virtual std::int32_t Read(void* buffer, std::int32_t size) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t size) = 0;
    // Origin 0 counts from the start, 1 from the current position, 2 from the end.
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
    virtual std::int32_t Tell() = 0;
    virtual std::int32_t GetSize();
    virtual std::int32_t Skip(std::int32_t count) { return Seek(count, 1); }
};

}  // namespace Engine
