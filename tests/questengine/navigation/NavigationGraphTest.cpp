/*
 * Tests NavigationGraph, which loads locations and their transitions from a navigation file and
 * resolves conditions and "disable" names against a quest graph of four quests, q_a to q_d. The
 * fixture writes the file from NavigationFileContent tables, rebuilds the quest graph and the
 * navigation graph together, and turns search results into location names or path texts such as "A
 * -> B -> D". Solve flips a quest's solved flag directly, and later searches and lock checks read
 * that flag. Tests cover loaded values and defaults, fatal data errors, file errors, condition
 * locking, the depth-first FindPath, the order of FindAllPaths, the breadth-first
 * GetAvailableLocations and lookup by map location.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "questengine/navigation/NavigationGraph.h"
#include "tests/questengine/QuestFixture.h"

namespace {

using namespace QuestEngineTest;
using QuestEngine::LocationNode;
using QuestEngine::NavigationGraph;
using QuestEngine::NavigationPath;
using QuestEngine::NavigationPaths;
using TestSupport::ClickRow;
using TestSupport::LocationEntry;
using TestSupport::NavigationFileContent;
using TestSupport::QuestEntry;
using TestSupport::TransitionEntry;
using TestSupport::Way;

class NavigationGraphTest : public QuestFixture {
protected:
    // The quests a condition or "disable" may name: q_a to q_d, each in its own scene.
    static std::vector<QuestEntry> Quests() {
        return {ClickRow("A", "q_a", "a"), ClickRow("B", "q_b", "b"), ClickRow("C", "q_c", "c"),
                ClickRow("D", "q_d", "d")};
    }

    NavigationGraph& Navigation(const NavigationFileContent& content) {
        // The old navigation graph goes first because its transitions hold QuestItem pointers into
        // the quest graph replaced on the next line.
        m_navigation.reset();
        m_quests = Graph(Quests());
        WriteNavigation(content);
        m_navigation = std::make_unique<NavigationGraph>(*m_quests, kNavigationFile);
        return *m_navigation;
    }

    std::wstring LoadFailure(const NavigationFileContent& content) {
        m_quests = Graph(Quests());
        WriteNavigation(content);
        // The graph is built inside the lambda, so the FatalError text comes back and m_navigation
        // stays untouched.
        return TestSupport::ThrownText<Halvorn::FatalError>([&] { NavigationGraph graph(*m_quests, kNavigationFile); });
    }

    LocationNode* At(const std::string& name) const {
        // A missing location records a failure naming it, and the null pointer is still returned.
        LocationNode* location = m_navigation->FindLocation(name);
        EXPECT_NE(location, nullptr) << name;
        return location;
    }

    // FindQuest's result is dereferenced, so the quest must exist; the solved flag is read by
    // every later lock check.
    void Solve(const std::string& quest, bool solved = true) { m_quests->FindQuest(quest)->solved = solved; }

    static std::vector<std::string> Names(const std::vector<LocationNode*>& locations) {
        std::vector<std::string> names;
        for (const LocationNode* location : locations) names.push_back(location->name);
        return names;
    }

    static std::vector<std::wstring> Texts(const NavigationPaths& paths) {
        std::vector<std::wstring> texts;
        for (const auto& path : paths) texts.push_back(path->ToText());
        return texts;
    }

    std::vector<std::wstring> AllPaths(const std::string& from, const std::string& to) {
        NavigationPaths paths;
        m_navigation->FindAllPaths(At(from), At(to), paths);
        return Texts(paths);
    }

    // FindPath's return is checked against `found`, and the text is returned either way; a failed
    // search from D leaves the path as "D".
    std::wstring FirstPath(const std::string& from, const std::string& to, bool found = true) {
        NavigationPath path;
        EXPECT_EQ(m_navigation->FindPath(At(from), At(to), path), found);
        return path.ToText();
    }

    std::vector<std::string> Available(const std::string& from) {
        std::vector<LocationNode*> locations;
        m_navigation->GetAvailableLocations(At(from), locations);
        return Names(locations);
    }

    // A→B, A→C, B→D, C→D; the way to B turns off once q_d is solved.
    static NavigationFileContent Diamond() {
        TransitionEntry toB = Way("B", "to_b");
        // Solving q_d turns off A's way to B.
        toB.disable = "q_d";
        return {std::nullopt,
                {{"A", std::nullopt, {toB, Way("C", "to_c")}},
                 {"B", std::nullopt, {Way("D", "b_to_d")}},
                 {"C", std::nullopt, {Way("D", "c_to_d")}},
                 {"D", std::nullopt, {}}}};
    }

    std::unique_ptr<QuestEngine::QuestGraph> m_quests;
    std::unique_ptr<NavigationGraph> m_navigation;
};

TEST_F(NavigationGraphTest, LoadsLocationsAndTransitions) {
    // The door is written under hall yet leads to yard, which the file lists later, so
    // destinations must resolve after all locations are read.
    TransitionEntry door = Way("yard", "hall/door", {{"condition", "q_a"}, {"waste_hint", "1"}, {"weight", "0.25"}});
    door.disable = "q_b";
    TransitionEntry ghostly = Way("hall", "yard/gate");
    // "ghost" names no quest, which leaves disableQuest null.
    ghostly.disable = "ghost";
    NavigationGraph& graph = Navigation({"hall", {{"hall", "house", {door}}, {"yard", std::nullopt, {ghostly}}}});

    EXPECT_EQ(graph.GetStartLocation(), "hall");
    EXPECT_EQ(graph.GetLocations().size(), 2u);
    EXPECT_EQ(At("hall")->mapLocation, "house");
    EXPECT_EQ(At("yard")->mapLocation, "");

    // A transition to a location written later in the file.
    const QuestEngine::Transition* loaded = At("hall")->FindTransitionTo("yard");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->layer, "hall/door");
    EXPECT_EQ(loaded->destination, At("yard"));
    EXPECT_EQ(loaded->conditionQuests, std::vector<QuestEngine::QuestItem*>{m_quests->FindQuest("q_a")});
    EXPECT_EQ(loaded->disableQuest, m_quests->FindQuest("q_b"));
    EXPECT_TRUE(loaded->wasteHint);
    EXPECT_FLOAT_EQ(loaded->weight, 0.25f);

    // Defaults; a "disable" naming no quest leaves the transition always on.
    const QuestEngine::Transition* back = At("yard")->FindTransitionTo("hall");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->condition, nullptr);
    EXPECT_EQ(back->disableQuest, nullptr);
    EXPECT_FALSE(back->wasteHint);
    // Without attributes a transition has no condition, no disable quest, no waste_hint and a
    // weight of 0.5.
    EXPECT_FLOAT_EQ(back->weight, 0.5f);
    EXPECT_FALSE(back->IsLocked());
    EXPECT_EQ(At("yard")->FindTransitionTo("cellar"), nullptr);
}

TEST_F(NavigationGraphTest, DataErrorsStopLoadingWithTheirReport) {
    const struct {
        const char* what;
        NavigationFileContent content;
        std::wstring report;
    } cases[] = {
        {"location twice",
         {std::nullopt, {{"hall", std::nullopt, {}}, {"yard", std::nullopt, {}}, {"hall", std::nullopt, {}}}},
         L"Hints navigation: Location 'hall' already exist!"},
        {"two transitions of one name",
         {std::nullopt, {{"hall", std::nullopt, {Way("yard", "door"), Way("yard", "window")}}, {"yard", {}, {}}}},
         L"Transition to 'yard' is already exist!"},
        {"unknown destination",
         {std::nullopt, {{"hall", std::nullopt, {Way("attic", "ladder")}}}},
         L"Hints: Cannot find 'attic' location!"},
        {"unknown quest in a condition",
         {std::nullopt,
          {{"hall", std::nullopt, {Way("yard", "door", {{"condition", "q_a ^ (!q_x | q_b)"}})}}, {"yard", {}, {}}}},
         L"QuestEngine::Transition constructor.\n No such quest 'q_x' in quest graph"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadFailure(c.content), c.report);
    }
}

TEST_F(NavigationGraphTest, MissingOrMalformedFilesAreFileErrors) {
    m_quests = Graph(Quests());
    auto load = [&] { NavigationGraph graph(*m_quests, kNavigationFile); };
    // No file exists yet, then the file is cut inside an element; each case must throw a
    // FileError.
    EXPECT_NE(TestSupport::ThrownText<Halvorn::FileError>(load), L"<no error>");
    Loose(kNavigationFile, "<navigation><hall>");
    EXPECT_NE(TestSupport::ThrownText<Halvorn::FileError>(load), L"<no error>");
}

TEST_F(NavigationGraphTest, AConditionLocksUntilItsQuestsAreSolvedAsItSays) {
    Navigation({std::nullopt,
                {{"hall", std::nullopt, {Way("yard", "door", {{"condition", " q_a ^ ! q_b "}})}}, {"yard", {}, {}}}});
    const QuestEngine::Transition& door = *At("hall")->FindTransitionTo("yard");
    EXPECT_EQ(door.conditionQuests,
              (std::vector<QuestEngine::QuestItem*>{m_quests->FindQuest("q_a"), m_quests->FindQuest("q_b")}));
    const struct {
        bool a, b, locked;
    } states[] = {
        {false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}, {true, false, false}};
    for (const auto& state : states) {
        SCOPED_TRACE(testing::Message() << "q_a " << state.a << ", q_b " << state.b);
        Solve("q_a", state.a);
        Solve("q_b", state.b);
        EXPECT_EQ(door.IsLocked(), state.locked);
        const std::vector<std::string> reachable =
            state.locked ? std::vector<std::string>{"hall"} : std::vector<std::string>{"hall", "yard"};
        EXPECT_EQ(Available("hall"), reachable);
    }
}

TEST_F(NavigationGraphTest, PathsThroughADiamond) {
    Navigation(Diamond());
    // Paths follow A's transition order, B before C; a path from A to A is just "A", and nothing
    // leads back from D.
    EXPECT_EQ(AllPaths("A", "D"), (std::vector<std::wstring>{L"A -> B -> D", L"A -> C -> D"}));
    EXPECT_EQ(FirstPath("A", "D"), L"A -> B -> D");
    EXPECT_EQ(AllPaths("A", "A"), std::vector<std::wstring>{L"A"});
    EXPECT_EQ(AllPaths("D", "A"), std::vector<std::wstring>{});
    EXPECT_EQ(FirstPath("D", "A", false), L"D");

    NavigationPath path;
    m_navigation->FindPath(At("A"), At("D"), path);
    EXPECT_EQ(path.GetFirstTransition(), At("A")->FindTransitionTo("B"));
    EXPECT_EQ(path.FindLockedTransition(), nullptr);

    // A solved "disable" quest takes the way out of every path, but not out of the plain walks.
    Solve("q_d");
    EXPECT_EQ(AllPaths("A", "D"), std::vector<std::wstring>{L"A -> C -> D"});
    EXPECT_EQ(FirstPath("A", "D"), L"A -> B -> D");
    // Available still lists B, so a solved disable quest does not lock the way to it.
    EXPECT_EQ(Available("A"), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(NavigationGraphTest, AllPathsComeInTheOrderTheirPathsWereMade) {
    // A branches to B, C and E, which branch again; F is a dead end. The first path goes on with B
    // at every branch and so ends last in the walk, yet stays first in the list; the copies follow
    // in the order they were made, C's before E's, and F's is dropped.
    Navigation({std::nullopt,
                {{"A", std::nullopt, {Way("B", "ab"), Way("C", "ac"), Way("E", "ae")}},
                 {"B", std::nullopt, {Way("C", "bc"), Way("D", "bd")}},
                 {"C", std::nullopt, {Way("A", "ca"), Way("D", "cd", {{"condition", "q_a"}})}},
                 {"D", std::nullopt, {}},
                 {"E", std::nullopt, {Way("D", "ed"), Way("F", "ef")}},
                 {"F", std::nullopt, {}}}});
    const std::vector<std::wstring> expected{L"A -> B -> C -> D", L"A -> C -> D", L"A -> E -> D", L"A -> B -> D"};
    EXPECT_EQ(AllPaths("A", "D"), expected);

    NavigationPaths paths;
    m_navigation->FindAllPaths(At("A"), At("D"), paths);
    ASSERT_EQ(paths.size(), 4u);
    // Locked transitions stay in the paths; the path reports the first of them.
    EXPECT_EQ(paths[0]->FindLockedTransition(), At("C")->FindTransitionTo("D"));
    EXPECT_EQ(paths[3]->FindLockedTransition(), nullptr);
    Solve("q_a");
    // The same path object now reports no locked step, so FindLockedTransition checks the quests
    // when called, not when the path was made.
    EXPECT_EQ(paths[0]->FindLockedTransition(), nullptr);

    // The depth-first walk takes unlocked ways only.
    Solve("q_a", false);
    // With C to D locked, the walk from A goes to B, then C, where C to A leads back to a visited
    // location and C to D is locked, so it backs up and leaves B to D.
    EXPECT_EQ(FirstPath("A", "D"), L"A -> B -> D");
    // From C the first way is C to A, then A to B; B to C is already visited, so B to D finishes
    // the path.
    EXPECT_EQ(FirstPath("C", "D"), L"C -> A -> B -> D");
}

TEST_F(NavigationGraphTest, AvailableLocationsAreBreadthFirstOverUnlockedWays) {
    Navigation({std::nullopt,
                {{"hall", "house", {Way("yard", "door"), Way("cellar", "trapdoor", {{"condition", "q_a"}})}},
                 {"yard", "garden", {Way("shed", "shed_door"), Way("hall", "back"), Way("well", "rope")}},
                 {"shed", std::nullopt, {Way("cellar", "tunnel")}},
                 {"well", "garden", {}},
                 {"cellar", "house", {Way("yard", "stairs")}}}});
    // Hall is first, then yard (cellar is locked); yard adds shed and well, hall being seen; shed
    // adds cellar last.
    EXPECT_EQ(Available("hall"), (std::vector<std::string>{"hall", "yard", "shed", "well", "cellar"}));
    Solve("q_a");
    // With q_a solved, cellar is reached straight from hall, so it moves ahead of yard's shed and
    // well.
    EXPECT_EQ(Available("hall"), (std::vector<std::string>{"hall", "yard", "cellar", "shed", "well"}));
    EXPECT_EQ(Available("well"), std::vector<std::string>{"well"});

    std::vector<LocationNode*> shown{At("shed")};
    // The vector is replaced, not appended to: shed disappears. The result is not in file order,
    // where hall comes before cellar.
    m_navigation->FindLocationsByMapLocation("house", shown);
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"cellar", "hall"}));
    m_navigation->FindLocationsByMapLocation("garden", shown);
    EXPECT_EQ(Names(shown), (std::vector<std::string>{"well", "yard"}));
    // An unknown map location leaves the vector empty.
    m_navigation->FindLocationsByMapLocation("moon", shown);
    EXPECT_TRUE(shown.empty());
}

TEST_F(NavigationGraphTest, AFileWithoutElementsHasNoLocations) {
    m_quests = Graph(Quests());
    // A file with only the XML declaration loads without error, with no locations and an empty
    // start location.
    Loose(kNavigationFile, "<?xml version=\"1.0\"?>\n");
    NavigationGraph graph(*m_quests, kNavigationFile);
    EXPECT_TRUE(graph.GetLocations().empty());
    EXPECT_EQ(graph.GetStartLocation(), "");
}

}  // namespace
