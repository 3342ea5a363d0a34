// The achievements of one profile: for each, its progress toward a maximum, the ids of the events
// that have counted toward it (each counts once) and whether it is unlocked. The game's profile
// registers its set in a fixed order, which is also the order of the records in the profile's
// "_achievements.ffs" (checksummed header "QNWPF" version 100, then the body written here).
//
// Body, per record in order, no count: short string name, u8 unlocked, u32 progress, u32 maximum
// (signed; negative marks an achievement without steps, unlocked by the first id), u32 n and n short
// string ids. Integers little-endian.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {
class FileBinary;
}

namespace QuestEngine {

struct Achievement {
    std::string name;
    std::vector<std::string> countedIds;  // in counting order
    bool unlocked = false;
    std::int32_t maximum = 0;
    std::uint32_t progress = 0;
};

class AchievementManager {
public:
    static constexpr const wchar_t* kFileName = L"_achievements.ffs";
    static constexpr const char* kMagic = "QNWPF";
    static constexpr std::uint32_t kVersion = 100;

    AchievementManager();
    virtual ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // Appends a record, locked and without progress. A name already taken is logged as an error and
    // refused (false).
    bool AddAchievement(const std::string& name, std::int32_t maximum);
    // Counts the id toward the achievement once: progress grows by one up to the maximum (compared
    // as signed numbers) and reaching the maximum unlocks it. An unknown name is logged as an error.
    void SetProgress(const std::string& name, const std::string& id);
    // The records in order, joined by "|": "unlocked", "<progress>/<maximum>" or "locked" (an
    // achievement without steps is only ever "locked" or "unlocked").
    std::string GetStatesText() const;

    // The body, after the file header.
    void Save(Halvorn::FileBinary& file) const;
    // Reads the body into the records held, in their order. Damage (a short body, a count beyond the
    // bytes left, a stored name other than the held record's) is a FileError that changes no record.
    void Load(Halvorn::FileBinary& file);

    const Achievement* FindAchievement(const std::string& name) const;
    const std::vector<std::unique_ptr<Achievement>>& GetAchievements() const { return m_records; }

private:
    std::map<std::string, Achievement*> m_byName;
    std::vector<std::unique_ptr<Achievement>> m_records;
};

}  // namespace QuestEngine
