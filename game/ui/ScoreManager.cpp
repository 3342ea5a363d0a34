/*
 * Fills the score table and the pop-up offset from two XML files at construction, and later copies
 * the scored names from a profile's record store. Entries are owned by the map and looked up by
 * name.
 */
#include "game/ui/ScoreManager.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "game/app/ProfileRecordStore.h"
#include "gametools/xml/XMLDataFile.h"

namespace TheGame {

namespace {

constexpr const char* kPlateElement = "plate";
constexpr const char* kDisplacementElement = "popup_displacement";

}  // namespace

// Load runs before LoadSettings, and either file can end in a fatal report.
ScoreManager::ScoreManager() {
    Load();
    LoadSettings();
}

void ScoreManager::Load() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::LoadDataXmlOrFatal(kScoreFile);
    if (!root) return;
    for (const auto& element : root->GetChildren()) {
        auto entry = std::make_unique<ScoreEntry>();
        entry->isPlate = element->GetName() == kPlateElement;
        if (const char* points = element->GetAttribute("points")) entry->points = Halvorn::CAtoi(points);
        // Icon names are read only for plate elements; all other entries keep an empty icon name.
        if (entry->isPlate)
            if (const char* icon = element->GetAttribute("icon_name")) entry->iconName = icon;
        // Any nonzero integer counts as adding to the score.
        if (const char* add = element->GetAttribute("add_score")) entry->addScore = Halvorn::CAtoi(add) != 0;
        const char* name = element->GetAttribute("name");
        // An element without a name is stored under the empty key. Assignment replaces any earlier
        // entry of that key, freeing it.
        entries[name ? name : ""] = std::move(entry);
    }
}

void ScoreManager::LoadSettings() {
    const std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::LoadDataXmlOrFatal(kSettingsFile);
    if (!root) return;
    for (const auto& element : root->GetChildren()) {
        // Children other than the displacement element are ignored.
        if (element->GetName() != kDisplacementElement) continue;
        const char* value = element->GetAttribute("value");
        if (!value)
            Halvorn::LogFatal(
                L"ScoreManager:LoadSettings(): score_settings.xml : 'popup_displacement' node has no 'value' "
                L"attribute");
        popupDisplacement = Halvorn::ToVector2(value);
    }
}

void ScoreManager::LoadFrom(const ProfileRecordStore& store) {
    // The set is assigned only when it differs from the store's set.
    if (scoredNames != store.nameSetB) scoredNames = store.nameSetB;
}

}  // namespace TheGame
