/*
 * Loads QuestGraph objects from quest XML files written by QuestFixture, then checks both the
 * failures and the resulting graph. Data errors stop loading with an exact report, and missing or
 * malformed files raise FileError. An unknown quest type is logged and skipped while loading goes
 * on. The rest covers lookups by the action that solves a quest, dependency links, the final
 * quest, and the alternative file, whose quests join only when its active attribute is exactly
 * "1".
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log/MessageManager.h"
#include "questengine/quests/QuestKinds.h"
#include "tests/questengine/QuestFixture.h"

namespace {

using namespace QuestEngineTest;
using QuestEngine::QuestGraph;
using QuestEngine::QuestItem;
using TestSupport::After;
using TestSupport::ApplyRow;
using TestSupport::ClickRow;
using TestSupport::CollectRow;
using TestSupport::ConditionRow;
using TestSupport::DialogRow;
using TestSupport::MiniGameRow;
using TestSupport::QuestEntry;
using TestSupport::QuestFileContent;
using TestSupport::QuestRow;

class QuestGraphLoad : public QuestFixture {};

TEST_F(QuestGraphLoad, DataErrorsStopLoadingWithTheirReport) {
    const std::wstring file = TestSupport::W(kQuestFile);
    // Each case names the fault, the final_quest value (std::nullopt leaves the attribute out),
    // the quest rows and the report LoadFailure must return, compared character for character.
    const struct {
        const char* what;
        std::optional<std::string> finalQuest;
        std::vector<QuestEntry> quests;
        std::wstring report;
    } cases[] = {
        {"quest in two scenes",
         "end",
         {CollectRow("hall", "key", "key"), DialogRow("yard", "key", "talk")},
         L"Hint system: Quest 'key' already exist!"},
        {"item collected twice",
         "end",
         {CollectRow("hall", "key_a", "key"), CollectRow("yard", "key_b", "key")},
         L"Hint system: Get inventory item quest with item 'key' is already exist!"},
        {"no final quest",
         std::nullopt,
         {CollectRow("hall", "key", "key")},
         L"final_quest attribute not found in " + file},
        {"no type",
         "end",
         {CollectRow("hall", "key", "key"), QuestRow("hall", "door", std::nullopt, {{"dialog", "d"}})},
         L"type attribute not found in " + file},
        {"unknown parent",
         "end",
         {After(CollectRow("hall", "key", "key"), {"ghost"})},
         L"Hint system: Can't find 'ghost' quest to set dependency for 'key'!"},
        {"parent named twice",
         "end",
         {CollectRow("hall", "key", "key"), After(DialogRow("hall", "door", "talk"), {"key", "key"})},
         L"Hint system: Parent quest 'key' for 'dooris already exist!"},
        {"condition without a layer",
         "end",
         {QuestRow("hall", "lit", "condition", {{"condition", "_lamp='1'"}})},
         L"Revide: Quest 'lit' has no layer to highlight!"},
        {"apply without item",
         "end",
         {QuestRow("hall", "use", "apply_item", {{"drop_zone", "door/lock"}})},
         L"Revide: Quest 'use' has empty item name !"},
        {"apply with an empty item",
         "end",
         {QuestRow("hall", "use", "apply_item", {{"inventory_item", ""}, {"drop_zone", "door/lock"}})},
         L"Revide: Quest 'use' has empty item name !"},
        {"collect without item",
         "end",
         {QuestRow("hall", "get", "inventory_item", {{"highlight_layer", "shelf"}})},
         L"Revide: Quest 'get' has no 'inventory_item' attribute!"},
        {"collect with an empty item",
         "end",
         {QuestRow("hall", "get", "inventory_item", {{"inventory_item", ""}})},
         L"Revide: Quest 'get' has no 'inventory_item' attribute!"},
        {"apply without zone",
         "end",
         {QuestRow("hall", "use", "apply_item", {{"inventory_item", "key"}})},
         L"Revide: Quest 'use' has no 'drop_zone' attribute!"},
        {"dialog without dialog",
         "end",
         {QuestRow("hall", "talk", "dialog")},
         L"Revide: Quest 'talk' has no 'dialog' attribute!"},
        {"condition without condition",
         "end",
         {QuestRow("hall", "lit", "condition", {{"highlight_layer", "lamp"}})},
         L"Revide: Quest 'lit' has no 'condition' attribute!"},
        {"click without layer",
         "end",
         {QuestRow("hall", "press", "click", {{"highlight_layer", "button"}})},
         L"Revide: Quest 'press' has no 'click_layer' attribute!"},
        {"mini game without name",
         "end",
         {QuestRow("hall", "play", "complete_mini_game")},
         L"Revide: Quest 'play' has no 'mini_game_name' attribute!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same main file, written with no active attribute, so no case
        // depends on another.
        WriteQuests(kQuestFile, {c.finalQuest, std::nullopt, c.quests});
        EXPECT_EQ(LoadFailure(), c.report);
    }
}

TEST_F(QuestGraphLoad, AFileWithoutElementsHasNoFinalQuest) {
    // A declaration and a comment parse, but with no root element there is no final_quest to find,
    // so this is the data error of a missing attribute rather than a file error.
    Loose(kQuestFile, "<?xml version=\"1.0\"?>\n<!-- nothing yet -->\n");
    EXPECT_EQ(LoadFailure(), L"final_quest attribute not found in " + TestSupport::W(kQuestFile));
}

TEST_F(QuestGraphLoad, MissingOrMalformedFilesAreFileErrors) {
    // ThrownText yields "<no error>" when nothing is thrown, so both checks need the constructor
    // to throw a FileError: first for a file that does not exist, then for one with unclosed tags.
    EXPECT_NE(TestSupport::ThrownText<Halvorn::FileError>([&] { QuestGraph graph(m_variables, kQuestFile, ""); }),
              L"<no error>");
    Loose(kQuestFile, "<quests final_quest='end'><hall>");
    EXPECT_NE(TestSupport::ThrownText<Halvorn::FileError>([&] { QuestGraph graph(m_variables, kQuestFile, ""); }),
              L"<no error>");
}

TEST_F(QuestGraphLoad, AnUnknownTypeIsLoggedAndLoadingGoesOn) {
    // "key" names "door" as its parent before "door" appears in the file, so the link shows that
    // parents are resolved after all rows are read.
    auto graph = Graph({QuestRow("hall", "fly", "teleport"), After(CollectRow("hall", "key", "key"), {"door"}),
                        DialogRow("hall", "door", "talk")});
    // The skipped quest leaves no entry: FindQuest returns null and hall lists two quests, not
    // three.
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"\nHints: Unknown quest type 'teleport'!!"});
    EXPECT_EQ(graph->FindQuest("fly"), nullptr);
    ASSERT_NE(graph->FindQuest("key"), nullptr);
    EXPECT_EQ(graph->FindQuest("key")->parents, std::vector<QuestItem*>{graph->FindQuest("door")});
    EXPECT_EQ(graph->GetSceneQuests("hall")->size(), 2u);
}

TEST_F(QuestGraphLoad, QuestsAreFoundByWhatSolvesThem) {
    auto graph = Graph({
        CollectRow("hall", "get_key", "key"),
        ApplyRow("hall", "open_door", "key", "door/lock"),
        ApplyRow("yard", "open_again", "key", "door/lock"),
        ApplyRow("yard", "open_gate", "key", "gate"),
        DialogRow("yard", "talk_smith", "smith"),
        ConditionRow("yard", "lamp_lit", "_lamp='1'", "lamp"),
        ClickRow("hall", "press_hall", "button"),
        ClickRow("yard", "press_yard", "button"),
        MiniGameRow("cellar", "solve_lock", "lock_puzzle"),
    });
    // Each finder matches its own attribute: the collected item, item plus drop zone, the dialog,
    // the click layer within a scene, or the mini game name; no match gives nullptr.
    EXPECT_EQ(graph->FindCollectQuest("key"), graph->FindQuest("get_key"));
    EXPECT_EQ(graph->FindCollectQuest("rope"), nullptr);
    // Two quests may apply one item on one zone: the first in the file answers.
    EXPECT_EQ(graph->FindApplyQuest("key", "door/lock"), graph->FindQuest("open_door"));
    EXPECT_EQ(graph->FindApplyQuest("key", "gate"), graph->FindQuest("open_gate"));
    EXPECT_EQ(graph->FindApplyQuest("rope", "gate"), nullptr);
    EXPECT_EQ(graph->FindDialogQuest("smith"), graph->FindQuest("talk_smith"));
    // The same click layer in two scenes gives two quests, told apart by the scene argument.
    EXPECT_EQ(graph->FindClickQuest("button", "yard"), graph->FindQuest("press_yard"));
    EXPECT_EQ(graph->FindClickQuest("button", "hall"), graph->FindQuest("press_hall"));
    EXPECT_EQ(graph->FindClickQuest("button", "cellar"), nullptr);
    EXPECT_EQ(graph->FindCompleteMiniGameQuest("lock_puzzle"), graph->FindQuest("solve_lock"));
    EXPECT_EQ(graph->FindCompleteMiniGameQuest(""), nullptr);

    const std::vector<QuestItem*>* yard = graph->GetSceneQuests("yard");
    ASSERT_NE(yard, nullptr);
    // The scene list keeps file order, and a scene with no quests gives nullptr rather than an
    // empty list.
    EXPECT_EQ(*yard, (std::vector<QuestItem*>{graph->FindQuest("open_again"), graph->FindQuest("open_gate"),
                                              graph->FindQuest("talk_smith"), graph->FindQuest("lamp_lit"),
                                              graph->FindQuest("press_yard")}));
    EXPECT_EQ(graph->GetSceneQuests("attic"), nullptr);
    EXPECT_EQ(graph->FindQuest("open_gate")->scene, "yard");
}

TEST_F(QuestGraphLoad, DependenciesResolveWhereverTheParentStands) {
    // Parents may stand in other scenes and later in the file; they are linked in the order the
    // dependency names them, and the names are cleared once linked.
    auto graph = Graph({After(CollectRow("hall", "key", "key"), {"map", "talk"}), DialogRow("yard", "talk", "smith"),
                        CollectRow("cellar", "map", "map"), [] {
                            // A row with an empty dependency yields a quest with no parents.
                            QuestEntry bare = CollectRow("cellar", "rope", "rope");
                            bare.emptyDependency = true;
                            return bare;
                        }()});
    EXPECT_EQ(graph->FindQuest("key")->parents,
              (std::vector<QuestItem*>{graph->FindQuest("map"), graph->FindQuest("talk")}));
    EXPECT_TRUE(graph->FindQuest("key")->dependencyNames.empty());
    EXPECT_TRUE(graph->FindQuest("rope")->parents.empty());
}

TEST_F(QuestGraphLoad, TheFinalQuestMayNameNoQuest) {
    // A final quest name that matches no quest leaves GetFinalQuest null, so the game never counts
    // as completed however many quests are solved.
    auto graph = Graph({CollectRow("hall", "key", "key")}, "escape");
    EXPECT_EQ(graph->GetFinalQuestName(), "escape");
    EXPECT_EQ(graph->GetFinalQuest(), nullptr);
    graph->FindQuest("key")->solved = true;
    EXPECT_FALSE(graph->IsGameCompleted());

    // Without the second argument the final quest is "end", which here names a real quest, so
    // completion follows its solved flag.
    auto named = Graph({CollectRow("hall", "key", "key"), DialogRow("hall", "end", "bye")});
    EXPECT_EQ(named->GetFinalQuest(), named->FindQuest("end"));
    EXPECT_FALSE(named->IsGameCompleted());
    named->FindQuest("end")->solved = true;
    EXPECT_TRUE(named->IsGameCompleted());
}

TEST_F(QuestGraphLoad, AlternativeQuestsCountOnlyWhenActiveIsOne) {
    const std::vector<QuestEntry> extra = {After(DialogRow("yard", "bonus_talk", "bonus"), {"key"}),
                                           ClickRow("yard", "bonus_click", "chest")};
    // Only the exact text "1" merges the file; "0", "yes", the empty string and " 1" with its
    // leading space all leave just the main quest.
    for (const char* active : {"1", "0", "yes", "", " 1"}) {
        SCOPED_TRACE(active);
        // The alternative file carries no final_quest attribute, and none of these runs logs an
        // error for that.
        WriteQuests(kAlternativeFile, {std::nullopt, std::string(active), extra});
        auto graph = Graph({CollectRow("hall", "key", "key")}, "end", kAlternativeFile);
        if (std::string(active) != "1") {
            EXPECT_EQ(graph->GetQuests().size(), 1u);
            EXPECT_EQ(graph->GetSceneQuests("yard"), nullptr);
            continue;
        }
        ASSERT_EQ(graph->GetQuests().size(), 3u);
        for (const char* name : {"bonus_talk", "bonus_click"}) {
            const QuestItem* quest = graph->FindQuest(name);
            ASSERT_NE(quest, nullptr);
            EXPECT_TRUE(quest->alternative);
            // bonus_talk depends on the main quest "key", yet the merged alternative quests end up
            // with no parents.
            EXPECT_TRUE(quest->parents.empty());
        }
        EXPECT_FALSE(graph->FindQuest("key")->alternative);
        // Merged quests are found by the same finders and listed under their scenes like main
        // ones.
        EXPECT_EQ(graph->FindDialogQuest("bonus"), graph->FindQuest("bonus_talk"));
        EXPECT_EQ(graph->GetSceneQuests("yard")->size(), 2u);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(QuestGraphLoad, AlternativeFileFaults) {
    // Missing: logged, and the main quests stand.
    auto graph = Graph({CollectRow("hall", "key", "key")}, "end", kAlternativeFile);
    EXPECT_EQ(graph->GetQuests().size(), 1u);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"\nQuestGraph: Loading alternative quest error: could not file: \"" +
                                                  TestSupport::W(kAlternativeFile) + L"\"!!"});

    const std::wstring file = TestSupport::W(kAlternativeFile);
    const struct {
        const char* what;
        QuestFileContent content;
        std::wstring report;
    } cases[] = {
        {"no active",
         {"end", std::nullopt, {DialogRow("yard", "talk", "t")}},
         L"AutoTest: active attribute not found in " + file},
        {"no type",
         {std::nullopt, "1", {QuestRow("yard", "talk", std::nullopt, {{"dialog", "t"}})}},
         L"type attribute not found in " + file},
        {"a main quest again",
         {std::nullopt, "1", {DialogRow("yard", "key", "t")}},
         L"Hint system: Quest 'key' already exist!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The main file is rewritten each time, so every case meets the same valid main quest
        // "key".
        WriteQuests(kQuestFile, {"end", std::nullopt, {CollectRow("hall", "key", "key")}});
        WriteQuests(kAlternativeFile, c.content);
        EXPECT_EQ(LoadFailure(kAlternativeFile), c.report);
    }
}

}  // namespace
