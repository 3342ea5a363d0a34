// One step of a level's adventure, as its quest element describes it: its scene, the quests that
// must be solved first, whether it is solved, how much the hint search prefers it and what a hint
// for it highlights. The kinds (QuestKinds.h) add what solves them; the quest graph creates and
// owns every quest.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "questengine/quests/HintTarget.h"

namespace QuestEngine {

class QuestItem;

// Every quest of a graph by name, in byte order of the names.
using QuestMap = std::map<std::string, std::unique_ptr<QuestItem>>;

class QuestItem {
public:
    // Reads the attributes every kind shares and the names of the parent quests; the quest's scene
    // is the element's parent.
    explicit QuestItem(GameTools::XMLNode<char>& element);
    virtual ~QuestItem();
    QuestItem(const QuestItem&) = delete;
    QuestItem& operator=(const QuestItem&) = delete;

    // Fills the layers, inventory item, interactive type and active zone; leaves the wastes-hint
    // flag as the caller set it.
    virtual void GetHighlightInfo(HintTarget& target) const;

    // Turns the dependency names into parent links. A name that is no quest of the map is fatal;
    // the names are emptied afterwards.
    void ResolveDependencies(const QuestMap& quests);
    // A parent named twice is fatal.
    void AddParent(QuestItem* quest);
    QuestItem* FindParent(const std::string& parentName) const;

    // Open for play: not solved, and every parent solved.
    bool IsActive() const;

    std::string name;
    std::string scene;
    std::vector<std::string> glints;
    bool solved = false;
    // Scratch flag of the requirement walk.
    bool searchMark = false;
    bool inactiveForCurrentSceneSearch = false;
    bool ignoreForGameProgress = false;
    // Read from the alternative quest file.
    bool alternative = false;
    float priority = 0.5f;
    std::string highlightLayer;
    std::string highlightInventoryItem;
    std::string activeZone;
    std::string interactiveType;
    // In the order of the dependency list.
    std::vector<QuestItem*> parents;
    std::vector<std::string> dependencyNames;

protected:
    // The value of an attribute that the kind cannot do without; missing or empty is fatal.
    std::string RequiredAttribute(GameTools::XMLNode<char>& element, const char* attribute) const;
};

}  // namespace QuestEngine
