// The wide-path C run-time calls the engine uses.
#pragma once

#include <cstdio>

// Opens a file with a Windows-style wide path; the mode is the C run-time's ("wt", "at", "rb", ...).
// On failure errno is set, and the last error (GetLastError, Platform::LastErrorReason) too.
std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
