/*
 * Tests the hint search by writing a quest file and a navigation file through the fixture,
 * building a HintSystem over them, and checking what FindHint writes into a HintTarget and which
 * messages it logs. A table drives FindHint through priorities, quests kept out of the search,
 * weighted navigation, locked transitions, close-ups and a final quest that is no quest, each case
 * on a fresh HintSystem. Other tests show condition quests following the variables, events solving
 * quests in the main and alternative graphs alike, and a navigation error leaving the constructor
 * as a FatalError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "questengine/hints/HintSystem.h"
#include "tests/questengine/QuestFixture.h"

namespace {

using namespace QuestEngineTest;
using QuestEngine::HintSystem;
using QuestEngine::HintTarget;
using TestSupport::After;
using TestSupport::ApplyRow;
using TestSupport::ClickRow;
using TestSupport::CollectRow;
using TestSupport::ConditionRow;
using TestSupport::DialogRow;
using TestSupport::MiniGameRow;
using TestSupport::NavigationFileContent;
using TestSupport::QuestEntry;
using TestSupport::Way;
using TestSupport::With;

// Quest attribute that keeps a quest out of the "Found quest" candidates. Such a quest can still
// be named as a requirement, as the cases with 'find' at 'yard' show.
const std::pair<std::string, std::string> kInactive{"inactive_for_current_scene_search", "1"};

class HintSystemTest : public QuestFixture {
protected:
    // Writes the main quest file, with `finalQuest` as its final quest, and the navigation before
    // building the HintSystem, because the constructor reads them. The alternative file is
    // whatever the test wrote beforehand.
    std::unique_ptr<HintSystem> Hints(const std::vector<QuestEntry>& quests, const NavigationFileContent& navigation,
                                      const std::string& finalQuest = "end") {
        WriteQuests(kQuestFile, {finalQuest, std::nullopt, quests});
        WriteNavigation(navigation);
        auto hints = std::make_unique<HintSystem>(
            QuestEngine::HintSystemFiles{&m_variables, kNavigationFile, kQuestFile, kAlternativeFile});
        // Drops the messages of loading, so each case's expected log starts with the search
        // itself.
        Halvorn::MessageManager::Instance()->ClearMessages();
        return hints;
    }

    // Every message since the last clear: ordinary ones as they stand, the others after their kind.
    static std::vector<std::wstring> Log() {
        std::vector<std::wstring> lines;
        for (const Halvorn::LogMessage* message : Halvorn::MessageManager::Instance()->GetMessages())
            lines.push_back(message->kind == Halvorn::MessageManager::KindMessage   ? message->text
                            : message->kind == Halvorn::MessageManager::KindWarning ? L"warning:" + message->text
                            : message->kind == Halvorn::MessageManager::KindError   ? L"error:" + message->text
                                                                                    : L"other:" + message->text);
        // Clearing here makes every Log call return only what came since the previous one.
        Halvorn::MessageManager::Instance()->ClearMessages();
        return lines;
    }

    // Solved flags of the quests both graphs hold, which events keep equal.
    static void ExpectInStep(const HintSystem& hints) {
        for (const auto& [name, quest] : hints.GetQuestGraph().GetQuests()) {
            SCOPED_TRACE(name);
            // An ASSERT in this void helper returns from it, so a quest missing from the
            // alternative graph ends the check there. Every quest of the main graph has to exist
            // in the alternative one.
            ASSERT_NE(hints.GetAlternativeQuestGraph().FindQuest(name), nullptr);
            EXPECT_EQ(hints.GetAlternativeQuestGraph().FindQuest(name)->solved, quest->solved);
        }
    }
};

TEST_F(HintSystemTest, FindsTheHintOfEachStage) {
    // One location with no transitions, for cases settled on the current scene.
    const NavigationFileContent hallOnly{std::nullopt, {{"hall", std::nullopt, {}}}};
    const NavigationFileContent hallToYard{std::nullopt,
                                           {{"hall", std::nullopt, {Way("yard", "door")}}, {"yard", {}, {}}}};
    // A final quest in the hall that waits on 'find', the quest the path cases steer toward.
    const QuestEntry endAfterFind = After(DialogRow("hall", "end", "bye"), {"find"});
    // Start of the message logged for a path to 'find'; each case appends the locations walked,
    // joined by " -> ".
    const std::wstring findPath = L"In order to solve 'end' required 'find' at 'yard'. Path: ";
    // Each case marks `solved` in the main graph, searches from `scene`, and compares the target's
    // layers, its waste flag and the log. Unset priorities log as 0.500000, so 0.7 beats 0.5, and
    // two equal 0.5s go to the quest that comes first in the file. In the weighted case the cellar
    // costs 0.5 from the hall, while the garden costs 0.1 + 0.1 = 0.2 through the yard. The
    // garden's quest therefore wins, and the hint is 'door', the first step. Its missing
    // waste_hint gives false, although the garden's gate carries one.
    const struct {
        const char* what;
        std::vector<QuestEntry> quests;
        NavigationFileContent navigation;
        std::string finalQuest;
        std::vector<std::string> solved;
        std::string scene;
        std::string layers;
        bool wastesHint;
        std::vector<std::wstring> log;
    } cases[] = {
        {"the level is complete", {ClickRow("hall", "end", "bell")}, hallOnly, "end", {"end"}, "hall", "", true, {}},
        {"the greater priority wins",
         {With(ClickRow("hall", "pull", "lever"), {{"priority", "0.5"}}),
          With(ClickRow("hall", "ring", "bell"), {{"priority", "0.7"}}),
          After(DialogRow("hall", "end", "bye"), {"pull", "ring"})},
         hallOnly,
         "end",
         {},
         "hall",
         "bell",
         true,
         {L"Found quest 'pull' with priority 0.500000 on scene 'hall'.",
          L"Found quest 'ring' with priority 0.700000 on scene 'hall'."}},
        {"of equal priorities the first in the file",
         {ClickRow("hall", "pull", "lever"), ClickRow("hall", "ring", "bell"),
          After(DialogRow("hall", "end", "bye"), {"pull", "ring"})},
         hallOnly,
         "end",
         {},
         "hall",
         "lever",
         true,
         {L"Found quest 'pull' with priority 0.500000 on scene 'hall'.",
          L"Found quest 'ring' with priority 0.500000 on scene 'hall'."}},
        {"a quest inactive for the search is passed over, solved ones too",
         {With(ClickRow("hall", "hidden", "panel"), {kInactive, {"priority", "0.9"}}), ClickRow("hall", "done", "tap"),
          CollectRow("hall", "get_key", "key"), After(DialogRow("hall", "end", "bye"), {"hidden", "get_key"})},
         hallOnly,
         "end",
         {"done"},
         "hall",
         "key",
         true,
         {L"Found quest 'get_key' with priority 0.500000 on scene 'hall'."}},
        {"the nearest location by weight, through the first transition",
         {ClickRow("cellar", "c", "crate"), ClickRow("garden", "g", "rake"),
          With(ClickRow("yard", "y", "bucket"), {kInactive}), After(DialogRow("hall", "end", "bye"), {"c", "g", "y"})},
         {std::nullopt,
          {{"hall",
            std::nullopt,
            {Way("cellar", "trapdoor", {{"weight", "0.5"}}), Way("yard", "door", {{"weight", "0.1"}})}},
           {"yard", std::nullopt, {Way("garden", "gate", {{"weight", "0.1"}, {"waste_hint", "1"}})}},
           {"cellar", {}, {}},
           {"garden", {}, {}}}},
         "end",
         {},
         "hall",
         "door",
         false,
         {L"Found quest 'c' with priority 0.500000 on scene 'cellar'.",
          L"Found quest 'g' with priority 0.500000 on scene 'garden'."}},
        {"a location behind a lock that no quest opens is not reached",
         {ClickRow("hall", "gone", "switch"), CollectRow("yard", "find", "ring"), endAfterFind},
         {std::nullopt, {{"hall", std::nullopt, {Way("yard", "door", {{"condition", "!gone"}})}}, {"yard", {}, {}}}},
         "end",
         {"gone"},
         "hall",
         "",
         true,
         {findPath + L"hall -> yard", L"warning:\nHint system: Quest 'end' is unreachable from current location!!"}},
        {"after a lock that no quest opens the next path is tried",
         {ClickRow("hall", "gone", "switch"), With(CollectRow("yard", "find", "ring"), {kInactive}), endAfterFind},
         {std::nullopt,
          {{"hall",
            std::nullopt,
            {Way("yard", "door", {{"condition", "!gone"}}), Way("cellar", "stairs", {{"waste_hint", "1"}})}},
           {"cellar", std::nullopt, {Way("yard", "ladder")}},
           {"yard", {}, {}}}},
         "end",
         {"gone"},
         "hall",
         "stairs",
         true,
         {findPath + L"hall -> yard", findPath + L"hall -> cellar -> yard"}},
        {"an unlocked path gives its first transition and its waste flag",
         {With(CollectRow("yard", "find", "ring"), {kInactive}), endAfterFind},
         hallToYard,
         "end",
         {},
         "hall",
         "door",
         false,
         {findPath + L"hall -> yard"}},
        {"a locked path leads to the quest that locks it",
         {With(ClickRow("cellar", "lever", "lever"), {kInactive}), CollectRow("yard", "find", "ring"), endAfterFind},
         {std::nullopt,
          {{"hall",
            std::nullopt,
            {Way("yard", "door", {{"condition", "lever"}}), Way("cellar", "stairs", {{"waste_hint", "1"}})}},
           {"yard", {}, {}},
           {"cellar", {}, {}}}},
         "end",
         {},
         "hall",
         "stairs",
         true,
         {findPath + L"hall -> yard", L"... but transition to 'yard' is locked by 'lever'",
          L"In order to solve 'lever' required 'lever' at 'cellar'. Path: hall -> cellar"}},
        {"the required quest is here: a path of one location",
         {With(ClickRow("hall", "a", "lever"), {kInactive}), After(DialogRow("hall", "end", "bye"), {"a"})},
         hallToYard,
         "end",
         {},
         "hall",
         "",
         true,
         {L"In order to solve 'end' required 'a' at 'hall'. Path: hall"}},
        {"a close-up is no location",
         {ClickRow("hall", "pull", "lever"), After(DialogRow("hall", "end", "bye"), {"pull"})},
         hallOnly,
         "end",
         {},
         "hall_closeup",
         "",
         true,
         {L"error:\nHint system: Scene 'hall_closeup' is not a location of the navigation!"}},
        {"a required quest in a close-up gives no hint",
         {ClickRow("hall_closeup", "pull", "lever"), After(DialogRow("hall", "end", "bye"), {"pull"})},
         hallOnly,
         "end",
         {},
         "hall",
         "",
         true,
         {L"error:\nHints: Cannot find dst location ' hall_closeup' in navigation.xml!"}},
        {"a final quest that is no quest",
         {ClickRow("hall", "pull", "lever")},
         hallToYard,
         "ghost",
         {"pull"},
         "hall",
         "",
         true,
         {L"error:\nHint system: Final quest 'ghost' is not a quest of the level!"}},
    };
    // Cases without a hint expect empty layers and true. A door with condition '!gone' stays
    // locked once 'gone' is solved, and no quest opens it. That leaves the hint empty with the
    // unreachable warning, unless a second path, such as the cellar stairs, reaches the same
    // location.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hints = Hints(c.quests, c.navigation, c.finalQuest);
        // Flags are set straight in the main graph after loading. Each name in `solved` has to be
        // a quest of the case, or FindQuest gives null.
        for (const std::string& quest : c.solved) hints->GetQuestGraph().FindQuest(quest)->solved = true;
        // Starts from values no case expects, "old" and false, so every expectation proves that
        // FindHint wrote layers and wastesHint itself, for example "" and true when no hint is
        // found.
        HintTarget target{"old", false, "old_item", "old_type", "old_zone"};
        hints->FindHint(c.scene, target);
        EXPECT_EQ(target.layers, c.layers);
        EXPECT_EQ(target.wastesHint, c.wastesHint);
        // Log clears the messages, so the next case begins with none.
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(HintSystemTest, ConditionQuestsFollowTheVariablesBeforeTheSearch) {
    // The condition quest 'lit' tests _lamp='1' and shows layer 'lamp'; 'read' waits on it, and
    // 'end' waits on 'read'.
    auto hints =
        Hints({ConditionRow("hall", "lit", "_lamp='1'", "lamp"), After(ClickRow("hall", "read", "book"), {"lit"}),
               After(DialogRow("hall", "end", "bye"), {"read"})},
              {std::nullopt, {{"hall", std::nullopt, {}}}});
    HintTarget target;
    // With _lamp unset, 'lit' is unsolved, so the hint goes to its layer.
    hints->FindHint("hall", target);
    EXPECT_EQ(target.layers, "lamp");
    m_variables.SetVariable("_lamp", "1");
    // The new value solves 'lit' before this search, which leaves 'book' as the hint.
    hints->FindHint("hall", target);
    EXPECT_EQ(target.layers, "book");
    m_variables.SetVariable("_lamp", "0");
    // Setting the variable back unsolves 'lit' again, so condition quests follow the variables in
    // both directions at each FindHint.
    hints->FindHint("hall", target);
    EXPECT_EQ(target.layers, "lamp");
}

TEST_F(HintSystemTest, EventsSolveQuestsInBothGraphs) {
    // Written before Hints, because the constructor reads the alternative file too. It adds
    // 'get_rope' in the cellar, which the main quests lack.
    WriteQuests(kAlternativeFile, {std::nullopt, std::string("1"), {CollectRow("cellar", "get_rope", "rope")}});
    auto hints = Hints({CollectRow("hall", "get_key", "key"), ApplyRow("hall", "open_door", "key", "door/lock"),
                        ClickRow("yard", "ring", "bell"), MiniGameRow("yard", "solve_lock", "lock"),
                        After(DialogRow("yard", "end", "bye"), {"get_key", "open_door", "ring", "solve_lock"})},
                       {std::nullopt,
                        {{"hall", std::nullopt, {Way("yard", "door", {{"condition", "open_door"}})}},
                         {"yard", std::nullopt, {Way("hall", "back")}}}});
    const QuestEngine::QuestGraph& main = hints->GetQuestGraph();
    const QuestEngine::QuestGraph& alternative = hints->GetAlternativeQuestGraph();
    ASSERT_EQ(main.FindQuest("get_rope"), nullptr);
    ASSERT_NE(alternative.FindQuest("get_rope"), nullptr);

    // Each unmatched event is logged once per graph that lacks its quest. 'rope' is missing only
    // in the main graph, so it gives one error, while 'coin', 'gate' and 'maze' are missing in
    // both and give two each. The click on 'bell' in the hall logs nothing.
    hints->OnInventoryItemCollected("key");
    hints->OnInventoryItemCollected("rope");
    hints->OnInventoryItemCollected("coin");
    hints->OnInventoryItemApplied("key", "door/lock");
    hints->OnInventoryItemApplied("key", "gate");
    hints->OnLayerClicked("bell", "hall");
    hints->OnLayerClicked("bell", "yard");
    hints->OnMiniGameCompleted("maze");
    hints->OnMiniGameCompleted("lock");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{
                         L"error:\nRevide: Can't find quest for collect item 'rope'!!",
                         L"error:\nRevide: Can't find quest for collect item 'coin'!!",
                         L"error:\nRevide: Can't find quest for collect item 'coin'!!",
                         L"error:\nRevide: Cant find quest for applying item 'key' on drop_zone 'gate'!!",
                         L"error:\nRevide: Cant find quest for applying item 'key' on drop_zone 'gate'!!",
                         L"error:\nRevide: Cant find quest for complete mini game with name 'maze'!!",
                         L"error:\nRevide: Cant find quest for complete mini game with name 'maze'!!",
                     }));
    ExpectInStep(*hints);
    for (const char* name : {"get_key", "open_door", "ring", "solve_lock"}) EXPECT_TRUE(main.FindQuest(name)->solved);
    EXPECT_FALSE(main.FindQuest("end")->solved);
    EXPECT_TRUE(alternative.FindQuest("get_rope")->solved);
    // Each event brings the progress of its graphs up to date.
    EXPECT_EQ(main.GetProgress(), 80);
    // The main graph holds 5 quests with 4 solved, giving 80. The alternative holds those 5 plus
    // 'get_rope', with 5 of 6 solved, giving 83.
    EXPECT_EQ(alternative.GetProgress(), 83);

    // The navigation graphs read their own quest graph's flags.
    EXPECT_FALSE(hints->GetNavigationGraph().FindLocation("hall")->FindTransitionTo("yard")->IsLocked());
    // The alternative navigation's hall-to-yard transition opens as well, because 'open_door' is
    // solved in the alternative quest graph too.
    EXPECT_FALSE(hints->GetAlternativeNavigationGraph().FindLocation("hall")->FindTransitionTo("yard")->IsLocked());
}

TEST_F(HintSystemTest, LoadingErrorsLeaveTheConstructor) {
    // The files are written directly here, because the HintSystem is built inside the lambda,
    // where the throw from its constructor is caught.
    WriteQuests(kQuestFile, {"end", std::nullopt, {ClickRow("hall", "end", "bell")}});
    // The hall's only transition leads to 'attic', which is not a location of the navigation, so
    // loading fails.
    WriteNavigation({std::nullopt, {{"hall", std::nullopt, {Way("attic", "ladder")}}}});
    EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] {
                  HintSystem hints({&m_variables, kNavigationFile, kQuestFile, kAlternativeFile});
              }),
              L"Hints: Cannot find 'attic' location!");
}

}  // namespace
