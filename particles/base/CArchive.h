// Reads and writes exact byte counts and length-prefixed strings over one stream (not owned).
// Every short read or write throws CException with the counts.
#pragma once

#include <cstdint>

namespace Engine {

class CAbstractFile;
class CString;

class CArchive {
public:
    explicit CArchive(CAbstractFile* file) : m_file(file) {}

    void ReadBytes(void* buffer, std::int32_t size);
    void WriteBytes(const void* buffer, std::int32_t size);
    // A u8 length; 255 announces a u16 length, whose values 0xFFFE and 0xFFFF announce a u32
    // length; then the characters without terminator.
    void ReadString(CString& text);
    void WriteString(const CString& text);

    CAbstractFile* GetFile() const { return m_file; }

private:
    [[noreturn]] static void ThrowReadError(std::int32_t wanted, std::int32_t got);

    CAbstractFile* m_file;
};

}  // namespace Engine
