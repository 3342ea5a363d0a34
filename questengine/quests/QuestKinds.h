// The six ways of solving a quest, one class each. Every kind reads its own attribute from the
// quest element, and a quest without it stops loading: an empty name would match every look-up
// that passes an empty text.
#pragma once

#include <memory>
#include <string>

#include "questengine/quests/QuestItem.h"

namespace GameTools {
class LogicalExpression;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

// Solved when its item reaches the inventory.
class CollectInventoryItemQuest : public QuestItem {
public:
    explicit CollectInventoryItemQuest(GameTools::XMLNode<char>& element);
    // Without a layer of its own the hint shows the item itself, whose layer bears its name.
    void GetHighlightInfo(HintTarget& target) const override;

    std::string inventoryItem;
};

// Solved when its item is applied on its drop zone.
class ApplyInventoryItemQuest : public QuestItem {
public:
    explicit ApplyInventoryItemQuest(GameTools::XMLNode<char>& element);
    // The item to apply is always the one highlighted in the inventory.
    void GetHighlightInfo(HintTarget& target) const override;

    std::string inventoryItem;
    // A layer path.
    std::string dropZone;
};

// Solved when its dialog has been played.
class DialogQuest : public QuestItem {
public:
    explicit DialogQuest(GameTools::XMLNode<char>& element);

    std::string dialog;
};

// Solved while its condition over the level's variables holds; it can become unsolved again.
class ConditionQuest : public QuestItem {
public:
    ConditionQuest(GameTools::XMLNode<char>& element, SceneTools::SceneVariableManager& variables);
    ~ConditionQuest() override;

    // Gives the condition the variables' current values (a variable never set is empty) and takes
    // its result as the solved flag.
    void UpdateFromVariables();

    SceneTools::SceneVariableManager* variables;
    // Built from the "condition" text.
    std::unique_ptr<GameTools::LogicalExpression> condition;
};

// Solved when its layer is clicked in the quest's scene.
class ClickQuest : public QuestItem {
public:
    explicit ClickQuest(GameTools::XMLNode<char>& element);

    // A layer path.
    std::string clickLayer;
};

// Solved when its mini game is completed or skipped.
class CompleteMiniGameQuest : public QuestItem {
public:
    explicit CompleteMiniGameQuest(GameTools::XMLNode<char>& element);

    std::string miniGameName;
};

}  // namespace QuestEngine
