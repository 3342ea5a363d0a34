// Reads arbitrary bytes as a level's navigation file over a fixed quest file, as the level record
// hands them to its hint system: damaged files must end in the XML reader's FileError or a loading
// report, never in a crash. What loads is walked: every path the searches give must run over the
// graph's own transitions from its start to its target, and a hint request in every location (and in
// a scene that is none) must end without a fault; a search may still stop at a data error of the
// file, as a loading error would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/QuestStateShape.h"
#include "questengine/hints/HintSystem.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace {

using QuestEngine::LocationNode;
using QuestEngine::NavigationGraph;
using QuestEngine::NavigationPath;

// All simple paths and the third hint stage grow with the product of the branches; small graphs
// already reach every rule of the searches.
constexpr std::size_t kMaxSearchedLocations = 5;

// Consecutive locations are joined by a transition, none comes twice, and the ends are as asked.
void CheckPath(const NavigationPath& path, const LocationNode* from, const LocationNode* to) {
    const auto& locations = path.locations;
    if (locations.empty() || locations.front() != from || locations.back() != to) FuzzSupport::Fail("path ends");
    for (std::size_t i = 1; i < locations.size(); ++i)
        if (!locations[i - 1]->FindTransitionTo(locations[i]->name)) FuzzSupport::Fail("path without a transition");
    for (std::size_t i = 0; i < locations.size(); ++i)
        if (std::count(locations.begin(), locations.end(), locations[i]) != 1) FuzzSupport::Fail("path loops");
}

void Walk(NavigationGraph& graph) {
    std::vector<LocationNode*> all;
    for (const auto& [name, location] : graph.GetLocations()) all.push_back(location.get());
    for (LocationNode* from : all) {
        std::vector<LocationNode*> reachable;
        graph.GetAvailableLocations(from, reachable);
        if (reachable.empty() || reachable.front() != from) FuzzSupport::Fail("available locations start elsewhere");
        for (LocationNode* to : all) {
            NavigationPath path;
            const bool found = graph.FindPath(from, to, path);
            if (found) CheckPath(path, from, to);
            if (found != (to != from && std::find(reachable.begin(), reachable.end(), to) != reachable.end()))
                FuzzSupport::Fail("the first path and the available locations disagree");
            QuestEngine::NavigationPaths paths;
            graph.FindAllPaths(from, to, paths);
            for (const auto& each : paths) CheckPath(*each, from, to);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const std::string level = FuzzSupport::MakeQuestStateLevel();
    const FuzzSupport::InputFile levelFile(FuzzSupport::kQuestStateLevel,
                                           reinterpret_cast<const std::uint8_t*>(level.data()), level.size());
    const FuzzSupport::InputFile navigationFile("navigation.xml", data, size);
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<QuestEngine::HintSystem> hints;
    try {
        hints = std::make_unique<QuestEngine::HintSystem>(
            QuestEngine::HintSystemFiles{&variables, navigationFile.Name(), levelFile.Name(), ""});
    } catch (const Halvorn::Error&) {
        return 0;
    }
    NavigationGraph& graph = hints->GetNavigationGraph();
    if (graph.GetLocations().size() > kMaxSearchedLocations) return 0;

    // Once with every quest open, once with the first steps taken, which opens and closes ways.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            hints->OnInventoryItemCollected("key");
            hints->OnLayerClicked("bell", "yard");
        }
        try {
            Walk(graph);
            QuestEngine::HintTarget target;
            for (const auto& [name, location] : graph.GetLocations()) hints->FindHint(name, target);
            hints->FindHint("not_a_location", target);
            if (!target.layers.empty()) FuzzSupport::Fail("a hint in a scene that is no location");
        } catch (const Halvorn::FatalError&) {
            // A condition the expression reader refuses, or a quest's scene the file lacks.
        }
    }
    return 0;
}
