// The saved progress of one hidden-object scene: for each stage (item-groups file) of the scene the
// order of its groups and the found flag of each item, and the stage being played. Kept by the
// level record and written to the scene's ".sif" file:
//   u32 current stage, u32 N stages, then N times: u32 n, n short strings (group names in order);
//   u32 m, m times {short string item name, u8 found}.
// Raw little-endian bytes with no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Halvorn {
class FileBinary;
class FileError;
}  // namespace Halvorn

namespace QuestEngine {

struct ItemRecord {
    std::string name;
    bool found = false;

    bool operator==(const ItemRecord&) const = default;
};

struct SceneStage {
    std::vector<std::string> groupNames;
    std::vector<ItemRecord> itemRecords;

    bool operator==(const SceneStage&) const = default;
};

class ProfileScene {
public:
    // One empty stage.
    explicit ProfileScene(const std::string& sceneName = std::string());

    // An index beyond the stages stores 0.
    void SetCurrentStage(std::uint32_t stage);
    std::uint32_t GetCurrentStage() const { return m_currentStage; }
    // A scene has a stage per item-groups file while a new record holds one, so the changing
    // accessors add the stages up to the index; the reading ones give an empty stage beyond them.
    std::vector<std::string>& GetGroupNames(std::uint32_t stage);
    const std::vector<std::string>& GetGroupNames(std::uint32_t stage) const;
    std::vector<ItemRecord>& GetItemRecords(std::uint32_t stage);
    const std::vector<ItemRecord>& GetItemRecords(std::uint32_t stage) const;

    // The ".sif" body. Writing throws FileError (a name too long for a short string).
    void Write(Halvorn::FileBinary& file) const;
    // Grows the stages to the stored count, sets the current stage, then per stored stage replaces
    // the group names (unless none are stored) and appends the item records. Every count is checked
    // against the bytes left and each stage is applied only when read whole. A damaged record is
    // logged, empties stage 0 and ends the reading: false.
    bool Read(Halvorn::FileBinary& file);

    // The ".sif" file on disk. A failed write is logged and keeps the old file; a missing or
    // unreadable file reads as a damaged one.
    bool WriteFile(const std::wstring& path) const;
    bool ReadFile(const std::wstring& path);

    std::string name;
    std::vector<SceneStage> stages;

private:
    SceneStage& StageAt(std::uint32_t stage);
    const SceneStage& StageAt(std::uint32_t stage) const;
    void ReadStages(Halvorn::FileBinary& file);
    // Logs the error and empties stage 0.
    void Refuse(const Halvorn::FileError& error);

    std::uint32_t m_currentStage = 0;
};

}  // namespace QuestEngine
