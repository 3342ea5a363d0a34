// The running program's own file.
#pragma once

#include "platform/win32/base/Win32Base.h"

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HINSTANCE__*;

// With a null module: the path of the running program. Copies at most size - 1 characters and a
// terminating zero; returns the number copied, or size with ERROR_INSUFFICIENT_BUFFER when cut.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;

// With a null name: the running program's module, the same non-null handle on every call. The
// program loads no other modules, so any name gives null with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
