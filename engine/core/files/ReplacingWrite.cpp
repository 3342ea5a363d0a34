/*
 * Runs a caller's write into a temporary file beside the target, then renames it over the target,
 * and removes the temporary and reports when a FileError occurs. FileManager::Instance supplies
 * full paths when one exists. WriteFailureReport decides whether the failure is also printed and
 * logged.
 */
#include "engine/core/files/ReplacingWrite.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/WriteFailureReport.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/files/Win32MoveFile.h"

namespace Halvorn {

void WriteFileReplacing(const std::wstring& name, const std::function<void(const std::wstring& temporary)>& write) {
    const FileManager* files = FileManager::Instance();
    // Without a file manager, names are used as given.
    const auto fullPath = [files](const std::wstring& path) { return files ? files->GetFullPath(path) : path; };
    const std::wstring temporary = name + L".tmp";
    try {
        write(temporary);
        const std::wstring target = fullPath(name);
        // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
        if (!MoveFileExW(fullPath(temporary).c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw FileError(L"Can't replace file '" + target + L"' GetLastError = " + UIntToWString(GetLastError()),
                            ToWide(Platform::LastErrorReason()));
    } catch (const FileError& error) {
        // Never a folder: _wremove removes files only.
        _wremove(fullPath(temporary).c_str());
        // Only a FileError reaches here, so any other exception skips both the removal and the
        // report.
        const std::wstring target = fullPath(name);
        // The log entry is written only when this failure is the one printed on standard error.
        if (ReportWriteFailure(L"Cannot save", target,
                               error.GetSystemReason().empty() ? error.GetText() : error.GetSystemReason(),
                               L"The program goes on without saving."))
            LogError(L"Cannot save '" + target + L"': " + error.GetText() + L". The program goes on without saving");
        // The same FileError is passed on after the report.
        throw;
    }
}

}  // namespace Halvorn
