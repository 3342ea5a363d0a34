/*
 * Reads the attributes every quest kind shares from a quest element and manages the links to its
 * parent quests. The constructor keeps parent names as text in dependencyNames. Once all quests
 * exist, the graph calls ResolveDependencies, which turns each name into a pointer through
 * AddParent and then empties the list. IsActive reads the parents' solved flags, and
 * RequiredAttribute serves the kinds' constructors.
 */
#include "questengine/quests/QuestItem.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"

namespace QuestEngine {

using Halvorn::ToWide;

QuestItem::QuestItem(GameTools::XMLNode<char>& element) : name(element.GetName()) {
    // In the quest file the element's parent is its scene element, so scene takes that element's
    // name.
    if (const GameTools::XMLNode<char>* parent = element.GetParent()) scene = parent->GetName();

    GameTools::ReadStringAttribute(element, "highlight_layer", highlightLayer);
    GameTools::ReadStringAttribute(element, "highlight_inventory_item", highlightInventoryItem);
    GameTools::ReadBoolAttribute(element, "inactive_for_current_scene_search", inactiveForCurrentSceneSearch);
    GameTools::ReadBoolAttribute(element, "ignore_for_game_progress", ignoreForGameProgress);
    // Without the attribute, the declared default of 0.5 stays.
    if (const char* text = element.GetAttribute("priority")) priority = Halvorn::ToFloat(text);
    GameTools::ReadStringAttribute(element, "active_zone", activeZone);
    GameTools::ReadStringAttribute(element, "interactive_type", interactiveType);

    if (const char* text = element.GetAttribute("glints")) {
        std::string names = text;
        // Characters the helper treats as non-graphic are removed before the split at '|'.
        Halvorn::RemoveNonGraphicChars(names);
        Halvorn::Split(names, '|', glints);
    }

    // The first "dependency" child in document order; each of its children names one parent.
    const auto& children = element.GetChildren();
    // Only the first "dependency" child is read; any later one is ignored.
    const auto dependency = std::find_if(children.begin(), children.end(),
                                         [](const auto& child) { return child->GetName() == "dependency"; });
    if (dependency != children.end())
        for (const auto& parent : (*dependency)->GetChildren()) dependencyNames.push_back(parent->GetName());
}

QuestItem::~QuestItem() = default;

void QuestItem::GetHighlightInfo(HintTarget& target) const {
    target.layers = highlightLayer;
    target.inventoryItem = highlightInventoryItem;
    target.interactiveType = interactiveType;
    target.activeZone = activeZone;
}

void QuestItem::ResolveDependencies(const QuestMap& quests) {
    for (const std::string& parentName : dependencyNames) {
        const auto found = quests.find(parentName);
        if (found == quests.end())
            Halvorn::LogFatal(L"Hint system: Can't find '" + ToWide(parentName) + L"' quest to set dependency for '" +
                              ToWide(name) + L"'!");
        AddParent(found->second.get());
    }
    // Emptied so that a second call would add no parents twice.
    dependencyNames.clear();
}

void QuestItem::AddParent(QuestItem* quest) {
    // Parents are compared by name, so the same quest listed twice in one dependency element is
    // caught here.
    if (FindParent(quest->name))
        Halvorn::LogFatal(L"Hint system: Parent quest '" + ToWide(quest->name) + L"' for '" + ToWide(name) +
                          L"is already exist!");
    parents.push_back(quest);
}

QuestItem* QuestItem::FindParent(const std::string& parentName) const {
    const auto found = std::find_if(parents.begin(), parents.end(),
                                    [&](const QuestItem* parent) { return parent->name == parentName; });
    return found == parents.end() ? nullptr : *found;
}

bool QuestItem::IsActive() const {
    // all_of is true for an empty list, so a quest without parents, such as any alternative quest,
    // is active whenever it is unsolved.
    return !solved &&
           std::all_of(parents.begin(), parents.end(), [](const QuestItem* parent) { return parent->solved; });
}

std::string QuestItem::RequiredAttribute(GameTools::XMLNode<char>& element, const char* attribute) const {
    const char* value = element.GetAttribute(attribute);
    // An attribute that is present but empty counts as missing.
    if (!value || !*value)
        Halvorn::LogFatal(L"Revide: Quest '" + ToWide(name) + L"' has no '" + ToWide(attribute) + L"' attribute!");
    return value;
}

}  // namespace QuestEngine
