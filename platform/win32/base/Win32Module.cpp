/*
 * Answers the running program's path and its module handle. The path comes from the /proc/self/exe
 * link, or from a path a test set, and is copied Windows-style into the caller's buffer. The
 * module handle is the address of one static object.
 */
#include "platform/win32/base/Win32Module.h"

#include <unistd.h>

#include <string>

#include "platform/unicode/Unicode.h"
#include "platform/win32/base/Win32ProgramPath.h"

struct HINSTANCE__ {
    int unused;
};

namespace {
HINSTANCE__ g_program{};

std::wstring& ProgramPathForTest() {
    static std::wstring path;
    return path;
}
}  // namespace

void Platform::SetProgramPathForTest(const std::wstring& path) { ProgramPathForTest() = path; }

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
    // readlink does not say how long the link is: a result that fills the buffer may be cut.
    std::string target(256, '\0');
    ssize_t n = 0;
    // The buffer doubles, 256 then 512 and so on, until readlink returns less than its size,
    // because a full buffer may mean the path was cut.
    while ((n = readlink("/proc/self/exe", target.data(), target.size())) > 0 &&
           static_cast<std::size_t>(n) == target.size())
        target.resize(target.size() * 2);
    if (n <= 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    target.resize(static_cast<std::size_t>(n));
    // The link is read even when a test path is set, so a failed readlink fails the call either
    // way.
    std::wstring wide = ProgramPathForTest();
    if (wide.empty()) Platform::Utf8ToWide(wide, target);
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Example: a 10-character path with size 10 copies 9 characters and the zero, and returns 10.
    if (wide.size() >= size) {
        wide.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(wide.size());
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return &g_program;
}
