// A file on disk, open from construction to destruction.
#pragma once

#include <string>

#include "engine/core/files/File.h"
#include "platform/win32/base/Win32Base.h"

namespace Halvorn {

class EngineFile : public File {
public:
    // Throws FileError when the mode is not 0-3 or the file cannot be opened.
    EngineFile(const std::wstring& name, int openMode);
    ~EngineFile() override;

    void Read(void* buffer, std::uint32_t count, std::uint32_t* done) override;
    void Write(const void* buffer, std::uint32_t count, std::uint32_t* done) override;
    int Seek(int origin, std::int32_t offset) override;
    std::uint32_t Tell() override;
    // The size when opened for reading; 0 for a file opened for writing, whatever was written.
    std::uint32_t GetSize() override { return m_size; }
    int GetOpenMode() override { return m_openMode; }
    int GetFlushFlag() override { return m_flushOnClose; }
    const std::uint8_t* GetMappedData() override { return nullptr; }

    // The read-only mapping object of the whole file, made on first use; null when that fails (it
    // is tried again on the next call).
    HANDLE GetMapping();

private:
    int m_openMode;
    int m_flushOnClose = 0;
    std::uint32_t m_size = 0;
    std::wstring m_name;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
};

}  // namespace Halvorn
