/*
 * Tests the quest graph's saved state and the queries derived from it, using the fixture's Graph()
 * to build a level where "get_key" leads to "ask_smith", which leads to "get_rope", and "chat" is
 * ignored for progress. Records are either written by SaveState into a temp file or built byte by
 * byte by Record(), then fed back through LoadState from memory. The cases cover the progress
 * percentage against a stored base, the round trip of solved flags, records naming other quests,
 * the all-or-nothing rejection of damaged records, which scenes hold an active quest, and the
 * requirement chain walk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "tests/questengine/QuestFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/MemoryFile.h"

namespace {

using namespace QuestEngineTest;
using QuestEngine::QuestGraph;
using QuestEngine::QuestItem;
using TestSupport::After;
using TestSupport::CollectRow;
using TestSupport::DialogRow;
using TestSupport::QuestEntry;
using TestSupport::With;

class QuestGraphState : public QuestFixture {
protected:
    // The record as the graph writes it.
    std::string Saved(QuestGraph& graph) {
        // The record goes to a file in the fixture's temp directory; the inner block destroys the
        // writer before the file is read back.
        const std::string path = m_dir / "record.bin";
        {
            Halvorn::FileBinary file(TestSupport::W(path), 1, 0);
            graph.SaveState(file);
        }
        return TestSupport::TempDir::Read(path);
    }

    static void Load(QuestGraph& graph, const std::string& bytes) {
        std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(bytes);
        graph.LoadState(*file);
    }

    // Snapshot of every quest's solved flag keyed by name, so two graphs compare with one
    // EXPECT_EQ and std::map keeps name order.
    static std::map<std::string, bool> Flags(const QuestGraph& graph) {
        std::map<std::string, bool> flags;
        for (const auto& [name, quest] : graph.GetQuests()) flags[name] = quest->solved;
        return flags;
    }

    // FindQuest's result is dereferenced unchecked, so each name must belong to the level.
    static void Solve(QuestGraph& graph, const std::vector<std::string>& names) {
        for (const std::string& name : names) graph.FindQuest(name)->solved = true;
    }

    // A record with this base and entries.
    static std::string Record(std::uint32_t base, const std::vector<std::pair<std::string, bool>>& entries) {
        // This is the layout the loader reads: a 32-bit base at offset 0, a 32-bit entry count at
        // offset 4, then for each entry the name as written by PutText followed by one flag byte.
        // The damaged cases below edit these offsets directly and rely on this layout.
        std::string bytes;
        TestSupport::PutU32(bytes, base);
        TestSupport::PutU32(bytes, static_cast<std::uint32_t>(entries.size()));
        for (const auto& [name, solved] : entries) {
            TestSupport::PutText(bytes, name);
            bytes.push_back(solved ? 1 : 0);
        }
        return bytes;
    }

    const std::vector<QuestEntry> m_level = {
        CollectRow("hall", "get_key", "key"),
        After(DialogRow("hall", "ask_smith", "smith"), {"get_key"}),
        After(CollectRow("yard", "get_rope", "rope"), {"ask_smith"}),
        With(DialogRow("yard", "chat", "crow"), {{"ignore_for_game_progress", "1"}}),
    };
};

TEST_F(QuestGraphState, ProgressIsTheSolvedShareOfCountedQuests) {
    // The level counts three quests, since "chat" is ignored. The expected values fit (solved −
    // base) × 100 / (3 − base), truncated: 2 solved at base 0 gives 200 / 3 = 66, and 2 solved at
    // base 1 gives 100 / 2 = 50. Whenever the solved count does not get past the base the result
    // is 0, which also covers a base at or above the count, where the divisor would be zero or
    // wrap.
    const struct {
        const char* what;
        std::uint32_t base;
        std::vector<std::string> solved;
        std::int32_t progress;
    } cases[] = {
        {"none", 0, {}, 0},
        {"two of three", 0, {"get_key", "ask_smith"}, 66},
        {"an ignored quest changes nothing", 0, {"get_key", "ask_smith", "chat"}, 66},
        {"all", 0, {"get_key", "ask_smith", "get_rope"}, 100},
        {"above the base", 1, {"get_key", "ask_smith"}, 50},
        {"below the base", 2, {"get_key"}, 0},
        {"base at the count", 3, {"get_key", "ask_smith", "get_rope"}, 0},
        {"base above the count", 7, {"get_key", "ask_smith", "get_rope"}, 0},
        {"largest base", 0xFFFFFFFFu, {"get_key"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto graph = Graph(m_level);
        // The base only arrives through a loaded record, so a record without entries sets it and
        // leaves every flag alone.
        Load(*graph, Record(c.base, {}));
        Solve(*graph, c.solved);
        // UpdateProgress recomputes the value from the flags just set, before GetProgress reads
        // it.
        graph->UpdateProgress();
        EXPECT_EQ(graph->GetProgress(), c.progress);
    }

    // A level whose only quest is ignored has no counted quest at all and must still report 0
    // rather than divide by a zero count.
    auto nothingCounts = Graph({With(DialogRow("yard", "chat", "crow"), {{"ignore_for_game_progress", "1"}})});
    Solve(*nothingCounts, {"chat"});
    nothingCounts->UpdateProgress();
    EXPECT_EQ(nothingCounts->GetProgress(), 0);
}

TEST_F(QuestGraphState, SavedFlagsLoadIntoAFreshGraph) {
    auto played = Graph(m_level);
    // One of the three counted quests is solved, so saving yields 1 × 100 / 3 = 33; "chat" is
    // saved as solved but not counted.
    Solve(*played, {"get_key", "chat"});
    const std::string record = Saved(*played);
    // Saving computes the progress first.
    EXPECT_EQ(played->GetProgress(), 33);

    auto fresh = Graph(m_level);
    Load(*fresh, record);
    EXPECT_EQ(Flags(*fresh), Flags(*played));
    // Saving the loaded graph reproduces the record byte for byte, so a round trip loses and
    // reorders nothing.
    EXPECT_EQ(Saved(*fresh), record);

    // Flags are written in name order, whatever the file's order.
    EXPECT_EQ(record, Record(0, {{"ask_smith", false}, {"chat", true}, {"get_key", true}, {"get_rope", false}}));
}

TEST_F(QuestGraphState, RecordsOfAnotherVersionOfTheLevelLoad) {
    auto graph = Graph(m_level);
    Solve(*graph, {"get_rope"});
    // "gone" is no quest any more; "get_rope" is not named and keeps its flag.
    Load(*graph, Record(0, {{"gone", true}, {"get_key", true}, {std::string(254, 'n'), true}, {"chat", false}}));
    // Entries are matched by name: unknown names, including one of 254 characters, are skipped
    // without error; listed quests take the stored flag, so "chat" is cleared and "get_key" set;
    // "get_rope" keeps the true it had before the load.
    EXPECT_EQ(Flags(*graph), (std::map<std::string, bool>{
                                 {"ask_smith", false}, {"chat", false}, {"get_key", true}, {"get_rope", true}}));

    // A flag byte other than 0 counts as solved.
    std::string odd = Record(0, {{"ask_smith", false}});
    // The flag is the record's last byte, so this turns the single entry's flag into 7.
    odd.back() = 7;
    Load(*graph, odd);
    EXPECT_TRUE(graph->FindQuest("ask_smith")->solved);
}

TEST_F(QuestGraphState, DamagedRecordsChangeNothing) {
    // whole has base 1 and two solved entries; every case below is a copy of it with one part cut
    // or altered.
    const std::string whole = Record(1, {{"ask_smith", true}, {"get_key", true}});
    std::string zeroLength = whole;
    // Offset 8 is where the first name's length starts, right after the two 32-bit header fields.
    zeroLength[8] = 0;
    std::string longLength = whole;
    longLength[8] = static_cast<char>(0xFF);
    std::string noEnd = Record(1, {{"ask_smith", true}});
    noEnd.erase(noEnd.size() - 2, 1);  // the name's zero
    // Dropping the terminating zero and shortening the length by one keeps the length in step with
    // the bytes, so only the missing zero is wrong.
    noEnd[8] = static_cast<char>(noEnd[8] - 1);
    std::string manyQuests = whole;
    // All four count bytes are set, announcing far more entries than the bytes hold.
    manyQuests[4] = manyQuests[5] = manyQuests[6] = manyQuests[7] = static_cast<char>(0xFF);
    std::string oneMore = whole;
    // A count of 3 against two stored entries, so the loader runs out of bytes on the third.
    oneMore[4] = 3;

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"base cut", whole.substr(0, 3)},
        {"count cut", whole.substr(0, 6)},
        {"name cut", whole.substr(0, 12)},
        {"flag missing", whole.substr(0, whole.size() - 1)},
        {"zero length", zeroLength},
        {"length past the end", longLength},
        {"name without its zero", noEnd},
        {"count beyond the bytes", manyQuests},
        {"one entry more than stored", oneMore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto graph = Graph(m_level);
        Solve(*graph, {"get_rope"});
        const auto before = Flags(*graph);
        // Each case must throw FileError, and the next two checks demand that no part of a
        // rejected record takes effect, not even its valid first entries or whole's base of 1.
        EXPECT_THROW(Load(*graph, c.bytes), Halvorn::FileError);
        EXPECT_EQ(Flags(*graph), before);
        EXPECT_EQ(graph->GetProgressBase(), 0u);
    }
}

TEST_F(QuestGraphState, ScenesWithActiveQuests) {
    auto graph = Graph(m_level);
    // "yard" holds a quest whose parent is open and one ignored by progress, which still counts here.
    EXPECT_TRUE(graph->HasActiveQuestOnScene("hall"));
    EXPECT_TRUE(graph->HasActiveQuestOnScene("yard"));
    EXPECT_FALSE(graph->HasActiveQuestOnScene("attic"));

    Solve(*graph, {"chat"});
    EXPECT_FALSE(graph->HasActiveQuestOnScene("yard"));
    Solve(*graph, {"get_key"});
    // Solving "get_key" unblocks "ask_smith", so the hall stays active.
    EXPECT_TRUE(graph->HasActiveQuestOnScene("hall"));
    Solve(*graph, {"ask_smith"});
    EXPECT_FALSE(graph->HasActiveQuestOnScene("hall"));
    // "get_rope" becomes active once its requirement "ask_smith" is solved.
    EXPECT_TRUE(graph->HasActiveQuestOnScene("yard"));
    Solve(*graph, {"get_rope"});
    EXPECT_FALSE(graph->HasActiveQuestOnScene("yard"));
}

TEST_F(QuestGraphState, RequirementChainsLeadToTheDeepestOpenParent) {
    auto graph = Graph({
        CollectRow("hall", "a", "a"),
        After(CollectRow("hall", "b", "b"), {"a"}),
        After(CollectRow("hall", "c", "c"), {"b"}),
        CollectRow("hall", "x", "x"),
        CollectRow("hall", "y", "y"),
        After(CollectRow("hall", "d", "d"), {"x", "y", "c"}),
        After(CollectRow("yard", "p", "p"), {"q"}),
        After(CollectRow("yard", "q", "q"), {"p"}),
    });
    const auto q = [&](const char* name) { return graph->FindQuest(name); };
    // The chain starts non-empty to show that each call replaces its contents. The expectations
    // fit a walk that, from the named quest, follows the first unsolved requirement in listed
    // order, appends each quest it reaches (nearest first, start excluded) and returns the last
    // one; it returns nullptr with an empty chain when the start has no unsolved requirement or
    // does not exist.
    std::vector<QuestItem*> chain = {q("x")};

    EXPECT_EQ(graph->BuildRequirementChain("c", chain), q("a"));
    EXPECT_EQ(chain, (std::vector<QuestItem*>{q("b"), q("a")}));

    EXPECT_EQ(graph->BuildRequirementChain("d", chain), q("x"));
    EXPECT_EQ(chain, std::vector<QuestItem*>{q("x")});

    Solve(*graph, {"x", "a"});
    EXPECT_EQ(graph->BuildRequirementChain("d", chain), q("y"));
    EXPECT_EQ(chain, std::vector<QuestItem*>{q("y")});
    Solve(*graph, {"y"});
    // With "x" and "y" solved, "c" is the first open requirement of "d"; "c" leads to "b", whose
    // requirement "a" is solved, so "b" is returned.
    EXPECT_EQ(graph->BuildRequirementChain("d", chain), q("b"));
    EXPECT_EQ(chain, (std::vector<QuestItem*>{q("c"), q("b")}));

    EXPECT_EQ(graph->BuildRequirementChain("a", chain), nullptr);
    EXPECT_TRUE(chain.empty());

    // Quests waiting on each other: the walk stops at the quest it has already passed.
    EXPECT_EQ(graph->BuildRequirementChain("p", chain), q("q"));
    EXPECT_EQ(chain, std::vector<QuestItem*>{q("q")});
    // Each quest passed is marked, which is what stops the loop between "p" and "q"; the marks
    // stay set until ClearSearchMarks.
    EXPECT_TRUE(q("p")->searchMark);
    graph->ClearSearchMarks();
    EXPECT_FALSE(q("p")->searchMark);

    EXPECT_EQ(graph->BuildRequirementChain("nowhere", chain), nullptr);
    EXPECT_TRUE(chain.empty());
}

}  // namespace
