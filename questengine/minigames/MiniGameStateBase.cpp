/*
 * Saves and loads the mini game's base flags and play time as the seven-byte record of the
 * folder's state file. A FileError from either direction is logged here and not passed on.
 */
#include "questengine/minigames/MiniGameStateBase.h"

#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "questengine/files/StateFile.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileError;

MiniGameStateBase::~MiniGameStateBase() = default;

void MiniGameStateBase::Save(const std::wstring& folder) {
    try {
        WriteStateFileReplacing(folder + L"\\" + kFileName, [this](FileBinary& file) {
            Halvorn::WriteBool(file, completed);
            Halvorn::WriteBool(file, skippable);
            Halvorn::WriteBool(file, skipped);
            // Writes the float's four raw bytes last, after the three flags in the order
            // completed, skippable, skipped, which is the order Load reads them back.
            file.Write(&playTime, 4, 1);
        });
    } catch (const FileError& error) {
        Halvorn::LogText(error.GetText());
    }
}

void MiniGameStateBase::Load(const std::wstring& folder) {
    try {
        std::unique_ptr<FileBinary> file = OpenStateFile(folder + L"\\" + kFileName);
        // The length check runs before any read, so a short file changes nothing. A longer file is
        // accepted and its extra bytes are ignored.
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
        // The fields are copied only after all four reads have succeeded, so an exception from a
        // later read leaves every field as it was.
        completed = readCompleted;
        skippable = readSkippable;
        skipped = readSkipped;
        playTime = readPlayTime;
    } catch (const FileError& error) {
        Halvorn::LogText(error.GetText());
    }
}

}  // namespace QuestEngine
