// A read-only window onto one entry of a pack, served from a mapped view of the pack file. The
// view borrows the pack's mapping object, which must outlive it.
#pragma once

#include <cstddef>

#include "engine/core/files/File.h"
#include "platform/win32/base/Win32Base.h"

namespace Halvorn {

class MemoryMappedFile : public File {
public:
    // Maps the entry of `entrySize` bytes at `entryOffset` in the mapped file; throws Error
    // "Mmap failed!" when it cannot, also when the entry reaches past the end of the file.
    MemoryMappedFile(std::uint32_t entryOffset, HANDLE mapping, std::uint32_t entrySize);
    ~MemoryMappedFile() override;

    void Read(void* buffer, std::uint32_t count, std::uint32_t* done) override;
    void Write(const void* buffer, std::uint32_t count, std::uint32_t* done) override;
    int Seek(int origin, std::int32_t offset) override;
    std::uint32_t Tell() override { return m_position; }
    std::uint32_t GetSize() override { return m_size; }
    int GetOpenMode() override { return m_openMode; }
    int GetFlushFlag() override { return m_flushFlag; }
    const std::uint8_t* GetMappedData() override { return m_data; }

private:
    int m_openMode = 0;
    int m_flushFlag = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_size;
    std::uint32_t m_entryOffset;
    std::uint32_t m_viewOffset = 0;
    const std::uint8_t* m_data = nullptr;
    void* m_viewBase = nullptr;
    std::size_t m_viewLength = 0;
};

}  // namespace Halvorn
