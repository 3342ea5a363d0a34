/*
 * Stores the puzzle's one flag as a single byte; a file error in either direction is caught and
 * logged instead of leaving the method.
 */
#include "game/logic/HoTrianglePuzzleState.h"

#include <cstdint>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "questengine/files/StateFile.h"

namespace TheGame {

using Halvorn::FileBinary;
using Halvorn::FileError;

HoTrianglePuzzleState::~HoTrianglePuzzleState() = default;

void HoTrianglePuzzleState::Save(const std::wstring& path) {
    try {
        QuestEngine::WriteStateFileReplacing(path, [this](FileBinary& file) {
            const std::uint8_t byte = pairShown ? 1 : 0;
            file.Write(&byte, 1, 1);
        });
    } catch (const FileError& error) {
        Halvorn::LogText(error.GetText());
    }
}

void HoTrianglePuzzleState::Load(const std::wstring& path) {
    try {
        std::unique_ptr<FileBinary> file = QuestEngine::OpenStateFile(path);
        // Checked before reading so that an empty file is reported through the same logged
        // FileError as other file problems.
        if (file->BytesLeft() < 1) throw FileError(L"File '" + file->GetName() + L"' is too short for a puzzle state");
        std::uint8_t byte = 0;
        file->Read(&byte, 1, 1);
        pairShown = byte != 0;
    } catch (const FileError& error) {
        Halvorn::LogText(error.GetText());
    }
}

}  // namespace TheGame
