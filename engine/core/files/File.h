// The engine's abstract file: every read and write of the engine's file layer goes through it.
// Open modes: 0 and 1 read an existing file, 2 and 3 create (or replace) one for writing.
// Seek origins: 0 from the beginning, 1 from the end, 2 from the current position.
#pragma once

#include <cstdint>

namespace Halvorn {

class File {
public:
    virtual ~File() = default;
    // `done`, when given, receives the number of bytes actually transferred.
    virtual void Read(void* buffer, std::uint32_t count, std::uint32_t* done) = 0;
    virtual void Write(const void* buffer, std::uint32_t count, std::uint32_t* done) = 0;
    virtual int Seek(int origin, std::int32_t offset) = 0;
    virtual std::uint32_t Tell() = 0;
    virtual std::uint32_t GetSize() = 0;
    virtual int GetOpenMode() = 0;
    virtual int GetFlushFlag() = 0;
    // The whole content in memory, or null when it is not.
    virtual const std::uint8_t* GetMappedData() = 0;

protected:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

}  // namespace Halvorn
