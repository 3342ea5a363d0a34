// The navigation files the navigation harness's seeds hold, over the quest state harness's level
// (quests in the scenes "hall" and "yard"): a level as authored, with locks, a way turned off by a
// quest, weights and waste flags; a diamond whose lock joins quests with parentheses; and a file
// that stops loading on a second way to one destination.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/QuestFiles.h"

namespace FuzzSupport {

inline std::vector<std::pair<std::string, std::string>> MakeNavigationSeeds() {
    using namespace TestSupport;
    TransitionEntry toCellar = Way("cellar", "yard/trapdoor", {{"waste_hint", "1"}, {"weight", "0.2"}});
    toCellar.disable = "ring_bell";
    const NavigationFileContent level{
        "hall",
        {{"hall", "house", {Way("yard", "hall/door", {{"condition", "open_door"}, {"weight", "0.7"}})}},
         {"yard", "garden", {Way("hall", "yard/door"), toCellar}},
         {"cellar", "house", {Way("yard", "cellar/stairs", {{"condition", "!lamp_lit"}})}}}};
    const NavigationFileContent diamond{
        std::nullopt,
        {{"hall",
          std::nullopt,
          {Way("yard", "to_yard", {{"condition", "(get_key | lamp_lit) ^ !ring_bell"}}), Way("attic", "to_attic")}},
         {"attic", std::nullopt, {Way("yard", "attic_to_yard"), Way("hall", "attic_to_hall")}},
         {"yard", std::nullopt, {Way("attic", "yard_to_attic", {{"condition", "!(ask_smith)"}})}}}};
    const NavigationFileContent twice{
        std::nullopt, {{"hall", std::nullopt, {Way("yard", "door"), Way("yard", "window")}}, {"yard", {}, {}}}};
    return {{"level.xml", BuildNavigationFile(level)},
            {"diamond.xml", BuildNavigationFile(diamond)},
            {"way_twice.xml", BuildNavigationFile(twice)}};
}

}  // namespace FuzzSupport
