/*
 * Provides process snapshot and process control calls that never touch a process. The creating
 * calls log to standard error and return their failure value. The enumerating and handle calls
 * report ERROR_INVALID_HANDLE, since no snapshot or process handle is ever handed out.
 */
#include "platform/win32/base/Win32Toolhelp.h"

#include <cstdio>

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
    std::fprintf(stderr, "CreateToolhelp32Snapshot(0x%x, %u): no process snapshots on this system\n",
                 static_cast<unsigned>(flags), static_cast<unsigned>(processId));
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
}

BOOL Process32FirstW(HANDLE, PROCESSENTRY32W*) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL Process32NextW(HANDLE, PROCESSENTRY32W*) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    std::fprintf(stderr, "OpenProcess(%u): refused on this system\n", static_cast<unsigned>(processId));
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL TerminateProcess(HANDLE, UINT) {
    std::fprintf(stderr, "TerminateProcess: refused on this system\n");
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

DWORD GetProcessId(HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}
