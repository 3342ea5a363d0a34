/*
 * Adds this game's rules to the framework's level list. It reads each level's resource lists and
 * finds levels and start levels by their "place" names. Reading a level checks the attributes that
 * the later lookups rely on.
 */
#include "game/app/LevelManager.h"

#include <cstring>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace TheGame {

using GameFramework::LevelRecord;
using GameFramework::StageRecord;

LevelManager::~LevelManager() = default;

GameTools::XMLNode<char>* LevelManager::GetLevelElement(const LevelId& id) const {
    const auto& levels = GetLevels();
    // Both indices are unsigned, so any id past the end of either list gives null instead of an
    // out-of-range index.
    if (id.stage >= levels.size() || id.level >= levels[id.stage].size()) return nullptr;
    return levels[id.stage][id.level]->element;
}

void LevelManager::GetLevelResourceFiles(const LevelId& id, std::vector<std::string>& out) const {
    GameTools::XMLNode<char>* element = GetLevelElement(id);
    if (!element) {
        // Reads like "Level (1, 4) is not in levels.xml"; out is left as it was.
        Halvorn::LogError(L"Level (" + Halvorn::UIntToWString(id.stage) + L", " + Halvorn::UIntToWString(id.level) +
                          L") is not in levels.xml");
        return;
    }
    GameTools::XMLNode<char>* resources = element->GetChild("resources");
    // Results are appended without clearing out, so a level with no "resources" child leaves the
    // vector unchanged.
    if (!resources) return;
    // Every child carries "file_name": ReadLevel checked it.
    for (const auto& child : resources->GetChildren()) out.emplace_back(child->GetAttribute("file_name"));
}

std::optional<LevelId> LevelManager::TryFindLevelByPlace(const std::string& place) const {
    for (const auto& stage : GetLevels()) {
        for (const auto& level : stage) {
            const char* value = level->element ? level->element->GetAttribute("place") : nullptr;
            // Levels without an element or without "place" are skipped; the comparison is exact
            // and case-sensitive.
            if (value && place == value) return LevelId{level->stageIndex, level->levelIndex};
        }
    }
    return std::nullopt;
}

LevelId LevelManager::FindLevelByPlace(const std::string& place) const {
    if (const std::optional<LevelId> found = TryFindLevelByPlace(place)) return *found;
    Halvorn::LogFatal(L"Can't find level by place name '" + Halvorn::ToWide(place) + L"'!");
}

LevelId LevelManager::GetStartLevel(bool bonus) const {
    const std::uint32_t index = bonus ? kBonusStage : kMainStage;
    const auto& stages = GetStages();
    if (index >= stages.size())
        Halvorn::LogFatal(L"Can't find stage " + Halvorn::UIntToWString(index) + L" in levels.xml");
    GameTools::XMLNode<char>* element = stages[index]->element;
    // A "start_place" that names no level ends in FindLevelByPlace's fatal report.
    if (const char* start = element ? element->GetAttribute("start_place") : nullptr) return FindLevelByPlace(start);
    return LevelId{0, 0};
}

std::unique_ptr<StageRecord> LevelManager::CreateStage() { return std::make_unique<StageRecord>(); }

std::unique_ptr<LevelRecord> LevelManager::CreateLevel() { return std::make_unique<LevelRecord>(); }

void LevelManager::ReadStage(StageRecord& stage, GameTools::XMLNode<char>* element) {
    LevelManagerBase::ReadStage(stage, element);
}

void LevelManager::ReadLevel(LevelRecord& level, GameTools::XMLNode<char>* element) {
    // The base reads first, so the stage and level indices used in the messages below are already
    // set.
    LevelManagerBase::ReadLevel(level, element);
    const std::wstring where = L"Level " + Halvorn::UIntToWString(level.levelIndex) + L" of stage " +
                               Halvorn::UIntToWString(level.stageIndex) + L" in levels.xml";
    // For example: "Level 2 of stage 1 in levels.xml has no "scene_folder"".
    if (!element->GetAttribute("scene_folder")) Halvorn::LogFatal(where + L" has no \"scene_folder\"");
    if (GameTools::XMLNode<char>* resources = element->GetChild("resources")) {
        for (const auto& child : resources->GetChildren())
            if (!child->GetAttribute("file_name"))
                Halvorn::LogFatal(where + L" has a resource list without \"file_name\"");
    }
}

}  // namespace TheGame
