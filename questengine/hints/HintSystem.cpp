/*
 * Finds the target of a hint press and keeps two quest graphs in step with play. Two pairs are
 * built from the same files: the main quest graph with its navigation graph, and a graph that also
 * loads the alternative quest file with a navigation graph of its own. FindHint tries three things
 * in turn: an active quest on the current scene, then the nearest scene holding one reached by
 * unlocked transitions, then the chain of quests the final quest requires. The On... handlers mark
 * the matching quest solved in both graphs.
 */
#include "questengine/hints/HintSystem.h"

#include <algorithm>
#include <deque>
#include <set>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "questengine/quests/QuestKinds.h"

namespace QuestEngine {

using Halvorn::ToWide;

HintSystem::HintSystem(const HintSystemFiles& files)
    : m_questGraph(std::make_unique<QuestGraph>(*files.variables, files.questFile, "")),
      m_navigationGraph(std::make_unique<NavigationGraph>(*m_questGraph, files.navigationFile)),
      m_alternativeQuestGraph(
          std::make_unique<QuestGraph>(*files.variables, files.questFile, files.alternativeQuestFile)),
      m_alternativeNavigationGraph(std::make_unique<NavigationGraph>(*m_alternativeQuestGraph, files.navigationFile)) {}

HintSystem::~HintSystem() {
    // Each navigation graph goes before the quests its transitions point to.
    m_navigationGraph.reset();
    m_questGraph.reset();
    m_alternativeNavigationGraph.reset();
    m_alternativeQuestGraph.reset();
}

void HintSystem::FindHint(const std::string& scene, HintTarget& target) {
    target.layers.clear();
    // The target starts as a wasted hint with no layers, and every early return leaves it that
    // way.
    target.wastesHint = true;
    m_questGraph->UpdateConditionVariables();
    // The level is complete.
    if (m_questGraph->IsGameCompleted()) return;

    LocationNode* location = m_navigationGraph->FindLocation(scene);
    if (!location) {
        // A close-up or another scene the player does not walk to has nothing to lead from.
        Halvorn::LogError(L"Hint system: Scene '" + ToWide(scene) + L"' is not a location of the navigation");
        return;
    }
    // The second search runs only when the current scene itself has no active quest.
    if (FindQuestOnScene(*location, target) || FindPathToQuest(*location, target)) return;

    const std::string& finalQuest = m_questGraph->GetFinalQuestName();
    if (!m_questGraph->GetFinalQuest()) {
        Halvorn::LogError(L"Hint system: Final quest '" + ToWide(finalQuest) + L"' is not a quest of the level");
        target.layers.clear();
        return;
    }
    // The search starts with nothing visited; the recursion fills the list to break cycles.
    FindRequiredQuest(finalQuest, scene, {}, target);
}

bool HintSystem::FindQuestOnScene(const LocationNode& location, HintTarget& target) {
    const std::vector<QuestItem*>* quests = m_questGraph->GetSceneQuests(location.name);
    if (!quests) return false;
    const QuestItem* best = nullptr;
    for (const QuestItem* quest : *quests) {
        // Among active quests not excluded from this search, the highest priority wins; on a tie
        // the earlier quest in the list stays.
        if (!quest->IsActive() || quest->inactiveForCurrentSceneSearch) continue;
        Halvorn::LogText(L"Found quest '" + ToWide(quest->name) + L"' with priority " +
                         ToWide(Halvorn::FloatToString(quest->priority, 6)) + L" on scene '" + ToWide(location.name) +
                         L"'.");
        if (!best || quest->priority > best->priority) best = quest;
    }
    if (!best) return false;
    best->GetHighlightInfo(target);
    target.wastesHint = true;
    return true;
}

bool HintSystem::FindPathToQuest(LocationNode& start, HintTarget& target) {
    m_navigationGraph->ClearDistances();
    // A location's distance is fixed when it is first reached.
    std::set<const LocationNode*> reached{&start};
    std::deque<LocationNode*> queue{&start};
    std::vector<LocationNode*> found;
    while (!queue.empty()) {
        LocationNode* location = queue.front();
        queue.pop_front();
        // FindHint has already searched the start scene. Each hit overwrites target, which is
        // reset below, so only the list of hit locations matters.
        if (location != &start && FindQuestOnScene(*location, target)) found.push_back(location);
        for (const auto& transition : location->transitions) {
            // Locked transitions are never followed, and a location reached before is not queued
            // again.
            if (transition->IsLocked() || !reached.insert(transition->destination).second) continue;
            // Example: start→X with weight 5 is queued before start→Y→X with weights 1+1, so X
            // keeps 5 plus the start's distance.
            transition->destination->distance = location->distance + transition->weight;
            queue.push_back(transition->destination);
        }
    }

    target = HintTarget{};
    if (found.empty()) return false;
    // The first found of the smallest distance.
    LocationNode* nearest = *std::min_element(found.begin(), found.end(),
                                              [](const auto* a, const auto* b) { return a->distance < b->distance; });

    NavigationPath path;
    m_navigationGraph->FindPath(&start, nearest, path);
    // A path needs at least the start and one more location to hold a transition.
    if (path.locations.size() < 2)
        Halvorn::LogFatal(L"Hint system: Path from '" + ToWide(start.name) + L"' to '" + ToWide(nearest->name) +
                          L"' is empty!");
    const Transition* first = path.GetFirstTransition();
    if (!first) Halvorn::LogFatal(L"Hint system: Cannot find first nearest transition in path: " + path.ToText());
    target.layers = first->layer;
    // Walking toward a quest does not use up the hint.
    target.wastesHint = false;
    return true;
}

void HintSystem::FindRequiredQuest(const std::string& quest, const std::string& scene, std::vector<QuestItem*> visited,
                                   HintTarget& target) {
    const auto isVisited = [&visited](const std::string& name) {
        return std::any_of(visited.begin(), visited.end(), [&](const QuestItem* item) { return item->name == name; });
    };
    // A quest already on this branch's chain would loop, so the branch gives no hint.
    if (isVisited(quest)) {
        target.layers.clear();
        return;
    }

    std::vector<QuestItem*> chain;
    const QuestItem* required = m_questGraph->BuildRequirementChain(quest, chain);
    if (!required)
        Halvorn::LogFatal(L"Hint system: Cannot find last required quest for target '" + ToWide(quest) + L"'!");
    for (QuestItem* item : chain)
        if (!isVisited(item->name)) visited.push_back(item);
    // visited is a copy in each call, so each recursive call works on its own copy and a sibling
    // call in the loop below does not see it.
    visited.push_back(m_questGraph->FindQuest(quest));

    LocationNode* source = m_navigationGraph->FindLocation(scene);
    if (!source) Halvorn::LogFatal(L"Hints: Cannot find src location ' " + ToWide(scene) + L"' in navigation.xml");
    LocationNode* destination = m_navigationGraph->FindLocation(required->scene);
    if (!destination) {
        // A quest in a close-up is no location of the navigation; a hint press must not end the game
        // over it, so the player just gets no hint.
        Halvorn::LogError(L"Hints: Cannot find dst location ' " + ToWide(required->scene) + L"' in navigation.xml");
        target.layers.clear();
        return;
    }

    NavigationPaths paths;
    m_navigationGraph->FindAllPaths(source, destination, paths);
    if (paths.empty()) {
        Halvorn::LogText(L"Can't find path to '" + ToWide(required->scene) + L"' from '" + ToWide(scene) + L"'");
        target.layers.clear();
        return;
    }

    // Paths are tried in the order FindAllPaths gives them; the first path that yields a hint ends
    // the search.
    for (const auto& path : paths) {
        const Transition* locked = path->FindLockedTransition();
        Halvorn::LogText(L"In order to solve '" + ToWide(quest) + L"' required '" + ToWide(required->name) + L"' at '" +
                         ToWide(required->scene) + L"'. Path: " + path->ToText());
        if (!locked) {
            // A path of one location has no transition to show: the quest is here, where the first
            // stage passed it over, and there is nothing to hint.
            const Transition* first = path->GetFirstTransition();
            target.layers = first ? first->layer : std::string();
            if (first) target.wastesHint = first->wasteHint;
            return;
        }
        const auto blocking = std::find_if(locked->conditionQuests.begin(), locked->conditionQuests.end(),
                                           [](const QuestItem* item) { return !item->solved; });
        // Locked by solved quests alone ("!q_b" once q_b is solved): no quest opens it.
        if (blocking == locked->conditionQuests.end()) continue;
        Halvorn::LogText(L"... but transition to '" + ToWide(locked->destination->name) + L"' is locked by '" +
                         ToWide((*blocking)->name) + L"'");
        // The search recurses on the first unsolved quest of the lock, still leading from the
        // current scene.
        FindRequiredQuest((*blocking)->name, scene, visited, target);
        // The way to what opens the transition is the hint.
        if (!target.layers.empty()) return;
    }
    // Reached when no path gave a hint.
    Halvorn::LogWarning(L"Hint system: Quest '" + ToWide(quest) + L"' is unreachable from current location!");
}

namespace {

// Solves, in each graph, the quest that `find` gives; logs `missing` for a graph without one when
// it is not empty.
template <class Find>
void SolveInBoth(QuestGraph& main, QuestGraph& alternative, Find&& find, const std::wstring& missing) {
    for (QuestGraph* graph : {&main, &alternative}) {
        // Each graph gets its own lookup and its own solved flag.
        if (QuestItem* quest = find(*graph)) {
            quest->solved = true;
            // Progress is updated right after each solve, before the next graph is handled.
            graph->UpdateProgress();
        } else if (!missing.empty()) {
            Halvorn::LogError(missing);
        }
    }
}

}  // namespace

// The message is logged once for each graph that lacks the quest, so up to twice per call.
void HintSystem::OnInventoryItemCollected(const std::string& item) {
    SolveInBoth(
        *m_questGraph, *m_alternativeQuestGraph, [&](QuestGraph& graph) { return graph.FindCollectQuest(item); },
        L"Revide: Can't find quest for collect item '" + ToWide(item) + L"'!");
}

void HintSystem::OnInventoryItemApplied(const std::string& item, const std::string& dropZone) {
    SolveInBoth(
        *m_questGraph, *m_alternativeQuestGraph,
        [&](QuestGraph& graph) { return graph.FindApplyQuest(item, dropZone); },
        L"Revide: Cant find quest for applying item '" + ToWide(item) + L"' on drop_zone '" + ToWide(dropZone) + L"'!");
}

void HintSystem::OnLayerClicked(const std::string& layer, const std::string& scene) {
    SolveInBoth(
        *m_questGraph, *m_alternativeQuestGraph, [&](QuestGraph& graph) { return graph.FindClickQuest(layer, scene); },
        L"");
}

void HintSystem::OnMiniGameCompleted(const std::string& miniGame) {
    SolveInBoth(
        *m_questGraph, *m_alternativeQuestGraph,
        [&](QuestGraph& graph) { return graph.FindCompleteMiniGameQuest(miniGame); },
        L"Revide: Cant find quest for complete mini game with name '" + ToWide(miniGame) + L"'!");
}

}  // namespace QuestEngine
