// The stream the image decoder reads from.
#pragma once

#include <cstdint>

namespace CBitmapIO {

class CFile {
public:
    virtual ~CFile() = default;

    virtual std::int32_t Read(void* buffer, std::int32_t size) = 0;
    virtual std::int32_t Write(const void* buffer, std::int32_t size) = 0;
    virtual std::int32_t GetSize() = 0;
    // Origin 0 counts from the start, 1 from the current position, 2 from the end.
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
    virtual std::int32_t Tell() = 0;
};

}  // namespace CBitmapIO
