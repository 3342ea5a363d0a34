#include "engine/core/files/ReplacingWrite.h"

#include <cstdio>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/files/Win32MoveFile.h"

namespace Halvorn {

namespace {

bool g_failureReported = false;

void ReportFirstFailure(const std::wstring& target, const std::wstring& reason) {
    if (std::exchange(g_failureReported, true)) return;
    const std::wstring text = L"Cannot save '" + target + L"': " + reason + L". The program goes on without saving";
    LogError(text);
    std::fprintf(stderr, "%s.\n", ToNarrow(text).c_str());
    std::fflush(stderr);
}

}  // namespace

void ForgetReportedWriteFailure() { g_failureReported = false; }

void WriteFileReplacing(const std::wstring& name, const std::function<void(const std::wstring& temporary)>& write) {
    const FileManager* files = FileManager::Instance();
    const auto fullPath = [files](const std::wstring& path) { return files ? files->GetFullPath(path) : path; };
    const std::wstring temporary = name + L".tmp";
    try {
        write(temporary);
        const std::wstring target = fullPath(name);
        if (!MoveFileExW(fullPath(temporary).c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw FileError(L"Can't replace file '" + target + L"' GetLastError = " + UIntToWString(GetLastError()));
    } catch (const FileError& error) {
        // Never a folder: _wremove removes files only.
        _wremove(fullPath(temporary).c_str());
        ReportFirstFailure(fullPath(name), error.GetText());
        throw;
    }
}

}  // namespace Halvorn
