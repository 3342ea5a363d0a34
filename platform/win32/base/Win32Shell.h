// Shell execution. The one request the engine makes so far, the control panel's screen-saver
// installer ("rundll32.exe" with "desk.cpl, InstallScreenSaver"), has no counterpart on Linux: the
// request is logged to standard error and fails as the call fails for a program it cannot find.
#pragma once

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/window/Win32ShowCommands.h"

struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr int SE_ERR_FNF = 2;

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HANDLE hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};

// FALSE with ERROR_FILE_NOT_FOUND (and SE_ERR_FNF in hInstApp); hProcess is null.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
