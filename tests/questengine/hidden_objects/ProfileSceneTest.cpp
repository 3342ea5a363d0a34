/*
 * Checks ProfileScene, which holds per-scene stages of group names and item records with found
 * flags, and its binary file form. Played builds a two-stage scene at stage 1, and Saved writes a
 * scene through WriteFile and returns the bytes. The tests cover the byte layout, merging a read
 * into an existing scene, stage bounds, damaged or cut files, and failed or interrupted saves. A
 * damaged read fails, empties stage 0 and leaves no stage half-read, while a failed save keeps the
 * old file and leaves no .tmp behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files/FileBinary.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/SaveCut.h"
#include "tests/support/TempDir.h"

namespace {

using QuestEngine::ItemRecord;
using QuestEngine::ProfileScene;
using QuestEngine::SceneStage;
using TestSupport::PutText;
using TestSupport::PutU32;
using TestSupport::TempDir;
using TestSupport::W;

// Two stages, the second being played.
ProfileScene Played() {
    ProfileScene scene("pantry");
    scene.stages = {{{"keys", "coins"}, {{"key", true}, {"coin", false}}}, {{"cups"}, {{"cup", true}}}};
    scene.SetCurrentStage(1);
    return scene;
}

// Reads from an in-memory copy, so a test can alter bytes freely without writing a file.
bool Read(ProfileScene& scene, const std::string& bytes) { return scene.Read(*TestSupport::ReadFromMemory(bytes)); }

class ProfileSceneTest : public SceneToolsTest::SceneToolsFixture {
protected:
    // Files go under level in the fixture root, and every save here is expected to succeed.
    std::string Saved(const ProfileScene& scene, const std::string& name = "pantry.sif") {
        EXPECT_TRUE(scene.WriteFile(Path(name)));
        return TempDir::Read(m_root + "/level/" + name);
    }
    std::wstring Path(const std::string& name) const { return W(m_root + "/level/" + name); }
};

TEST_F(ProfileSceneTest, TheFileHoldsTheStagesAsLaidOutAndReadsBack) {
    // The layout is a u32 current stage (1) and a u32 stage count (2). Each stage then holds a u32
    // group count, the names, a u32 record count, and each record as a name followed by one found
    // byte.
    std::string expected;
    PutU32(expected, 1);
    PutU32(expected, 2);
    PutU32(expected, 2);
    PutText(expected, "keys");
    PutText(expected, "coins");
    PutU32(expected, 2);
    PutText(expected, "key");
    expected += '\1';
    PutText(expected, "coin");
    expected += '\0';
    PutU32(expected, 1);
    PutText(expected, "cups");
    PutU32(expected, 1);
    PutText(expected, "cup");
    expected += '\1';
    EXPECT_EQ(Saved(Played()), expected);
    // The write goes through a .tmp file, which is gone once the write succeeds.
    EXPECT_FALSE(std::filesystem::exists(m_root + "/level/pantry.sif.tmp"));

    ProfileScene read("pantry");
    EXPECT_TRUE(read.ReadFile(Path("pantry.sif")));
    EXPECT_EQ(read.stages, Played().stages);
    EXPECT_EQ(read.GetCurrentStage(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProfileSceneTest, ReadingGrowsTheStagesReplacesStoredGroupsAndAppendsRecords) {
    ProfileScene stored("pantry");
    // Stored stage 0 has no groups and one record, stage 1 has groups and no records, and stage 2
    // is new to Played.
    stored.stages = {{{}, {{"key", true}}}, {{"cups", "jugs"}, {}}, {{"rings"}, {{"ring", false}}}};
    stored.SetCurrentStage(2);
    std::string bytes = Saved(stored);

    ProfileScene scene = Played();
    EXPECT_TRUE(Read(scene, bytes));
    // Records are appended, so stage 0 gains a second key record. The empty stored group list
    // leaves keys, coins in place, cups, jugs replace cups, and stage 2 is added.
    EXPECT_EQ(scene.stages,
              (std::vector<SceneStage>{{{"keys", "coins"}, {{"key", true}, {"coin", false}, {"key", true}}},
                                       {{"cups", "jugs"}, {{"cup", true}}},
                                       {{"rings"}, {{"ring", false}}}}));
    EXPECT_EQ(scene.GetCurrentStage(), 2u);

    // A stored current stage beyond the stages is 0; a shorter file never shrinks the list.
    bytes[0] = 9;
    ProfileScene longer = Played();
    // resize adds an empty fourth stage, which the three-stage file leaves in place.
    longer.stages.resize(4);
    EXPECT_TRUE(Read(longer, bytes));
    EXPECT_EQ(longer.stages.size(), 4u);
    EXPECT_EQ(longer.GetCurrentStage(), 0u);
}

TEST_F(ProfileSceneTest, StagesBeyondTheRecordAreEmptyAndNoCurrentStageLiesBeyondThem) {
    ProfileScene scene("attic");
    EXPECT_EQ(scene.stages.size(), 1u);
    const ProfileScene& constant = scene;
    // Const lookups beyond the stages give empty lists without growing the scene.
    EXPECT_TRUE(constant.GetGroupNames(5).empty());
    EXPECT_TRUE(constant.GetItemRecords(5).empty());
    EXPECT_EQ(scene.stages.size(), 1u);
    scene.SetCurrentStage(1);
    // Setting stage 1 while only one stage exists is refused, and the current stage stays 0.
    EXPECT_EQ(scene.GetCurrentStage(), 0u);
    // The non-const GetItemRecords(1) grows the scene to two stages, after which stage 1 can be
    // set.
    scene.GetItemRecords(1).push_back({"lamp", false});
    scene.SetCurrentStage(1);
    EXPECT_EQ(scene.GetCurrentStage(), 1u);
}

// Every cut of a good file and counts that cannot fit: stage 0 is emptied, every other stage is
// as it was or as the file has it whole, and nothing large is allocated.
TEST_F(ProfileSceneTest, ADamagedFileEmptiesStageZeroAndLeavesNoPartialStage) {
    ProfileScene stored("pantry");
    stored.stages = {{{"rings"}, {{"ring", true}}}, {{"cups", "jugs"}, {{"jug", true}, {"cup", false}}}};
    const std::string good = Saved(stored);
    // whole is what a complete read of the good file makes of Played; it is the other state stage
    // 1 may be left in.
    ProfileScene whole = Played();
    ASSERT_TRUE(Read(whole, good));

    std::vector<std::pair<std::string, std::string>> cases;
    // Every prefix of the good file, from empty up to one byte short.
    for (std::size_t size = 0; size < good.size(); ++size)
        cases.emplace_back("cut at " + std::to_string(size), good.substr(0, size));
    // A file with current stage 0, the given counts, one group name keys and one found record key.
    const auto counts = [](std::uint32_t stages, std::uint32_t groups, std::uint32_t records) {
        std::string bytes;
        PutU32(bytes, 0);
        PutU32(bytes, stages);
        PutU32(bytes, groups);
        PutText(bytes, "keys");
        PutU32(bytes, records);
        PutText(bytes, "key");
        bytes += '\1';
        return bytes;
    };
    cases.emplace_back("4 billion stages", counts(0xFFFFFFFF, 1, 1));
    cases.emplace_back("4 billion groups", counts(1, 0xFFFFFFFF, 1));
    cases.emplace_back("4 billion records", counts(1, 1, 0xFFFFFFFF));
    cases.emplace_back("a stage more than stored", counts(2, 1, 1));
    // The three u32s fill bytes 0 to 11, so keys has its length byte at 12, its letters at 13 to
    // 16 and a zero at 17.
    std::string noZero = counts(1, 1, 1);
    noZero[12 + 5] = 'x';  // the zero after "keys"
    cases.emplace_back("a name without its zero", noZero);
    std::string empty = counts(1, 1, 1);
    empty[12] = '\0';
    cases.emplace_back("a name of length 0", empty);
    std::string longest;
    PutU32(longest, 0);
    PutU32(longest, 1);
    PutU32(longest, 1);
    // A length byte of 0xFF followed by 255 letters.
    longest += '\xFF';
    longest += std::string(255, 'n');
    PutU32(longest, 0);
    cases.emplace_back("255 bytes without a zero", longest);

    for (const auto& [label, bytes] : cases) {
        ProfileScene scene = Played();
        EXPECT_FALSE(Read(scene, bytes)) << label;
        // Each damaged read fails, keeps exactly two stages and empties stage 0. Stage 1 is left
        // either as before or as the good file has it, never half-read.
        ASSERT_GE(scene.stages.size(), 2u) << label;
        EXPECT_LE(scene.stages.size(), 2u) << label;
        EXPECT_EQ(scene.stages[0], SceneStage()) << label;
        EXPECT_TRUE(scene.stages[1] == Played().stages[1] || scene.stages[1] == whole.stages[1]) << label;
    }
    // Each damaged read logs one error.
    EXPECT_EQ(Errors().size(), cases.size());
}

TEST_F(ProfileSceneTest, AMissingFileReadsAsADamagedOne) {
    // A missing file is handled like a damaged one: stage 0 is emptied, stage 1 is kept and one
    // error is logged.
    ProfileScene scene = Played();
    EXPECT_FALSE(scene.ReadFile(Path("none.sif")));
    EXPECT_EQ(scene.stages[0], SceneStage());
    EXPECT_EQ(scene.stages[1], Played().stages[1]);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ProfileSceneTest, AFailedWriteKeepsTheOldFile) {
    const std::string old = Saved(Played());
    ProfileScene next = Played();
    // A group name of 255 bytes makes this write fail, and the old file stays byte for byte.
    next.GetGroupNames(1).push_back(std::string(255, 'n'));
    EXPECT_FALSE(next.WriteFile(Path("pantry.sif")));
    EXPECT_EQ(TempDir::Read(m_root + "/level/pantry.sif"), old);
    EXPECT_FALSE(std::filesystem::exists(m_root + "/level/pantry.sif.tmp"));
    // The first failed save of the run is also reported as such, then the record's own error.
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(ProfileSceneTest, ASaveCutShortKeepsTheOldFile) {
    const std::string old = Saved(Played());
    ProfileScene next = Played();
    // Forty extra records make the new file long enough to be cut at many points, and even i are
    // marked found.
    for (int i = 0; i < 40; ++i) next.GetItemRecords(0).push_back({"item" + std::to_string(i), i % 2 == 0});
    const std::string newBytes = Saved(next, "next.sif");

    // newBytes only supplies the length for the cuts. After each cut save, the old file must be
    // intact and no .tmp may remain.
    TestSupport::CheckSaveCuts(
        newBytes.size(), [&] { next.WriteFile(Path("pantry.sif")); },
        [&](std::uint64_t) {
            EXPECT_EQ(TempDir::Read(m_root + "/level/pantry.sif"), old);
            EXPECT_FALSE(std::filesystem::exists(m_root + "/level/pantry.sif.tmp"));
        });
}

}  // namespace
