// The raw state files of the quest engine (no header, no checksums): opened on disk only, never
// from a pack, and written beside the old file so that a failed save keeps the old one whole.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Halvorn {
class FileBinary;
}

namespace QuestEngine {

// Files up to this size are read whole into memory.
constexpr std::uint32_t kStateFileBuffer = 2097152;

// FileError when the file is missing or unreadable.
std::unique_ptr<Halvorn::FileBinary> OpenStateFile(const std::wstring& path);

// `body` writes into "<path>.tmp", which then replaces `path`. On any FileError the temporary file
// is removed, the old file stays as it was and the error is thrown on.
void WriteStateFileReplacing(const std::wstring& path, const std::function<void(Halvorn::FileBinary&)>& body);

}  // namespace QuestEngine
