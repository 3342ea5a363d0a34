/*
 * Opens and writes the engine's raw state files directly on disk. It goes through the file manager
 * when one exists and opens a plain FileBinary otherwise. Writes go to a temporary file that
 * WriteFileReplacing then puts in place of the old one.
 */
#include "questengine/files/StateFile.h"

#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/ReplacingWrite.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileManager;

namespace {

std::unique_ptr<FileBinary> OpenOnDisk(const std::wstring& path, bool write) {
    if (FileManager* files = FileManager::Instance()) return files->OpenDiskFile(path, write, kStateFileBuffer);
    // When no file manager instance exists, the file is opened directly with the same buffer size.
    return std::make_unique<FileBinary>(path, write ? 1 : 0, kStateFileBuffer);
}

}  // namespace

std::unique_ptr<FileBinary> OpenStateFile(const std::wstring& path) { return OpenOnDisk(path, false); }

void WriteStateFileReplacing(const std::wstring& path, const std::function<void(FileBinary&)>& body) {
    Halvorn::WriteFileReplacing(path, [&](const std::wstring& temporary) {
        std::unique_ptr<FileBinary> file = OpenOnDisk(temporary, true);
        file->EnableWriteBuffer(nullptr);
        body(*file);
        // The flush happens inside the lambda, so every buffered byte is on the temporary file
        // before it replaces the path.
        file->Flush();
    });
}

}  // namespace QuestEngine
