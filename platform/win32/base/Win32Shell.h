// Shell execution. The control panel's screen-saver installer ("rundll32.exe" with "desk.cpl,
// InstallScreenSaver") has no counterpart on Linux: the request is logged to standard error and
// fails as the call fails for a program it cannot find. Opening a document ("open") hands it to the
// desktop's opener, "xdg-open", as one argument of its own: no shell ever reads it.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// Verb "open" (or none) starts "xdg-open" with the file as its only argument and does not wait for
// it; the result is above 32 when it started, SE_ERR_FNF otherwise. Other verbs fail with
// SE_ERR_FNF. The parameters, folder and show command have no meaning here.
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);

namespace Platform {

// Starts the program named by the vector's first element (searched in PATH) with the vector as
// its arguments, without a shell and without waiting; true when it started. The child is reaped
// when it ends.
bool LaunchProgram(const std::vector<std::string>& arguments);

// Tests see each argument vector instead of a started program; the function's result is the
// launch's. An empty function restores real launches.
void SetProgramLauncherForTest(std::function<bool(const std::vector<std::string>&)> launcher);

}  // namespace Platform
