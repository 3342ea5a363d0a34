// Renaming files, with the meaning of the Windows call. Paths go through Platform::NativePath.
#pragma once

#include "platform/win32/base/Win32Base.h"

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Renames a file in one step (both names on one file system). Without MOVEFILE_REPLACE_EXISTING an
// existing target fails with ERROR_ALREADY_EXISTS. With MOVEFILE_WRITE_THROUGH the file's content
// and the new name are on the disk when the call returns.
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);
