// Process snapshots and ending processes. Only the screen-saver installer's clean-up asks for
// them, and that installer never runs here (see Win32Shell.h): every call is logged to standard
// error and fails as it does for a process that is not there. Nothing is ever ended.
#pragma once

#include "platform/win32/base/Win32Base.h"

constexpr DWORD TH32CS_SNAPHEAPLIST = 0x1;
constexpr DWORD TH32CS_SNAPPROCESS = 0x2;
constexpr DWORD TH32CS_SNAPTHREAD = 0x4;
constexpr DWORD TH32CS_SNAPMODULE = 0x8;
constexpr DWORD TH32CS_SNAPALL = 0xF;
constexpr DWORD PROCESS_ALL_ACCESS = 0x1FFFFF;
constexpr DWORD ERROR_NO_MORE_FILES = 18;

struct PROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];
};

// INVALID_HANDLE_VALUE with ERROR_NOT_SUPPORTED.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// FALSE with ERROR_INVALID_HANDLE: no snapshot exists.
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
// Null with ERROR_INVALID_PARAMETER, as for an identifier that names no process.
HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);
// FALSE with ERROR_INVALID_HANDLE: no process handle exists.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
// 0 with ERROR_INVALID_HANDLE: no process handle exists.
DWORD GetProcessId(HANDLE process);
