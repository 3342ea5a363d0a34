#include "questengine/minigames/MiniGameStateBase.h"

#include <cstdint>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/files/Win32Folder.h"
#include "platform/win32/files/Win32MoveFile.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;

namespace {

constexpr std::uint32_t kDiskBuffer = 2 * 1024 * 1024;

std::unique_ptr<FileBinary> OpenDisk(const std::wstring& path, bool write) {
    if (FileManager* files = FileManager::Instance()) return files->OpenDiskFile(path, write, kDiskBuffer);
    return std::make_unique<FileBinary>(path, write ? 1 : 0, kDiskBuffer);
}

std::wstring FullPath(const std::wstring& path) {
    const FileManager* files = FileManager::Instance();
    return files ? files->GetFullPath(path) : path;
}

}  // namespace

MiniGameStateBase::~MiniGameStateBase() = default;

void MiniGameStateBase::Save(const std::wstring& folder) {
    const std::wstring path = folder + L"\\" + kFileName;
    const std::wstring temporary = path + L".tmp";
    try {
        try {
            {
                std::unique_ptr<FileBinary> file = OpenDisk(temporary, true);
                Halvorn::WriteBool(*file, completed);
                Halvorn::WriteBool(*file, skippable);
                Halvorn::WriteBool(*file, skipped);
                file->Write(&playTime, 4, 1);
                file->Flush();
            }
            const std::wstring target = FullPath(path);
            if (!MoveFileExW(FullPath(temporary).c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                throw FileError(L"Can't replace file '" + target + L"' GetLastError = " +
                                Halvorn::UIntToWString(GetLastError()));
        } catch (const FileError&) {
            _wremove(FullPath(temporary).c_str());
            throw;
        }
    } catch (const FileError& error) {
        Halvorn::LogText(error.GetText());
    }
}

void MiniGameStateBase::Load(const std::wstring& folder) {
    try {
        std::unique_ptr<FileBinary> file = OpenDisk(folder + L"\\" + kFileName, false);
        if (file->BytesLeft() < kFileSize)
            throw FileError(L"File '" + file->GetName() + L"' is too short for a mini game state");
        bool readCompleted = false;
        bool readSkippable = false;
        bool readSkipped = false;
        float readPlayTime = 0.0f;
        Halvorn::ReadBool(*file, readCompleted);
        Halvorn::ReadBool(*file, readSkippable);
        Halvorn::ReadBool(*file, readSkipped);
        file->Read(&readPlayTime, 4, 1);
        completed = readCompleted;
        skippable = readSkippable;
        skipped = readSkipped;
        playTime = readPlayTime;
    } catch (const FileError& error) {
        Halvorn::LogText(error.GetText());
    }
}

}  // namespace QuestEngine
