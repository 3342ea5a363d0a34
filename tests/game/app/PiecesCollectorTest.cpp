// The puzzle-piece collector: pieces that scripts announce, the achievement variables, and the
// record the profile keeps.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "game/app/PiecesCollector.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/TestStrings.h"

namespace {

using TheGame::ExtrasPuzzle;
using TheGame::PiecesCollector;

// SetUp binds the collector to the fixture's variables, then clears messages so that only messages
// from the test itself are counted.
class PiecesCollectorTest : public SceneToolsTest::SceneToolsFixture {
protected:
    void SetUp() override {
        SceneToolsFixture::SetUp();
        m_collector.BindVariables(m_variables);
        Halvorn::MessageManager::Instance()->ClearMessages();
    }

    // One announcement: the script variable is set, then a single Update handles it.
    void Collect(const std::string& value) {
        m_variables.SetVariable("_extras_puzzle_piece_collected", value);
        m_collector.Update();
    }

    std::string Variable(const std::string& name) const { return *m_variables.GetVariable(name); }

    SceneTools::SceneVariableManager m_variables;
    PiecesCollector m_collector;
};

// Binding alone creates all three variables with empty values. An Update with the announcement
// still empty collects nothing.
TEST_F(PiecesCollectorTest, BindingCreatesTheVariablesEmpty) {
    for (const char* name : {"_extras_puzzle_piece_collected", "_achievment_07", "_achievment_07_id"}) {
        const std::string* value = nullptr;
        m_variables.BindVariable(name, value);
        EXPECT_EQ(*value, "");
    }
    m_collector.Update();
    EXPECT_TRUE(m_collector.GetPieces().empty());
}

// Announced numbers count from 1 while the set counts from 0, so "35" is stored as 34. Handling
// empties the announcement and sets the achievement to "1" with the announced text as its id. A
// repeat leaves the set as it was, but raises the achievement and logs the message again.
TEST_F(PiecesCollectorTest, APieceIsAddedOnceAndRaisesTheAchievementEachTime) {
    Collect("35");
    EXPECT_EQ(m_collector.GetPieces(), std::set<std::int32_t>{34});
    EXPECT_EQ(Variable("_extras_puzzle_piece_collected"), "");
    EXPECT_EQ(Variable("_achievment_07"), "1");
    EXPECT_EQ(Variable("_achievment_07_id"), "35");

    m_variables.SetVariable("_achievment_07", "");
    m_variables.SetVariable("_achievment_07_id", "");
    Collect("35");
    EXPECT_EQ(m_collector.GetPieces(), std::set<std::int32_t>{34});
    EXPECT_EQ(Variable("_achievment_07"), "1");
    EXPECT_EQ(Variable("_achievment_07_id"), "35");
    EXPECT_EQ(Logged(Halvorn::MessageManager::KindMessage),
              (std::vector<std::wstring>{L"Puzzle piece added 34", L"Puzzle piece added 34"}));
}

// Piece "3" is collected first, so the set holds {2} throughout. The rejected values are out of
// range 1–35, signed, non-digit, padded, or too wide for 32 bits: 4294967298 is 2^32 + 2, which
// would wrap to the valid piece 2. Each is cleared from the variable, logs one error (none for
// ""), and touches no achievement.
TEST_F(PiecesCollectorTest, AValueThatIsNoPieceNumberIsRejected) {
    Collect("3");
    for (const char* value : {"0", "36", "-1", "x", "", " 5", "5x", "+5", "4294967298"}) {
        SCOPED_TRACE(value);
        Halvorn::MessageManager::Instance()->ClearMessages();
        m_variables.SetVariable("_achievment_07", "");
        m_variables.SetVariable("_achievment_07_id", "");
        Collect(value);
        EXPECT_EQ(m_collector.GetPieces(), std::set<std::int32_t>{2});
        EXPECT_EQ(Variable("_extras_puzzle_piece_collected"), "");
        EXPECT_EQ(Variable("_achievment_07"), "");
        EXPECT_EQ(Variable("_achievment_07_id"), "");
        EXPECT_TRUE(Logged(Halvorn::MessageManager::KindMessage).empty());
        // The empty value is no announcement at all.
        EXPECT_EQ(Errors().size(), *value ? 1u : 0u);
    }
}

// SaveState replaces the two-entry vector with 35 flags. Pieces "1", "5" and "35" set indices 0, 4
// and 34. On loading, any nonzero flag counts as collected, so the 9 at index 10 adds piece 10.
TEST_F(PiecesCollectorTest, TheRecordHoldsOneFlagPerPiece) {
    for (const char* value : {"1", "5", "35"}) Collect(value);
    ExtrasPuzzle::CollectorState state;
    state.pieces = {7, 7};
    m_collector.SaveState(state);
    ASSERT_EQ(state.pieces.size(), 35u);
    for (std::uint32_t i = 0; i < 35; ++i) EXPECT_EQ(state.pieces[i], (i == 0 || i == 4 || i == 34) ? 1u : 0u) << i;

    PiecesCollector loaded;
    state.pieces[10] = 9;
    loaded.LoadState(state);
    EXPECT_EQ(loaded.GetPieces(), (std::set<std::int32_t>{0, 4, 10, 34}));
}

// A record of any length other than 35 empties the set. That includes the piece collected before
// the load.
TEST_F(PiecesCollectorTest, ARecordWithoutThirtyFiveEntriesLoadsEmpty) {
    Collect("2");
    for (std::size_t size : {0u, 34u, 36u}) {
        ExtrasPuzzle::CollectorState state;
        state.pieces.assign(size, 1);
        m_collector.LoadState(state);
        EXPECT_TRUE(m_collector.GetPieces().empty()) << size;
    }
}

// The writer lives in its own block, so its file is closed before the reader opens it. Read must
// replace all 35 prefilled entries; after the empty record it holds none.
TEST_F(PiecesCollectorTest, ARecordReadFromAFileReplacesWhatTheStateHeld) {
    for (const std::size_t size : {35u, 0u}) {
        SCOPED_TRACE(size);
        ExtrasPuzzle::CollectorState written;
        written.pieces.assign(size, 1);
        const std::wstring path = TestSupport::W(m_dir / "pieces.bin");
        {
            Halvorn::FileBinary file(path, 1, 0);
            written.Write(file);
        }
        ExtrasPuzzle::CollectorState read;
        read.pieces.assign(35, 7);
        read.pieces[3] = 0;
        Halvorn::FileBinary file(path, 0, 0);
        read.Read(file);
        EXPECT_EQ(read.pieces, written.pieces);
    }
}

}  // namespace
