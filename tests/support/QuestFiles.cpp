/*
 * Turns tables of quests and locations into element trees and hands them to the XML writer. Quests
 * are grouped under one element per scene, created when a scene is first seen. The row helpers
 * fill a QuestEntry with the attributes of each quest kind, and With and After derive changed
 * copies of a row.
 */
#include "tests/support/QuestFiles.h"

#include <algorithm>

#include "tests/support/XmlFiles.h"

namespace TestSupport {

std::string BuildQuestFile(const QuestFileContent& content) {
    XmlElement root{"quests", {}, {}};
    if (content.finalQuest) root.attributes.emplace_back("final_quest", *content.finalQuest);
    if (content.active) root.attributes.emplace_back("active", *content.active);
    for (const QuestEntry& entry : content.quests) {
        // A linear search by element name; the root holds only scene elements, so a scene's later
        // quests join the element made for its first quest.
        auto scene = std::find_if(root.children.begin(), root.children.end(),
                                  [&](const XmlElement& element) { return element.name == entry.scene; });
        // insert returns an iterator to the new scene element, so the quest below lands in it.
        if (scene == root.children.end()) scene = root.children.insert(root.children.end(), {entry.scene, {}, {}});
        XmlElement quest{entry.name, {}, {}};
        // "type" always comes before the entry's own attributes, which keep their order.
        if (entry.type) quest.attributes.emplace_back("type", *entry.type);
        quest.attributes.insert(quest.attributes.end(), entry.attributes.begin(), entry.attributes.end());
        // With emptyDependency set and no parents, the quest gets an empty "dependency" element.
        if (!entry.dependencies.empty() || entry.emptyDependency) {
            XmlElement dependency{"dependency", {}, {}};
            // Each parent becomes an empty child element named after that parent quest.
            for (const std::string& parent : entry.dependencies) dependency.children.push_back({parent, {}, {}});
            quest.children.push_back(std::move(dependency));
        }
        scene->children.push_back(std::move(quest));
    }
    return BuildXml(root);
}

QuestEntry QuestRow(const std::string& scene, const std::string& name, std::optional<std::string> type,
                    std::vector<std::pair<std::string, std::string>> attributes) {
    // Rows start with no parents and no forced empty dependency.
    return QuestEntry{scene, name, std::move(type), std::move(attributes), {}, false};
}

QuestEntry CollectRow(const std::string& scene, const std::string& name, const std::string& item) {
    // Each kind helper puts that kind's own attributes right after "type"; With adds any further
    // ones after them.
    return QuestRow(scene, name, "inventory_item", {{"inventory_item", item}});
}

QuestEntry ApplyRow(const std::string& scene, const std::string& name, const std::string& item,
                    const std::string& dropZone) {
    return QuestRow(scene, name, "apply_item", {{"inventory_item", item}, {"drop_zone", dropZone}});
}

QuestEntry DialogRow(const std::string& scene, const std::string& name, const std::string& dialog) {
    return QuestRow(scene, name, "dialog", {{"dialog", dialog}});
}

QuestEntry ConditionRow(const std::string& scene, const std::string& name, const std::string& condition,
                        const std::string& highlightLayer) {
    return QuestRow(scene, name, "condition", {{"condition", condition}, {"highlight_layer", highlightLayer}});
}

QuestEntry ClickRow(const std::string& scene, const std::string& name, const std::string& layer) {
    return QuestRow(scene, name, "click", {{"click_layer", layer}});
}

QuestEntry MiniGameRow(const std::string& scene, const std::string& name, const std::string& miniGame) {
    return QuestRow(scene, name, "complete_mini_game", {{"mini_game_name", miniGame}});
}

// Appends after the existing attributes; a repeated name is written twice, not replaced.
QuestEntry With(QuestEntry entry, std::vector<std::pair<std::string, std::string>> attributes) {
    entry.attributes.insert(entry.attributes.end(), attributes.begin(), attributes.end());
    return entry;
}

// Replaces any earlier parents rather than adding to them.
QuestEntry After(QuestEntry entry, std::vector<std::string> parents) {
    entry.dependencies = std::move(parents);
    return entry;
}

// Locations keep table order, and so do their transitions.
std::string BuildNavigationFile(const NavigationFileContent& content) {
    XmlElement root{"navigation", {}, {}};
    if (content.startLocation) root.attributes.emplace_back("start_location", *content.startLocation);
    for (const LocationEntry& entry : content.locations) {
        XmlElement location{entry.name, {}, {}};
        if (entry.mapLocation) location.attributes.emplace_back("map_location", *entry.mapLocation);
        for (const TransitionEntry& way : entry.transitions) {
            // The transition element takes its attributes exactly as the entry lists them.
            XmlElement transition{way.destination, way.attributes, {}};
            // The quest name becomes the name of the single child inside "disable".
            if (way.disable) transition.children.push_back({"disable", {}, {{*way.disable, {}, {}}}});
            location.children.push_back(std::move(transition));
        }
        root.children.push_back(std::move(location));
    }
    return BuildXml(root);
}

TransitionEntry Way(const std::string& destination, const std::string& layer,
                    std::vector<std::pair<std::string, std::string>> attributes) {
    // "layer" is put in front, so it is always the first attribute.
    attributes.insert(attributes.begin(), {"layer", layer});
    return TransitionEntry{destination, std::move(attributes), std::nullopt};
}

}  // namespace TestSupport
