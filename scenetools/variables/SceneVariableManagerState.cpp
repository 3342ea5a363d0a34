/*
 * Reads and writes the variable state's body: a u32 pair count, then each name and value as a long
 * string. It wraps that body in the "SVMSF" file format to store it on its own. Saving catches
 * file errors and logs them. Loading lets them reach the caller, and replaces the values only
 * after the whole body has been read.
 */
#include "scenetools/variables/SceneVariableManagerState.h"

#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/files/FileFormat.h"
#include "gametools/files/LongString.h"

namespace SceneTools {

using Halvorn::FileBinary;
using Halvorn::FileError;

namespace {

// The smallest pair on disk: two empty strings, each a length and its zero byte.
constexpr std::uint64_t kMinPairBytes = 2 * (4 + 1);

GameTools::FileFormat MakeVariablesFormat() {
    return GameTools::FileFormat("SVMSF", SceneVariableManagerState::kFileVersion, false);
}

}  // namespace

SceneVariableManagerState::SceneVariableManagerState() = default;

SceneVariableManagerState::~SceneVariableManagerState() = default;

void SceneVariableManagerState::SaveToFile(const std::wstring& path, const SceneVariableManagerState& state) {
    try {
        MakeVariablesFormat().WriteReplacing(path, [&state](FileBinary& file) { state.WriteBody(file); });
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
    }
}

void SceneVariableManagerState::LoadFromFile(const std::wstring& path, SceneVariableManagerState& state) {
    GameTools::FileFormat format = MakeVariablesFormat();
    std::unique_ptr<FileBinary> file = format.Open(path, 0);
    state.ReadBody(*file);
    format.FinishWrite(file.get());
}

void SceneVariableManagerState::WriteBody(FileBinary& file) const {
    // The count is the number of whole pairs, so an odd trailing element is not written: five
    // values give a count of 2 and four strings.
    const auto count = static_cast<std::uint32_t>(values.size() / 2);
    file.Write(&count, 4, 1);
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(count); ++i) GameTools::WriteLongString(file, values[i]);
}

void SceneVariableManagerState::ReadBody(FileBinary& file) {
    std::uint32_t count = 0;
    file.Read(&count, 4, 1);
    // The count is checked against the smallest possible pair size before anything is reserved. A
    // count of 3 needs at least 30 bytes left, so a body with only 20 bytes left fails here.
    if (static_cast<std::uint64_t>(count) * kMinPairBytes > file.BytesLeft())
        throw FileError(L"Failed to read " + Halvorn::UIntToWString(count) + L" variables from '" + file.GetName() +
                        L"' file");
    // Read aside: a damaged body changes nothing.
    std::vector<std::string> read;
    read.reserve(2 * static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < 2 * static_cast<std::uint64_t>(count); ++i)
        GameTools::ReadLongString(file, read.emplace_back());
    values.swap(read);
}

}  // namespace SceneTools
