#include "platform/win32/base/Win32Stdio.h"

#include <errno.h>

#include <string>

#include "platform/unicode/Unicode.h"
#include "platform/win32/base/internal/Win32Errno.h"
#include "platform/win32/files/internal/Win32Path.h"

std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) return nullptr;
    std::string narrowMode;
    Platform::WideToUtf8(narrowMode, mode);
    // Text and binary modes are the same here; the C library ignores 't' but keep it out anyway.
    std::string cleaned;
    for (char c : narrowMode)
        if (c != 't') cleaned += c;
    const std::string native = Platform::NativePath(path);
    std::FILE* file = std::fopen(native.c_str(), cleaned.c_str());
    if (!file) {
        // The run-time's errno stays as fopen left it; the last error carries the reason too.
        const int error = errno;
        Platform::SetLastErrorFromErrno(error, native);
        errno = error;
    }
    return file;
}
