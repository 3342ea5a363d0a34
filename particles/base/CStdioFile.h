// A stream over a C library file handle, closed at the end when owned.
#pragma once

#include <cstdio>

#include "particles/base/CAbstractFile.h"

namespace Engine {

class CStdioFile : public CAbstractFile {
public:
    CStdioFile(std::FILE* file, bool owns) : m_file(file), m_owns(owns) {}
    ~CStdioFile() override;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    std::int32_t Read(void* buffer, std::int32_t size) override;
    std::int32_t Write(const void* buffer, std::int32_t size) override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override;
    std::int32_t GetSize() override;

private:
    std::FILE* m_file;
    bool m_owns;
};

}  // namespace Engine
