/*
 * Tests quest attributes read from the level rows built by the fixture's row helpers: the defaults
 * and parsing of shared attributes, the hint data each quest kind writes into a HintTarget, and
 * how condition quests take their solved flag from the fixture's variables on each refresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questengine/quests/HintTarget.h"
#include "questengine/quests/QuestKinds.h"
#include "tests/questengine/QuestFixture.h"

namespace {

using namespace QuestEngineTest;
using QuestEngine::HintTarget;
using QuestEngine::QuestItem;
using TestSupport::ApplyRow;
using TestSupport::ClickRow;
using TestSupport::CollectRow;
using TestSupport::ConditionRow;
using TestSupport::DialogRow;
using TestSupport::MiniGameRow;
using TestSupport::QuestEntry;
using TestSupport::With;

class QuestItems : public QuestFixture {};

TEST_F(QuestItems, SharedAttributesAndTheirDefaults) {
    // "plain" carries no attributes and shows the defaults; the other rows each set some of the
    // shared attributes.
    auto graph = Graph({
        CollectRow("hall", "plain", "key"),
        With(DialogRow("hall", "dressed", "smith"), {{"inactive_for_current_scene_search", "1"},
                                                     {"ignore_for_game_progress", "2"},
                                                     {"priority", "0.25"},
                                                     {"active_zone", "table"},
                                                     {"interactive_type", "talk"},
                                                     {"glints", " a | b "},
                                                     {"after_hidden_scene", "1"}}),
        With(MiniGameRow("hall", "off", "lock"),
             {{"inactive_for_current_scene_search", "0"}, {"priority", "3"}, {"glints", "\tsparkle\n"}}),
        With(CollectRow("hall", "bars", "coin"), {{"glints", " | "}}),
        With(CollectRow("hall", "gap", "ring"), {{"glints", "a||b"}}),
    });
    const QuestItem& plain = *graph->FindQuest("plain");
    EXPECT_FALSE(plain.solved);
    EXPECT_FALSE(plain.inactiveForCurrentSceneSearch);
    EXPECT_FALSE(plain.ignoreForGameProgress);
    EXPECT_FALSE(plain.alternative);
    // The default priority is 0.5, not 0.
    EXPECT_FLOAT_EQ(plain.priority, 0.5f);
    EXPECT_TRUE(plain.glints.empty());
    EXPECT_TRUE(plain.activeZone.empty());

    const QuestItem& dressed = *graph->FindQuest("dressed");
    EXPECT_TRUE(dressed.inactiveForCurrentSceneSearch);
    // A value of "2" reads as true just like "1", while "0" below gives false.
    EXPECT_TRUE(dressed.ignoreForGameProgress);
    EXPECT_FLOAT_EQ(dressed.priority, 0.25f);
    EXPECT_EQ(dressed.activeZone, "table");
    EXPECT_EQ(dressed.interactiveType, "talk");
    // Glints are split on '|' and each piece is trimmed, so " a | b " yields "a" and "b".
    EXPECT_EQ(dressed.glints, (std::vector<std::string>{"a", "b"}));

    const QuestItem& off = *graph->FindQuest("off");
    EXPECT_FALSE(off.inactiveForCurrentSceneSearch);
    EXPECT_FLOAT_EQ(off.priority, 3.0f);
    // Trimming removes tabs and newlines as well as spaces.
    EXPECT_EQ(off.glints, std::vector<std::string>{"sparkle"});
    // Bars alone, or side by side, name no glint.
    EXPECT_TRUE(graph->FindQuest("bars")->glints.empty());
    // Empty pieces are dropped, so "a||b" gives the same two glints as " a | b ".
    EXPECT_EQ(graph->FindQuest("gap")->glints, (std::vector<std::string>{"a", "b"}));
}

TEST_F(QuestItems, HintsShowWhatEachKindNeeds) {
    auto graph = Graph({
        CollectRow("hall", "collect", "key"),
        With(CollectRow("hall", "collect_in_box", "ring"), {{"highlight_layer", "box/lid"}}),
        ApplyRow("hall", "apply", "key", "door/lock"),
        With(ApplyRow("hall", "apply_dressed", "oil", "door/hinge"),
             {{"highlight_layer", "door"}, {"highlight_inventory_item", "rag"}}),
        ClickRow("hall", "click", "lever"),
        With(DialogRow("hall", "dialog", "smith"), {{"highlight_layer", "smith|anvil"},
                                                    {"highlight_inventory_item", "coin"},
                                                    {"interactive_type", "talk"},
                                                    {"active_zone", "forge"}}),
        ConditionRow("hall", "condition", "_lamp='1'", "lamp"),
        MiniGameRow("hall", "mini_game", "lock"),
    });
    const struct {
        const char* quest;
        HintTarget expected;
    } cases[] = {
        {"collect", {"key", false, "", "", ""}},        {"collect_in_box", {"box/lid", false, "", "", ""}},
        {"apply", {"door/lock", false, "key", "", ""}}, {"apply_dressed", {"door", false, "oil", "", ""}},
        {"click", {"lever", false, "", "", ""}},        {"dialog", {"smith|anvil", false, "coin", "talk", "forge"}},
        {"condition", {"lamp", false, "", "", ""}},     {"mini_game", {"", false, "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quest);
        // Whatever the record held is replaced, except the flag, which stays the caller's.
        HintTarget target{"stale", false, "stale", "stale", "stale"};
        graph->FindQuest(c.quest)->GetHighlightInfo(target);
        EXPECT_EQ(target.layers, c.expected.layers);
        EXPECT_FALSE(target.wastesHint);
        EXPECT_EQ(target.inventoryItem, c.expected.inventoryItem);
        EXPECT_EQ(target.interactiveType, c.expected.interactiveType);
        EXPECT_EQ(target.activeZone, c.expected.activeZone);
    }
    // A default HintTarget starts with wastesHint true, so seeding it false above makes any write
    // to it by GetHighlightInfo visible.
    EXPECT_TRUE(HintTarget().wastesHint);
}

TEST_F(QuestItems, ConditionQuestsFollowTheVariables) {
    // "lit" needs _x to equal "1"; "dark" joins two terms with '^', and since _unset is never set,
    // its expected flag follows only the first term, _x not equal to "1".
    auto graph = Graph({ConditionRow("hall", "lit", "_x='1'", "lamp"),
                        ConditionRow("hall", "dark", "_x!='1'^_unset=''", "lamp"), CollectRow("hall", "key", "key")});
    QuestItem& lit = *graph->FindQuest("lit");
    QuestItem& dark = *graph->FindQuest("dark");

    // No variable is set yet, so _x does not equal "1" and only "dark" is solved.
    graph->UpdateConditionVariables();
    EXPECT_FALSE(lit.solved);
    EXPECT_TRUE(dark.solved);

    m_variables.SetVariable("_x", "1");
    graph->UpdateConditionVariables();
    EXPECT_TRUE(lit.solved);
    EXPECT_FALSE(dark.solved);

    // Setting _x back flips both quests again, so each refresh recomputes the flag rather than
    // keeping it once met.
    m_variables.SetVariable("_x", "0");
    graph->UpdateConditionVariables();
    EXPECT_FALSE(lit.solved);
    EXPECT_TRUE(dark.solved);

    // A flag set by hand gives way to the condition at the next refresh; other kinds are left alone.
    lit.solved = true;
    graph->FindQuest("key")->solved = true;
    graph->UpdateConditionVariables();
    EXPECT_FALSE(lit.solved);
    EXPECT_TRUE(graph->FindQuest("key")->solved);
}

}  // namespace
