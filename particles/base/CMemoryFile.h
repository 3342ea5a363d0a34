// A stream over bytes in memory. Over a caller's array it reads in place; the first write that
// needs room moves the bytes into an array of its own, so the caller's array is never resized.
#pragma once

#include "particles/base/CAbstractFile.h"

namespace Engine {

class CMemoryFile : public CAbstractFile {
public:
    // An empty file that grows as it is written.
    CMemoryFile() = default;
    // Reads the caller's bytes, which must outlive the file.
    CMemoryFile(const void* data, std::int32_t size);
    ~CMemoryFile() override;
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    std::int32_t Read(void* buffer, std::int32_t size) override;
    // Throws std::bad_alloc when the array cannot grow.
    std::int32_t Write(const void* buffer, std::int32_t size) override;
    // Origin 2 moves to the end whatever the offset; a position below 0 is refused with -1.
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override { return m_position; }
    std::int32_t GetSize() override { return m_size; }

    const unsigned char* GetData() const { return m_data; }
    std::int32_t GetCapacity() const { return m_capacity; }

private:
    unsigned char* m_data = nullptr;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_position = 0;
    bool m_owns = true;
};

}  // namespace Engine
