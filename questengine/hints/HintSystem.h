// Answers the player's hint request in an adventure scene and solves quests on the game's events.
//
// It owns the level's two quest graphs, each with a navigation graph over it: the main pair, read
// from the quest file alone, and the alternative pair, which also holds the quests of the
// alternative file. The hint search reads only the main pair; events solve quests in both, so the
// two stay in step.
//
// The search, stopping at the first stage that finds something:
// 1. the active quest of highest priority on the current scene;
// 2. the nearest location (by transition weights, over unlocked transitions) with such a quest,
//    hinted by the first transition towards it;
// 3. the requirements of the level's final quest: the path to the scene of the first quest that can
//    be worked on, and through a locked transition the quest that keeps it locked, recursively.
// A scene that is no location of the navigation (a close-up) and a final quest that names no quest
// are logged as errors and give no hint; a hint press never ends the game for them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "questengine/navigation/NavigationGraph.h"
#include "questengine/quests/HintTarget.h"
#include "questengine/quests/QuestGraph.h"

namespace SceneTools {
class SceneVariableManager;
}

namespace QuestEngine {

struct HintSystemFiles {
    // The level's variables, read by condition quests; must outlive the hint system.
    SceneTools::SceneVariableManager* variables = nullptr;
    std::string navigationFile;
    std::string questFile;
    std::string alternativeQuestFile;
};

class HintSystem {
public:
    // Loading errors of the quest and navigation files leave the constructor.
    explicit HintSystem(const HintSystemFiles& files);
    virtual ~HintSystem();
    HintSystem(const HintSystem&) = delete;
    HintSystem& operator=(const HintSystem&) = delete;

    QuestGraph& GetQuestGraph() const { return *m_questGraph; }
    NavigationGraph& GetNavigationGraph() const { return *m_navigationGraph; }
    QuestGraph& GetAlternativeQuestGraph() const { return *m_alternativeQuestGraph; }
    NavigationGraph& GetAlternativeNavigationGraph() const { return *m_alternativeNavigationGraph; }

    // Fills the target; empty layers mean there is nothing to hint.
    void FindHint(const std::string& scene, HintTarget& target);

    // Each solves the matching quest of both graphs; a graph without one logs an error (a click on a
    // layer that solves nothing is not one).
    void OnInventoryItemCollected(const std::string& item);
    void OnInventoryItemApplied(const std::string& item, const std::string& dropZone);
    void OnLayerClicked(const std::string& layer, const std::string& scene);
    void OnMiniGameCompleted(const std::string& miniGame);

    // Stage 1: the active quest of highest priority on the location's scene, the first of equals.
    // Quests marked inactive for this search are passed over.
    bool FindQuestOnScene(const LocationNode& location, HintTarget& target);
    // Stage 2: the nearest other location with a quest for stage 1, reached over unlocked
    // transitions; the hint is the first transition of the way there and uses up nothing.
    bool FindPathToQuest(LocationNode& start, HintTarget& target);
    // Stage 3: the way to the first quest that can be worked on towards `quest`, taking the paths
    // in the navigation graph's order. Through a locked transition the quest that locks it is
    // followed instead; `visited` stops quests that wait on each other. Empty layers when nothing
    // was found.
    void FindRequiredQuest(const std::string& quest, const std::string& scene, std::vector<QuestItem*> visited,
                           HintTarget& target);

private:
    std::unique_ptr<QuestGraph> m_questGraph;
    std::unique_ptr<NavigationGraph> m_navigationGraph;
    std::unique_ptr<QuestGraph> m_alternativeQuestGraph;
    std::unique_ptr<NavigationGraph> m_alternativeNavigationGraph;
};

}  // namespace QuestEngine
