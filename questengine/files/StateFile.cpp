#include "questengine/files/StateFile.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/files/Win32MoveFile.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;

namespace {

std::unique_ptr<FileBinary> OpenOnDisk(const std::wstring& path, bool write) {
    if (FileManager* files = FileManager::Instance()) return files->OpenDiskFile(path, write, kStateFileBuffer);
    return std::make_unique<FileBinary>(path, write ? 1 : 0, kStateFileBuffer);
}

}  // namespace

std::unique_ptr<FileBinary> OpenStateFile(const std::wstring& path) { return OpenOnDisk(path, false); }

void WriteStateFileReplacing(const std::wstring& path, const std::function<void(FileBinary&)>& body) {
    const FileManager* files = FileManager::Instance();
    const auto fullPath = [files](const std::wstring& name) { return files ? files->GetFullPath(name) : name; };
    // Opened by its own name, so that a relative one still passes the file manager's check on
    // names that leave the root.
    const std::wstring temporary = path + L".tmp";
    try {
        {
            std::unique_ptr<FileBinary> file = OpenOnDisk(temporary, true);
            file->EnableWriteBuffer(nullptr);
            body(*file);
            file->Flush();
        }
        const std::wstring target = fullPath(path);
        if (!MoveFileExW(fullPath(temporary).c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw FileError(L"Can't replace file '" + target + L"' GetLastError = " +
                            Halvorn::UIntToWString(GetLastError()));
    } catch (const FileError&) {
        _wremove(fullPath(temporary).c_str());
        throw;
    }
}

}  // namespace QuestEngine
