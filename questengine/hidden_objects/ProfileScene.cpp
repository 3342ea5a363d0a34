/*
 * Reads and writes the saved progress of a scene in the layout given in the header, and serves
 * each stage's group names and item records to the group managers. Write emits the current stage,
 * the stage count, then each stage's names and records. ReadStages reads them back in the same
 * order and checks every count against the bytes left before relying on it. Any FileError, whether
 * thrown by a check here or by the file layer, is caught by Read or ReadFile and handed to Refuse,
 * which logs it and empties stage 0.
 */
#include "questengine/hidden_objects/ProfileScene.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "questengine/files/StateFile.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileError;

namespace {

// The least a stored stage, group name and item record take: two counts; a length byte and the
// closing zero; a name and the found byte.
constexpr std::uint64_t kMinStageBytes = 8;
constexpr std::uint64_t kMinNameBytes = 2;
constexpr std::uint64_t kMinRecordBytes = kMinNameBytes + 1;

std::uint32_t ReadCount(FileBinary& file, std::uint64_t minBytes, const wchar_t* what) {
    std::uint32_t count = 0;
    file.Read(&count, 4, 1);
    // Example: 3 group names need at least 3 * 2 = 6 bytes left, so a damaged count fails here
    // before anything is reserved. The product is 64-bit, so even a count near 4 billion times 8
    // does not wrap.
    if (count * minBytes > file.BytesLeft())
        throw FileError(L"Failed to read " + Halvorn::UIntToWString(count) + L" " + what + L" from '" + file.GetName() +
                        L"' file");
    return count;
}

// A short string whose stored bytes end with its zero: a name without it could not be saved again.
std::string ReadName(FileBinary& file) {
    std::uint8_t length = 0;
    file.Read(&length, 1, 1);
    char bytes[256];
    // length counts the closing zero, so "ab" is stored as 3 followed by 'a', 'b', 0. A length of
    // at most 255 always fits the buffer.
    if (length > 0) file.Read(bytes, 1, length);
    // For length 0 the check stops before bytes[length - 1], so no byte before the buffer is read.
    if (length == 0 || bytes[length - 1] != '\0')
        throw FileError(L"Name without its end in '" + file.GetName() + L"' file");
    // The string ends at the first zero byte.
    return bytes;
}

const SceneStage& EmptyStage() {
    // The const accessors return this for stages beyond the list, so reading never adds stages.
    static const SceneStage empty;
    return empty;
}

}  // namespace

ProfileScene::ProfileScene(const std::string& sceneName) : name(sceneName), stages(1) {}

// Example: with 2 stages, a request for stage 5 stores 0.
void ProfileScene::SetCurrentStage(std::uint32_t stage) { m_currentStage = stage < stages.size() ? stage : 0; }

SceneStage& ProfileScene::StageAt(std::uint32_t stage) {
    // The index is widened before adding 1, so stage 4294967295 cannot wrap to a size of 0.
    if (stage >= stages.size()) stages.resize(std::size_t{stage} + 1);
    return stages[stage];
}

const SceneStage& ProfileScene::StageAt(std::uint32_t stage) const {
    return stage < stages.size() ? stages[stage] : EmptyStage();
}

std::vector<std::string>& ProfileScene::GetGroupNames(std::uint32_t stage) { return StageAt(stage).groupNames; }
const std::vector<std::string>& ProfileScene::GetGroupNames(std::uint32_t stage) const {
    return StageAt(stage).groupNames;
}
std::vector<ItemRecord>& ProfileScene::GetItemRecords(std::uint32_t stage) { return StageAt(stage).itemRecords; }
const std::vector<ItemRecord>& ProfileScene::GetItemRecords(std::uint32_t stage) const {
    return StageAt(stage).itemRecords;
}

void ProfileScene::Write(FileBinary& file) const {
    const auto writeCount = [&file](std::size_t count) {
        // Sizes are narrowed to the 4-byte counts of the layout.
        const auto value = static_cast<std::uint32_t>(count);
        file.Write(&value, 4, 1);
    };
    // Written in the order ReadStages reads back: the current stage, then the stage count.
    file.Write(&m_currentStage, 4, 1);
    writeCount(stages.size());
    for (const SceneStage& stage : stages) {
        writeCount(stage.groupNames.size());
        for (const std::string& group : stage.groupNames) Halvorn::WriteShortString(file, group);
        writeCount(stage.itemRecords.size());
        for (const ItemRecord& record : stage.itemRecords) {
            Halvorn::WriteShortString(file, record.name);
            Halvorn::WriteBool(file, record.found);
        }
    }
}

void ProfileScene::ReadStages(FileBinary& file) {
    std::uint32_t current = 0;
    file.Read(&current, 4, 1);
    const std::uint32_t count = ReadCount(file, kMinStageBytes, L"stages");
    // Stages are only added, never removed, so stages beyond the stored count keep what they held.
    if (stages.size() < count) stages.resize(count);
    // Set after the resize, so a stored index within the stored count is kept.
    SetCurrentStage(current);

    for (std::uint32_t i = 0; i < count; ++i) {
        // Read aside: a stage cut short changes nothing of it.
        SceneStage stored;
        const std::uint32_t groups = ReadCount(file, kMinNameBytes, L"group names");
        stored.groupNames.reserve(groups);
        for (std::uint32_t g = 0; g < groups; ++g) stored.groupNames.push_back(ReadName(file));
        const std::uint32_t records = ReadCount(file, kMinRecordBytes, L"item records");
        stored.itemRecords.reserve(records);
        for (std::uint32_t r = 0; r < records; ++r) {
            ItemRecord& record = stored.itemRecords.emplace_back();
            record.name = ReadName(file);
            Halvorn::ReadBool(file, record.found);
        }

        SceneStage& stage = stages[i];
        // An empty stored list keeps the names already held.
        if (!stored.groupNames.empty()) stage.groupNames = std::move(stored.groupNames);
        // Records are appended, so records already held stay ahead of the stored ones.
        stage.itemRecords.insert(stage.itemRecords.end(), stored.itemRecords.begin(), stored.itemRecords.end());
    }
}

bool ProfileScene::Read(FileBinary& file) {
    try {
        ReadStages(file);
        return true;
    } catch (const FileError& error) {
        // Stages read whole before the failure stay applied; only stage 0 is emptied.
        Refuse(error);
        return false;
    }
}

void ProfileScene::Refuse(const FileError& error) {
    Halvorn::LogError(error.GetText());
    StageAt(0) = SceneStage();
}

bool ProfileScene::WriteFile(const std::wstring& path) const {
    try {
        // A FileError from Write, such as a name too long for a short string, is caught here like
        // a failure of the file itself.
        WriteStateFileReplacing(path, [this](FileBinary& file) { Write(file); });
        return true;
    } catch (const FileError& error) {
        Halvorn::LogError(error.GetText());
        return false;
    }
}

bool ProfileScene::ReadFile(const std::wstring& path) {
    std::unique_ptr<FileBinary> file;
    try {
        file = OpenStateFile(path);
    } catch (const FileError& error) {
        // A file that cannot be opened takes the same path as a damaged one, so stage 0 is emptied
        // in both cases.
        Refuse(error);
        return false;
    }
    return Read(*file);
}

}  // namespace QuestEngine
