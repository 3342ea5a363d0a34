// The quests of one level: what the player has to do, in which scene, what must come first and
// what is already solved. Read from the level's quest file and, when one is named, from an
// alternative quest file whose quests count only while its root says "active" is "1".
//
// A quest is active while it is unsolved and all its parents are solved. Loading stops with the
// log's fatal report on data errors (duplicate quests or collected items, a missing "type" or
// "final_quest", an unknown dependency, invalid quests); an unknown type is logged and its element
// skipped. Reading errors of the files leave the constructor as the XML reader's FileError.
//
// The state record, written once per graph into the level's hint-system file without a header of
// its own: u32 progress base, u32 quest count, then per quest in name order its name as a short
// string and a u8 solved flag.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "questengine/quests/QuestItem.h"

namespace Halvorn {
class FileBinary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

class ApplyInventoryItemQuest;
class ClickQuest;
class CollectInventoryItemQuest;
class CompleteMiniGameQuest;
class ConditionQuest;
class DialogQuest;

class QuestGraph {
public:
    // Loads both files; an empty alternative name reads no alternative file. Condition quests read
    // the variables, which must outlive the graph.
    QuestGraph(SceneTools::SceneVariableManager& variables, const std::string& questFile,
               const std::string& alternativeFile);
    virtual ~QuestGraph();
    QuestGraph(const QuestGraph&) = delete;
    QuestGraph& operator=(const QuestGraph&) = delete;

    void Load(const std::string& questFile, const std::string& alternativeFile);
    // A missing file is logged and adds nothing. Its quests get no parents.
    void LoadAlternativeQuests(const std::string& fileName);
    // Creates and registers the quest of one quest element; null for an unknown type.
    QuestItem* CreateQuest(GameTools::XMLNode<char>& element);

    // Look-ups give the first match in creation order, or null.
    CollectInventoryItemQuest* FindCollectQuest(const std::string& item) const;
    ApplyInventoryItemQuest* FindApplyQuest(const std::string& item, const std::string& dropZone) const;
    DialogQuest* FindDialogQuest(const std::string& dialog) const;
    ClickQuest* FindClickQuest(const std::string& layer, const std::string& scene) const;
    CompleteMiniGameQuest* FindCompleteMiniGameQuest(const std::string& miniGame) const;
    QuestItem* FindQuest(const std::string& name) const;
    // Null when the scene has no quest.
    const std::vector<QuestItem*>* GetSceneQuests(const std::string& scene) const;
    // Null when "final_quest" names no quest.
    QuestItem* GetFinalQuest() const { return m_finalQuest; }
    const std::string& GetFinalQuestName() const { return m_finalQuestName; }
    const QuestMap& GetQuests() const { return m_quests; }

    // Condition quests take their solved flags from the variables' current values.
    void UpdateConditionVariables();
    bool HasActiveQuestOnScene(const std::string& scene) const;
    void ClearSearchMarks();
    // The first quest that can be worked on towards the named one: following, from the named quest
    // down, the first parent neither solved nor already visited. The chain receives the quests
    // below the named one down to the result. Null when the named quest is solved (or no quest).
    QuestItem* BuildRequirementChain(const std::string& name, std::vector<QuestItem*>& chain);

    // The solved share of the quests that count for the game's progress, above the progress base,
    // in whole percent (0 to 100).
    void UpdateProgress();
    std::int32_t GetProgress() const { return m_progress; }
    std::uint32_t GetProgressBase() const { return m_progressBase; }
    bool IsGameCompleted() const;

    // Computes the progress, then writes the state record.
    void SaveState(Halvorn::FileBinary& file);
    // A record cut short or with a count or name that does not fit raises FileError and changes
    // nothing. Names that are no quest of the graph are skipped; quests the record does not name
    // keep their flags.
    void LoadState(Halvorn::FileBinary& file);

private:
    std::unique_ptr<GameTools::XMLNode<char>> m_root;
    std::string m_finalQuestName;
    QuestItem* m_finalQuest = nullptr;
    SceneTools::SceneVariableManager* m_variables;
    QuestMap m_quests;
    std::map<std::string, CollectInventoryItemQuest*> m_collectQuestsByItem;
    std::vector<ApplyInventoryItemQuest*> m_applyQuests;
    std::vector<ConditionQuest*> m_conditionQuests;
    std::vector<DialogQuest*> m_dialogQuests;
    std::vector<ClickQuest*> m_clickQuests;
    std::vector<CompleteMiniGameQuest*> m_miniGameQuests;
    std::map<std::string, std::vector<QuestItem*>> m_questsByScene;
    std::uint32_t m_progressBase = 0;
    std::int32_t m_progress = 0;
    // Names as read, until their dependencies are resolved.
    std::vector<std::string> m_creationOrder;
};

}  // namespace QuestEngine
