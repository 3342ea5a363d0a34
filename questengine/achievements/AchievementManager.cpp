/*
 * Keeps a profile's achievements as records owned in registration order, with a name map that
 * points into them for lookup. SetProgress counts each distinct id once, caps progress at the
 * signed maximum and unlocks the record on reaching it; GetStatesText renders every record as
 * text. Save writes the records in order with no count, and Load reads them back in that same
 * order, checking each stored name against the record held. Both sides must therefore have
 * registered the same set in the same order before a load.
 */
#include "questengine/achievements/AchievementManager.h"

#include <algorithm>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace QuestEngine {

using Halvorn::FileBinary;
using Halvorn::FileError;

AchievementManager::AchievementManager() = default;

AchievementManager::~AchievementManager() = default;

// The duplicate check comes before anything is created, so the map and the vector stay one entry
// per name.
bool AchievementManager::AddAchievement(const std::string& name, std::int32_t maximum) {
    if (m_byName.count(name) != 0) {
        Halvorn::LogError(L"Achievement '" + Halvorn::ToWide(name) + L"' is added twice!");
        return false;
    }
    auto record = std::make_unique<Achievement>();
    record->name = name;
    record->maximum = maximum;
    // The map keeps a raw pointer to the record. Moving the unique_ptr into the vector leaves the
    // object where it is, so the pointer stays valid for as long as the manager holds the record.
    m_byName[name] = record.get();
    m_records.push_back(std::move(record));
    return true;
}

void AchievementManager::SetProgress(const std::string& name, const std::string& id) {
    const auto found = m_byName.find(name);
    if (found == m_byName.end()) {
        Halvorn::LogError(L"Can't find achievement '" + Halvorn::ToWide(name) + L"' to set progress!");
        return;
    }
    // The profile keeps the counted ids as short strings.
    if (!Halvorn::FitsShortString(id, L"Achievement id", L"is not counted")) return;
    Achievement& record = *found->second;
    // An id that was already counted returns here with nothing changed, which is what makes a
    // repeated event count only once.
    if (std::find(record.countedIds.begin(), record.countedIds.end(), id) != record.countedIds.end()) return;
    // In 64 bits, so that a progress of 2^31 - 1 does not wrap before the comparison.
    const std::int64_t next = static_cast<std::int64_t>(static_cast<std::int32_t>(record.progress)) + 1;
    // Worked example: maximum 3 and progress 2 give next 3 and min 3, which unlocks. With maximum
    // -1, next is 1 and min gives -1, stored as 0xFFFFFFFF. Read back as signed, that equals the
    // maximum, so the first id unlocks it.
    record.progress =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::min<std::int64_t>(next, record.maximum)));
    record.countedIds.push_back(id);
    if (static_cast<std::int32_t>(record.progress) == record.maximum) record.unlocked = true;
}

std::string AchievementManager::GetStatesText() const {
    std::string text;
    for (const auto& record : m_records) {
        // Comparing element addresses puts the separator before every record but the first. No
        // records give an empty string.
        if (&record != &m_records.front()) text += "|";
        // An achievement without steps shows "locked" at progress 0. After its first id it shows
        // "unlocked", because that flag is tested first. A stepped one at progress 2 of 5 gives
        // "2/5".
        if (record->unlocked)
            text += "unlocked";
        else if (record->maximum >= 0 && record->progress != 0)
            text += std::to_string(record->progress) + "/" + std::to_string(record->maximum);
        else
            text += "locked";
    }
    return text;
}

const Achievement* AchievementManager::FindAchievement(const std::string& name) const {
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

// Each field is written in exactly the order Load reads it back. Reordering either side breaks
// every profile already saved.
void AchievementManager::Save(FileBinary& file) const {
    for (const auto& record : m_records) {
        Halvorn::WriteShortString(file, record->name);
        Halvorn::WriteBool(file, record->unlocked);
        file.Write(&record->progress, 4, 1);
        file.Write(&record->maximum, 4, 1);
        const auto count = static_cast<std::uint32_t>(record->countedIds.size());
        file.Write(&count, 4, 1);
        for (const std::string& id : record->countedIds) Halvorn::WriteShortString(file, id);
    }
}

void AchievementManager::Load(FileBinary& file) {
    // Everything is read before anything is applied: a damaged file leaves every record as it was.
    std::vector<Achievement> loaded(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        Achievement& record = loaded[i];
        Halvorn::ReadShortString(file, record.name);
        // The name check turns a file saved with another set or order into an error, instead of
        // shifting values into the wrong records.
        if (record.name != m_records[i]->name)
            throw FileError(L"Achievement '" + Halvorn::ToWide(record.name) + L"' in '" + file.GetName() +
                            L"' stands where '" + Halvorn::ToWide(m_records[i]->name) + L"' belongs");
        Halvorn::ReadBool(file, record.unlocked);
        file.Read(&record.progress, 4, 1);
        file.Read(&record.maximum, 4, 1);
        std::uint32_t count = 0;
        file.Read(&count, 4, 1);
        // Each id takes at least its length byte.
        if (count > file.BytesLeft()) throw FileError(L"Too many achievement ids for '" + file.GetName() + L"' file");
        record.countedIds.resize(count);
        Halvorn::ReadByteStrings(record.countedIds, file, count);
    }
    // This is reached only when every record was read without throwing. Assigning into the
    // existing objects keeps the map's pointers valid.
    for (std::size_t i = 0; i < m_records.size(); ++i) *m_records[i] = std::move(loaded[i]);
}

}  // namespace QuestEngine
