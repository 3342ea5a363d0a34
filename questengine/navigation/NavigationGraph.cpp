/*
 * Builds the location graph from the navigation XML in two passes and runs the path searches over
 * it. The map owns the locations, while transitions and paths only point at them. Load clears the
 * map, so pointers taken before a reload no longer refer to live locations. FindPath relies on the
 * locations' visited marks: it clears them first and leaves them set afterwards. FindAllPaths and
 * GetAvailableLocations keep their own bookkeeping and leave the marks alone.
 */
#include "questengine/navigation/NavigationGraph.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/quests/QuestItem.h"

namespace QuestEngine {

using GameTools::XMLNode;
using Halvorn::ToWide;

LocationNode::LocationNode(std::string name, std::string mapLocation)
    : name(std::move(name)), mapLocation(std::move(mapLocation)) {}

LocationNode::~LocationNode() = default;

void LocationNode::LoadTransitions(XMLNode<char>& element, const NavigationGraph& graph) {
    for (const auto& child : element.GetChildren()) {
        // The duplicate check compares names against the transitions already read from this
        // element, in document order.
        if (FindTransitionTo(child->GetName()))
            Halvorn::LogFatal(L"Transition to '" + ToWide(child->GetName()) + L"' is already exist!");
        transitions.push_back(std::make_unique<Transition>(*child, graph));
    }
}

Transition* LocationNode::FindTransitionTo(const std::string& destinationName) const {
    const auto found = std::find_if(transitions.begin(), transitions.end(), [&](const auto& transition) {
        return transition->destination->name == destinationName;
    });
    // The search is linear, and after LoadTransitions there is at most one loaded transition per
    // destination.
    return found == transitions.end() ? nullptr : found->get();
}

NavigationPath::~NavigationPath() = default;

void NavigationPath::AddLocation(LocationNode* location) { locations.push_back(location); }

void NavigationPath::Append(const std::vector<LocationNode*>& more) {
    locations.insert(locations.end(), more.begin(), more.end());
}

bool NavigationPath::Contains(const LocationNode* location) const {
    return std::find(locations.begin(), locations.end(), location) != locations.end();
}

Transition* NavigationPath::GetFirstTransition() const {
    // For example, [hall, yard] gives hall's transition to yard. It is null if hall has none,
    // since Append can join locations that are not linked.
    return locations.size() < 2 ? nullptr : locations[0]->FindTransitionTo(locations[1]->name);
}

Transition* NavigationPath::FindLockedTransition() const {
    // Each location is paired with the one before it. Pairs without a transition are skipped
    // rather than treated as locked.
    for (std::size_t i = 1; i < locations.size(); ++i) {
        Transition* transition = locations[i - 1]->FindTransitionTo(locations[i]->name);
        if (transition && transition->IsLocked()) return transition;
    }
    return nullptr;
}

std::wstring NavigationPath::ToText() const {
    std::wstring text;
    for (const LocationNode* location : locations) {
        if (!text.empty()) text += L" -> ";
        text += ToWide(location->name);
    }
    return text;
}

NavigationGraph::NavigationGraph(QuestGraph& quests, const std::string& fileName) : m_quests(&quests) {
    Load(fileName);
}

NavigationGraph::~NavigationGraph() = default;

void NavigationGraph::Load(const std::string& fileName) {
    // Clearing comes before parsing, so a parse that throws or yields no root leaves a graph
    // without locations.
    m_locations.clear();
    m_startLocation.clear();
    GameTools::XMLParser().LoadFile(fileName, m_root);
    if (!m_root) return;
    GameTools::ReadStringAttribute(*m_root, "start_location", m_startLocation);

    for (const auto& element : m_root->GetChildren()) {
        const std::string& name = element->GetName();
        if (m_locations.count(name))
            Halvorn::LogFatal(L"Hints navigation: Location '" + ToWide(name) + L"' already exist!");
        std::string mapLocation;
        GameTools::ReadStringAttribute(*element, "map_location", mapLocation);
        m_locations.emplace(name, std::make_unique<LocationNode>(name, std::move(mapLocation)));
    }
    // Every location exists before any transition looks for its destination.
    for (const auto& element : m_root->GetChildren())
        m_locations.at(element->GetName())->LoadTransitions(*element, *this);
}

LocationNode* NavigationGraph::FindLocation(const std::string& name) const {
    const auto found = m_locations.find(name);
    return found == m_locations.end() ? nullptr : found->second.get();
}

bool NavigationGraph::FindPath(LocationNode* from, LocationNode* to, NavigationPath& path) {
    path.locations.clear();
    ClearSearchState();

    // The locations being visited, each with the next of its transitions to try.
    struct Visit {
        LocationNode* location;
        std::size_t next;
    };
    // The stack of visits is always the route from `from` to the location on top. For example,
    // with [hall, yard] on the stack and yard leading to the target garden, the path is hall,
    // yard, garden.
    std::vector<Visit> visits{{from, 0}};
    // Marking the start prevents any route from returning to it. This is also why a start equal to
    // the target is never matched.
    from->visited = true;
    while (!visits.empty()) {
        Visit& visit = visits.back();
        if (visit.next == visit.location->transitions.size()) {
            // Marks stay set on backtracking, so each location is expanded at most once per
            // search.
            visits.pop_back();
            continue;
        }
        const Transition& transition = *visit.location->transitions[visit.next++];
        LocationNode* destination = transition.destination;
        if (destination->visited || transition.IsLocked()) continue;
        if (destination == to) {
            for (const Visit& on : visits) path.AddLocation(on.location);
            path.AddLocation(to);
            return true;
        }
        destination->visited = true;
        visits.push_back({destination, 0});
    }
    path.AddLocation(from);
    return false;
}

void NavigationGraph::FindAllPaths(LocationNode* from, LocationNode* to, NavigationPaths& paths) {
    paths.clear();
    paths.push_back(std::make_unique<NavigationPath>());

    // A location to go on to with its path. A branch's later destinations go on with a copy of the
    // path as it stands when their turn comes, made then so that the paths enter the list in the
    // order a depth-first walk creates them.
    struct Step {
        LocationNode* location;
        NavigationPath* path;
        const NavigationPath* copyOf;
    };
    // Paths are owned through unique_ptr, so the raw path pointers held by steps stay valid as the
    // list grows.
    std::vector<Step> steps{{from, paths.back().get(), nullptr}};
    std::vector<LocationNode*> candidates;
    while (!steps.empty()) {
        Step step = steps.back();
        steps.pop_back();
        if (step.copyOf) {
            // The source path cannot have changed yet, because its own step lies below on the
            // stack. For example, from A with candidates [B, C, D], C's and D's copies are each
            // made from [A] before [A] becomes [A, B].
            paths.push_back(std::make_unique<NavigationPath>(*step.copyOf));
            step.path = paths.back().get();
        }
        NavigationPath& path = *step.path;
        path.AddLocation(step.location);
        // A path that reaches the target stops and stays in the list. Every other path ends as a
        // dead end and is erased, so only paths to the target remain, and the list is empty when
        // the target is unreachable.
        if (step.location == to) continue;

        candidates.clear();
        for (const auto& transition : step.location->transitions) {
            // Only a solved disable quest excludes a transition; locked transitions are still
            // followed.
            if (transition->disableQuest && transition->disableQuest->solved) continue;
            // Checking the path itself prevents cycles. For example, on [A, B], a transition from
            // B back to A adds no candidate.
            if (!path.Contains(transition->destination)) candidates.push_back(transition->destination);
        }
        if (candidates.empty()) {
            // A dead end: the path leads nowhere and leaves the list.
            const auto dead =
                std::find_if(paths.rbegin(), paths.rend(), [&](const auto& entry) { return entry.get() == &path; });
            // std::next(dead).base() turns the reverse iterator into a forward iterator to the
            // same element.
            paths.erase(std::next(dead).base());
            continue;
        }
        // The path itself goes on last, with the first destination; its copies run first, in order.
        steps.push_back({candidates.front(), &path, nullptr});
        // Pushed in reverse, so for [B, C, D] the pops come as C, then D, then B with the original
        // path.
        for (std::size_t i = candidates.size() - 1; i > 0; --i) steps.push_back({candidates[i], nullptr, &path});
    }
}

void NavigationGraph::GetAvailableLocations(LocationNode* from, std::vector<LocationNode*>& locations) const {
    locations.clear();
    // Every location that was ever queued: those still queued and those already taken.
    std::set<const LocationNode*> reached{from};
    std::deque<LocationNode*> queue{from};
    while (!queue.empty()) {
        LocationNode* location = queue.front();
        queue.pop_front();
        locations.push_back(location);
        for (const auto& transition : location->transitions)
            if (!transition->IsLocked() && reached.insert(transition->destination).second)
                queue.push_back(transition->destination);
    }
}

void NavigationGraph::FindLocationsByMapLocation(const std::string& mapLocation,
                                                 std::vector<LocationNode*>& locations) const {
    locations.clear();
    // The map iterates by key, which gives name order.
    for (const auto& [name, location] : m_locations)
        if (location->mapLocation == mapLocation) locations.push_back(location.get());
}

void NavigationGraph::ClearSearchState() {
    for (auto& [name, location] : m_locations) {
        location->visited = false;
        location->distance = 0.0f;
    }
}

void NavigationGraph::ClearDistances() {
    for (auto& [name, location] : m_locations) location->distance = 0.0f;
}

}  // namespace QuestEngine
