#include "platform/win32/base/Win32Shell.h"

#include <cstdio>
#include <string>

#include "platform/unicode/Unicode.h"

namespace {

std::string Narrow(LPCWSTR text) {
    std::string out;
    if (text) Platform::WideToUtf8(out, text);
    return out;
}

}  // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::fprintf(stderr, "ShellExecuteExW: nothing on this system runs \"%s\" %s\n", Narrow(info->lpFile).c_str(),
                 Narrow(info->lpParameters).c_str());
    info->hProcess = nullptr;
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}
