// Reads arbitrary bytes as a profile's "_achievements.ffs" into a fixed set of achievements: through
// the checksummed header, and as a bare body, which the header's sums would otherwise keep most
// mutations away from. Damaged names, counts and ids must end in a FileError that changes no record,
// never in a crash, a large allocation or a read out of bounds. What loads must save to bytes that
// load and save again unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/AchievementsShape.h"
#include "fuzz/support/FuzzSupport.h"
#include "gametools/files/FileFormat.h"
#include "questengine/achievements/AchievementManager.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TempDir.h"

namespace {

using QuestEngine::AchievementManager;

GameTools::FileFormat Format() {
    return GameTools::FileFormat(AchievementManager::kMagic, AchievementManager::kVersion, true);
}

// Every field of every record, as one text to compare.
std::string Snapshot(const AchievementManager& manager) {
    std::string text;
    for (const auto& record : manager.GetAchievements()) {
        text += record->name + "|" + std::to_string(record->unlocked) + "|" + std::to_string(record->progress) + "|" +
                std::to_string(record->maximum);
        for (const std::string& id : record->countedIds) text += "|" + id;
        text += "\n";
    }
    return text;
}

std::string Saved(const AchievementManager& manager, const FuzzSupport::InputFile& target) {
    Format().WriteReplacing(target.Path(), [&manager](Halvorn::FileBinary& file) { manager.Save(file); });
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

// Loads through `load`; a refusal must leave the records as they were.
template <class Load>
bool LoadChecked(AchievementManager& manager, Load load) {
    manager.SetProgress("runner", "before");
    const std::string before = Snapshot(manager);
    try {
        load(manager);
    } catch (const Halvorn::FileError&) {
        if (Snapshot(manager) != before) FuzzSupport::Fail("a refused file changed the achievements");
        return false;
    }
    manager.GetStatesText();
    return true;
}

void CheckSavesAgain(const AchievementManager& manager) {
    const FuzzSupport::InputFile first("first.ffs", nullptr, 0);
    const std::string saved = Saved(manager, first);
    AchievementManager again;
    FuzzSupport::AddFuzzAchievements(again);
    GameTools::FileFormat format = Format();
    again.Load(*format.Open(first.Path(), 0));
    if (Snapshot(again) != Snapshot(manager)) FuzzSupport::Fail("saved achievements read back differently");
    const FuzzSupport::InputFile second("second.ffs", nullptr, 0);
    if (Saved(again, second) != saved) FuzzSupport::Fail("saved achievements save differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("_achievements.ffs", data, size);

    AchievementManager whole;
    FuzzSupport::AddFuzzAchievements(whole);
    if (LoadChecked(whole, [&input](AchievementManager& manager) {
            GameTools::FileFormat format = Format();
            manager.Load(*format.Open(input.Path(), 0));
        }))
        CheckSavesAgain(whole);

    AchievementManager bare;
    FuzzSupport::AddFuzzAchievements(bare);
    if (LoadChecked(bare, [data, size](AchievementManager& manager) {
            manager.Load(*TestSupport::ReadFromMemory(std::string(reinterpret_cast<const char*>(data), size)));
        }))
        CheckSavesAgain(bare);
    return 0;
}
