// Writes the quest files of a level from a table of quests, for the quest engine's tests and
// fuzzing seeds: the root with "final_quest" (and "active" for an alternative file), one element
// per scene in the order the scenes first appear in the table, and in it the scene's quests in
// table order. Beside them, the level's navigation file from a table of locations.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct QuestEntry {
    std::string scene;
    std::string name;
    // Written first; left out when empty.
    std::optional<std::string> type;
    // Written after "type", in this order.
    std::vector<std::pair<std::string, std::string>> attributes;
    // The children of the "dependency" element; no element when empty.
    std::vector<std::string> dependencies;
    // Writes the "dependency" element even without children.
    bool emptyDependency = false;
};

struct QuestFileContent {
    std::optional<std::string> finalQuest;
    // The alternative file's switch.
    std::optional<std::string> active;
    std::vector<QuestEntry> quests;
};

std::string BuildQuestFile(const QuestFileContent& content);

// A row with just these attributes; a missing type leaves "type" out.
QuestEntry QuestRow(const std::string& scene, const std::string& name, std::optional<std::string> type,
                    std::vector<std::pair<std::string, std::string>> attributes = {});

// Rows for the six kinds with their own attributes; more attributes follow them.
QuestEntry CollectRow(const std::string& scene, const std::string& name, const std::string& item);
QuestEntry ApplyRow(const std::string& scene, const std::string& name, const std::string& item,
                    const std::string& dropZone);
QuestEntry DialogRow(const std::string& scene, const std::string& name, const std::string& dialog);
// A condition quest needs a layer to highlight.
QuestEntry ConditionRow(const std::string& scene, const std::string& name, const std::string& condition,
                        const std::string& highlightLayer);
QuestEntry ClickRow(const std::string& scene, const std::string& name, const std::string& layer);
QuestEntry MiniGameRow(const std::string& scene, const std::string& name, const std::string& miniGame);

// The same row with more attributes, or with parents.
QuestEntry With(QuestEntry entry, std::vector<std::pair<std::string, std::string>> attributes);
QuestEntry After(QuestEntry entry, std::vector<std::string> parents);

// One transition element: named after its destination, with its attributes in the order given
// ("layer", "condition", "waste_hint", "weight") and, when `disable` holds a quest name, the
// "disable" child naming it.
struct TransitionEntry {
    std::string destination;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::optional<std::string> disable;
};

struct LocationEntry {
    std::string name;
    std::optional<std::string> mapLocation;
    std::vector<TransitionEntry> transitions;
};

// The root "navigation" with "start_location" when given, one element per location in table order.
struct NavigationFileContent {
    std::optional<std::string> startLocation;
    std::vector<LocationEntry> locations;
};

std::string BuildNavigationFile(const NavigationFileContent& content);

// A transition through that layer, with more attributes after "layer".
TransitionEntry Way(const std::string& destination, const std::string& layer,
                    std::vector<std::pair<std::string, std::string>> attributes = {});

}  // namespace TestSupport
