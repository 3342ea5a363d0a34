// How the player moves between the locations of a level: every location lists its transitions, and
// the transitions refer to the quests of one quest graph. Read from the level's navigation file:
//
//   <navigation start_location="hall">                  root of any name
//     <hall map_location="house">                       a location, named like its scene
//       <yard layer="door" condition="q_a ^ !q_b" waste_hint="1" weight="0.3">
//         <disable><q_c/></disable>                    optional: q_c solved turns it off
//       </yard>
//     </hall>
//   </navigation>
//
// Loading stops with the log's fatal report on a location defined twice, two transitions of one
// location to the same destination, a destination that is no location and a condition naming no
// quest; reading errors leave the constructor as the XML reader's FileError. The searches walk
// with explicit stacks and queues, so no file can exhaust the call stack.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "questengine/navigation/Transition.h"

namespace QuestEngine {

class QuestGraph;

class LocationNode {
public:
    LocationNode(std::string name, std::string mapLocation);
    virtual ~LocationNode();
    LocationNode(const LocationNode&) = delete;
    LocationNode& operator=(const LocationNode&) = delete;

    // Reads the transitions of the location's element; a second transition to one destination is
    // fatal.
    void LoadTransitions(GameTools::XMLNode<char>& element, const NavigationGraph& graph);
    // The first transition to the location of that name, or null.
    Transition* FindTransitionTo(const std::string& destinationName) const;

    // The scene's name.
    std::string name;
    // The place on the level map that shows this location; empty when none.
    std::string mapLocation;
    // Document order.
    std::vector<std::unique_ptr<Transition>> transitions;
    // Scratch state of the searches.
    bool visited = false;
    float distance = 0.0f;
};

// Locations from a start to a target; the locations belong to their graph.
class NavigationPath {
public:
    NavigationPath() = default;
    NavigationPath(const NavigationPath&) = default;
    NavigationPath& operator=(const NavigationPath&) = default;
    virtual ~NavigationPath();

    void AddLocation(LocationNode* location);
    void Append(const std::vector<LocationNode*>& locations);
    bool Contains(const LocationNode* location) const;
    // The first transition of the first location to the second; null with fewer than two.
    Transition* GetFirstTransition() const;
    // Of the transitions between consecutive locations (each the first of its location to the next),
    // the first that is locked; null when none is.
    Transition* FindLockedTransition() const;
    // The names joined by " -> ".
    std::wstring ToText() const;

    std::vector<LocationNode*> locations;
};

using NavigationPaths = std::vector<std::unique_ptr<NavigationPath>>;

class NavigationGraph {
public:
    // The quest graph must outlive this graph.
    NavigationGraph(QuestGraph& quests, const std::string& fileName);
    virtual ~NavigationGraph();
    NavigationGraph(const NavigationGraph&) = delete;
    NavigationGraph& operator=(const NavigationGraph&) = delete;

    // A file without any element gives a graph without locations.
    void Load(const std::string& fileName);

    // Null when there is none.
    LocationNode* FindLocation(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<LocationNode>>& GetLocations() const { return m_locations; }
    // The root's "start_location"; empty when missing.
    const std::string& GetStartLocation() const { return m_startLocation; }
    QuestGraph& GetQuestGraph() const { return *m_quests; }

    // The first path of a depth-first walk over unlocked transitions, ignoring "disable" quests. Fails
    // with the path holding `from` alone; a start equal to the target finds no path either.
    bool FindPath(LocationNode* from, LocationNode* to, NavigationPath& path);
    // Every path that visits no location twice, over locked transitions too but not over disabled
    // ones, in the order their path objects were made: at a branch the path goes on with the first
    // destination after copies of it have gone on with the others, in order. A start equal to the
    // target gives one path of one location. The list is emptied first.
    void FindAllPaths(LocationNode* from, LocationNode* to, NavigationPaths& paths);
    // The locations reachable over unlocked transitions, breadth first, the start first.
    void GetAvailableLocations(LocationNode* from, std::vector<LocationNode*>& locations) const;
    // The locations shown at that place of the map, in name order.
    void FindLocationsByMapLocation(const std::string& mapLocation, std::vector<LocationNode*>& locations) const;

    // Visited marks cleared and distances set to 0.
    void ClearSearchState();
    void ClearDistances();

private:
    std::unique_ptr<GameTools::XMLNode<char>> m_root;
    QuestGraph* m_quests;
    std::map<std::string, std::unique_ptr<LocationNode>> m_locations;
    std::string m_startLocation;
};

}  // namespace QuestEngine
