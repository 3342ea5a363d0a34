/*
 * Wraps a Win32 file handle as the engine's File. The constructor opens or creates the file and
 * records its size. Read, write, seek and tell map straight onto the Win32 calls. The destructor
 * optionally flushes, then closes the mapping before the file handle.
 */
#include "engine/core/files/EngineFile.h"

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32KernelObject.h"
#include "platform/win32/files/Win32File.h"

namespace Halvorn {

EngineFile::EngineFile(const std::wstring& name, int openMode) : m_openMode(openMode), m_name(name) {
    if (openMode < 0 || openMode > 3) throw FileError(L"Invalid open mode for file " + name);
    // Modes 0 and 1 open an existing file, shared for reading; modes 2 and 3 create or truncate it
    // with no sharing.
    const bool reading = openMode <= 1;
    m_handle = CreateFileW(name.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, reading ? FILE_SHARE_READ : 0, nullptr,
                           reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
        throw FileError(L"Can't create file '" + name + L"' GetLastError = " + UIntToWString(GetLastError()),
                        ToWide(Platform::LastErrorReason()));
    if (reading) m_size = GetFileSize(m_handle, nullptr);
}

EngineFile::~EngineFile() {
    if (m_flushOnClose && m_openMode >= 2) FlushFileBuffers(m_handle);
    // The mapping is closed before the file handle it was made from.
    if (m_mapping) CloseHandle(m_mapping);
    CloseHandle(m_handle);
}

void EngineFile::Read(void* buffer, std::uint32_t count, std::uint32_t* done) {
    DWORD n = 0;
    // A failed ReadFile reports 0 bytes rather than whatever n held, and no error is raised here;
    // callers learn of it through `done`.
    if (!ReadFile(m_handle, buffer, count, &n, nullptr)) n = 0;
    if (done) *done = n;
}

void EngineFile::Write(const void* buffer, std::uint32_t count, std::uint32_t* done) {
    DWORD n = 0;
    if (!WriteFile(m_handle, buffer, count, &n, nullptr)) n = 0;
    if (done) *done = n;
}

int EngineFile::Seek(int origin, std::int32_t offset) {
    DWORD method;
    switch (origin) {
        case 0:
            method = FILE_BEGIN;
            break;
        case 1:
            method = FILE_END;
            break;
        case 2:
            method = FILE_CURRENT;
            break;
        default:
            // An unknown origin returns 0 without moving the pointer.
            return 0;
    }
    // No high part is passed, so the offset is a signed 32-bit value and the result is the low 32
    // bits of the new position.
    return static_cast<int>(SetFilePointer(m_handle, offset, nullptr, method));
}

std::uint32_t EngineFile::Tell() { return SetFilePointer(m_handle, 0, nullptr, FILE_CURRENT); }

HANDLE EngineFile::GetMapping() {
    // Sizes of 0 and 0 map the file at its current length.
    if (!m_mapping) m_mapping = CreateFileMappingW(m_handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    return m_mapping;
}

}  // namespace Halvorn
