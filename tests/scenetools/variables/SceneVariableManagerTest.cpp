/*
 * Tests SceneVariableManager through its public calls: a bound address stays valid while values
 * and the variable set grow, names match byte for byte, GetVariable on an unknown name reads empty
 * without creating it, and LoadState merges pairs into what is held. The Saved helper flattens
 * SaveState's alternating names and values into sorted pairs, so the tests do not depend on the
 * order SaveState writes them in.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenetools/variables/SceneVariableManager.h"
#include "scenetools/variables/SceneVariableManagerState.h"

namespace {

using SceneTools::SceneVariableManager;
using SceneTools::SceneVariableManagerState;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The manager's variables in name order.
Pairs Saved(const SceneVariableManager& manager) {
    SceneVariableManagerState state;
    manager.SaveState(state);
    Pairs pairs;
    // Steps over name/value pairs; the i + 1 guard drops a trailing name that has no value.
    for (std::size_t i = 0; i + 1 < state.values.size(); i += 2)
        pairs.emplace_back(state.values[i], state.values[i + 1]);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST(SceneVariableManagerTest, ABoundAddressKeepsShowingTheVariable) {
    SceneVariableManager manager;
    const std::string* bound = nullptr;
    // Binding an unknown name creates it, empty.
    manager.BindVariable("_flag", bound);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(*bound, "");
    // Bound names exist, empty, and are saved.
    EXPECT_EQ(Saved(manager), (Pairs{{"_flag", ""}}));

    manager.SetVariable("_flag", "1");
    // A hundred more variables grow the manager's storage and the long value below outgrows the
    // string's inline space, yet the bound address must still show the current value.
    for (int i = 0; i < 100; ++i) manager.SetVariable("_v" + std::to_string(i), std::string(40, 'x'));
    manager.SetVariable("_flag", "a value long enough to need its own storage outside the string");
    EXPECT_EQ(*bound, "a value long enough to need its own storage outside the string");
    // GetVariable hands back the same address that binding gave.
    EXPECT_EQ(manager.GetVariable("_flag"), bound);

    const std::string* again = nullptr;
    // Binding a name a second time gives the first address again.
    manager.BindVariable("_flag", again);
    EXPECT_EQ(again, bound);
}

TEST(SceneVariableManagerTest, NamesMatchByteForByteAndMissingNamesCreateNothing) {
    SceneVariableManager manager;
    // An unknown name reads as empty, but the next line shows it was not added.
    EXPECT_EQ(*manager.GetVariable("_never"), "");
    EXPECT_TRUE(Saved(manager).empty());

    manager.SetVariable("_Door", "open");
    manager.SetVariable("_door", "shut");
    manager.SetVariable("", "empty name");
    manager.SetVariable("_blank", "");
    EXPECT_EQ(*manager.GetVariable("_Door"), "open");
    EXPECT_EQ(*manager.GetVariable("_door"), "shut");
    // Only exact bytes match, so a third casing finds nothing.
    EXPECT_EQ(*manager.GetVariable("_DOOR"), "");
    EXPECT_EQ(Saved(manager), (Pairs{{"", "empty name"}, {"_Door", "open"}, {"_blank", ""}, {"_door", "shut"}}));
}

TEST(SceneVariableManagerTest, LoadStateSetsThePairsAndKeepsTheRest) {
    const struct {
        const char* what;
        Pairs held;
        Pairs loaded;
        Pairs expected;
    } cases[] = {
        {"one pair replaces its name only", {{"_a", "1"}, {"_b", "2"}}, {{"_a", "9"}}, {{"_a", "9"}, {"_b", "2"}}},
        {"new names are added", {{"_a", "1"}}, {{"_c", "3"}}, {{"_a", "1"}, {"_c", "3"}}},
        {"an empty state changes nothing", {{"_a", "1"}}, {}, {{"_a", "1"}}},
        {"an empty value is set", {{"_a", "1"}}, {{"_a", ""}}, {{"_a", ""}}},
        {"a name twice: the later pair wins", {}, {{"_a", "1"}, {"_a", "2"}}, {{"_a", "2"}}},
    };
    for (const auto& c : cases) {
        SceneVariableManager manager;
        for (const auto& [name, value] : c.held) manager.SetVariable(name, value);
        const std::string* bound = nullptr;
        // "_a" is bound in every case, so it always exists; expected gains ("_a", "") where a case
        // does not name it.
        manager.BindVariable("_a", bound);
        SceneVariableManagerState state;
        for (const auto& [name, value] : c.loaded) {
            state.values.push_back(name);
            state.values.push_back(value);
        }
        manager.LoadState(state);
        Pairs expected = c.expected;
        if (std::none_of(expected.begin(), expected.end(), [](const auto& p) { return p.first == "_a"; }))
            expected.emplace_back("_a", "");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Saved(manager), expected) << c.what;
        // Loading assigns in place.
        EXPECT_EQ(manager.GetVariable("_a"), bound) << c.what;
    }
}

}  // namespace
