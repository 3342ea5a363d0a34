#include "platform/win32/base/Win32Stdio.h"

#include <string>

#include "platform/unicode/Unicode.h"
#include "platform/win32/files/internal/Win32Path.h"

std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) return nullptr;
    std::string narrowMode;
    Platform::WideToUtf8(narrowMode, mode);
    // Text and binary modes are the same here; the C library ignores 't' but keep it out anyway.
    std::string cleaned;
    for (char c : narrowMode)
        if (c != 't') cleaned += c;
    return std::fopen(Platform::NativePath(path).c_str(), cleaned.c_str());
}
