/*
 * Tests the achievement manager's counting, its states text and its save file. Records are added
 * by name with a maximum, then SetProgress counts distinct ids per record, and GetStatesText joins
 * each record's state with "|" in the order the records were added. Saving writes a checksummed
 * profile header followed by a body of records. Load reads a body only into a manager that already
 * holds the same records in the same order, and it refuses any damaged body as a whole without
 * changing what the manager holds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "gametools/files/FileFormat.h"
#include "questengine/achievements/AchievementManager.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TestStrings.h"

namespace {

using QuestEngine::Achievement;
using QuestEngine::AchievementManager;

// A record to add. With a negative maximum the first counted id unlocks the record, and the
// maximum is kept as its unsigned bit pattern, so -1 is stored as 0xFFFFFFFF.
struct Record {
    std::string name;
    std::int32_t maximum;
};
using Count = std::pair<std::string, std::string>;  // achievement, id

class Achievements : public SceneToolsTest::SceneToolsFixture {
protected:
    // Adds every record before counting any id, because counting a name that has not been added is
    // logged as an error. A refused add fails the test and ends this helper.
    static void Fill(AchievementManager& manager, const std::vector<Record>& records,
                     const std::vector<Count>& counts) {
        for (const Record& record : records) ASSERT_TRUE(manager.AddAchievement(record.name, record.maximum));
        for (const auto& [name, id] : counts) manager.SetProgress(name, id);
    }

    // The profile's file: the checksummed profile header, then the body.
    std::wstring Path() const { return TestSupport::W(m_dir / "save/profile/_achievements.ffs"); }
    // Write and Read both build the format from the manager's own magic and version, so a file
    // written by Write is what Read expects.
    static GameTools::FileFormat Format() {
        return GameTools::FileFormat(AchievementManager::kMagic, AchievementManager::kVersion, true);
    }
    void Write(const AchievementManager& manager) const {
        // WriteReplacing writes the header, then the body that Save writes through the callback.
        Format().WriteReplacing(Path(), [&manager](Halvorn::FileBinary& file) { manager.Save(file); });
    }
    void Read(AchievementManager& manager) const {
        GameTools::FileFormat format = Format();
        // Open takes the file's header before Load reads the body; a checksum mismatch comes out
        // of Read as a FileError, which the flipped-byte test expects.
        std::unique_ptr<Halvorn::FileBinary> file = format.Open(Path(), 0);
        manager.Load(*file);
    }
    // The whole file, header included, for comparing bytes.
    std::string FileBytes() const { return TestSupport::TempDir::Read(m_dir / "save/profile/_achievements.ffs"); }
};

TEST_F(Achievements, ProgressAndStatesText) {
    struct Case {
        const char* what;
        std::vector<Record> records;
        std::vector<Count> counts;
        std::string text;
    };
    // A record with nothing counted reads "locked", reads "progress/maximum" while counting, and
    // reads "unlocked" once the maximum is reached. For example, a maximum of 3 with the ids key,
    // key, ring counts two distinct ids and reads "2/3".
    const Case cases[] = {
        {"nothing counted", {{"finder", 3}}, {}, "locked"},
        {"one id counted twice", {{"finder", 3}}, {{"finder", "key"}, {"finder", "key"}}, "1/3"},
        {"two of three", {{"finder", 3}}, {{"finder", "key"}, {"finder", "ring"}}, "2/3"},
        {"the maximum unlocks",
         {{"finder", 2}},
         {{"finder", "key"}, {"finder", "ring"}, {"finder", "coin"}},
         "unlocked"},
        {"no steps, nothing counted", {{"sleeper", -1}}, {}, "locked"},
        {"no steps, first id unlocks", {{"sleeper", -1}}, {{"sleeper", ""}}, "unlocked"},
        {"records in their order",
         {{"finder", 3}, {"sleeper", -5}, {"runner", 1}},
         {{"finder", "a"}, {"runner", "x"}, {"finder", "b"}},
         "2/3|locked|unlocked"},
        {"no records", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AchievementManager manager;
        Fill(manager, c.records, c.counts);
        EXPECT_EQ(manager.GetStatesText(), c.text);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(Achievements, ProgressStopsAtTheMaximum) {
    AchievementManager manager;
    Fill(manager, {{"finder", 2}, {"sleeper", -3}}, {});
    // Four ids against a maximum of 2: progress stops at 2 and the record unlocks, yet every id is
    // still kept in countedIds.
    for (const char* id : {"a", "b", "c", "d"}) manager.SetProgress("finder", id);
    const Achievement* finder = manager.FindAchievement("finder");
    EXPECT_EQ(finder->progress, 2u);
    EXPECT_TRUE(finder->unlocked);
    EXPECT_EQ(finder->countedIds, (std::vector<std::string>{"a", "b", "c", "d"}));

    manager.SetProgress("sleeper", "first");
    manager.SetProgress("sleeper", "second");
    const Achievement* sleeper = manager.FindAchievement("sleeper");
    // With a negative maximum the first id unlocks the record and sets progress to the maximum's
    // bits, 0xFFFFFFFD for -3; a second id leaves it there.
    EXPECT_EQ(sleeper->progress, static_cast<std::uint32_t>(-3)) << "the maximum, bit for bit";
    EXPECT_TRUE(sleeper->unlocked);
    EXPECT_EQ(manager.GetStatesText(), "unlocked|unlocked");
}

TEST_F(Achievements, UnknownNamesAndTakenNamesAreErrors) {
    AchievementManager empty;
    // Counting for a name the manager lacks only logs the error below and adds nothing.
    empty.SetProgress("ghost", "id");
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"\nCan't find achievement 'ghost' to set progress!!"});

    AchievementManager manager;
    Fill(manager, {{"finder", 3}}, {{"finder", "key"}});
    // A second record under a taken name is refused and logged, which is the second error counted
    // next.
    EXPECT_FALSE(manager.AddAchievement("finder", 10));
    EXPECT_EQ(Errors().size(), 2u);
    ASSERT_EQ(manager.GetAchievements().size(), 1u);
    EXPECT_EQ(manager.GetStatesText(), "1/3") << "the first record stays as it was";
}

TEST_F(Achievements, FileRoundTripsAndHoldsTheRecordsInOrder) {
    AchievementManager saved;
    // The 254-character id is the longest that a one-byte stored length can hold, since that
    // length also counts the closing zero.
    Fill(saved, {{"finder", 3}, {"sleeper", -1}},
         {{"finder", "key"}, {"finder", "ring"}, {"sleeper", ""}, {"finder", std::string(254, 'z')}});
    Write(saved);

    // Each record is written as its name, a byte for unlocked, then three 32-bit values for its
    // progress, its maximum and its count of ids, then each id. A text is a length byte counting
    // the closing zero, then the characters, then that zero, so "finder" takes 8 bytes.
    std::string body;
    TestSupport::PutText(body, "finder");
    body.push_back(1);
    TestSupport::PutU32(body, 3);
    TestSupport::PutU32(body, 3);
    TestSupport::PutU32(body, 3);
    TestSupport::PutText(body, "key");
    TestSupport::PutText(body, "ring");
    TestSupport::PutText(body, std::string(254, 'z'));
    TestSupport::PutText(body, "sleeper");
    body.push_back(1);
    // Sleeper's progress and maximum are both the bit pattern of -1, and its one counted id is the
    // empty string.
    TestSupport::PutU32(body, 0xFFFFFFFFu);
    TestSupport::PutU32(body, 0xFFFFFFFFu);
    TestSupport::PutU32(body, 1);
    TestSupport::PutText(body, "");
    const std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), GameTools::FileFormat::kChecksumHeaderSize + body.size());
    // From offset 4 the header holds the fixed bytes below; the body starts at
    // kChecksumHeaderSize.
    EXPECT_EQ(bytes.substr(4, 9), std::string("QNWPF\x64\0\0\0", 9));
    EXPECT_EQ(bytes.substr(GameTools::FileFormat::kChecksumHeaderSize), body);

    AchievementManager loaded;
    // Loading needs the same records added first, in the same order; Load then fills in their
    // counts and flags.
    Fill(loaded, {{"finder", 3}, {"sleeper", -1}}, {});
    Read(loaded);
    for (std::size_t i = 0; i < 2; ++i) {
        const Achievement& a = *saved.GetAchievements()[i];
        const Achievement& b = *loaded.GetAchievements()[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.countedIds, a.countedIds);
        EXPECT_EQ(b.unlocked, a.unlocked);
        EXPECT_EQ(b.maximum, a.maximum);
        EXPECT_EQ(b.progress, a.progress);
    }
    loaded.SetProgress("finder", "key");
    EXPECT_EQ(loaded.FindAchievement("finder")->progress, 3u) << "a loaded id still counts once";
}

TEST_F(Achievements, NoRecordsWriteTheHeaderAlone) {
    AchievementManager none;
    Write(none);
    // With no records the body is empty, so the file is the header alone, and reading it back
    // leaves the states text empty.
    EXPECT_EQ(FileBytes().size(), GameTools::FileFormat::kChecksumHeaderSize);
    Read(none);
    EXPECT_EQ(none.GetStatesText(), "");
}

TEST_F(Achievements, FlippedByteFailsTheChecksum) {
    AchievementManager manager;
    Fill(manager, {{"finder", 3}}, {{"finder", "key"}});
    Write(manager);
    std::string bytes = FileBytes();
    // Flips one bit of a body byte near the end, so the stored checksum no longer matches.
    bytes[bytes.size() - 3] ^= 0x10;
    m_dir.Write("save/profile/_achievements.ffs", bytes);
    AchievementManager loaded;
    Fill(loaded, {{"finder", 3}}, {});
    EXPECT_THROW(Read(loaded), Halvorn::FileError);
    // The failed read leaves the record as it was added, with nothing counted.
    EXPECT_EQ(loaded.GetStatesText(), "locked");
}

TEST_F(Achievements, DamagedBodiesAreRefusedAndChangeNothing) {
    // Two well-formed records: finder with progress 1 of 3 and the id "key", and runner with
    // progress 2 of 5 and the ids "a" and "b".
    std::string finder;
    TestSupport::PutText(finder, "finder");
    finder.push_back(0);
    TestSupport::PutU32(finder, 1);
    TestSupport::PutU32(finder, 3);
    TestSupport::PutU32(finder, 1);
    TestSupport::PutText(finder, "key");
    std::string runner;
    TestSupport::PutText(runner, "runner");
    runner.push_back(0);
    TestSupport::PutU32(runner, 2);
    TestSupport::PutU32(runner, 5);
    TestSupport::PutU32(runner, 2);
    TestSupport::PutText(runner, "a");
    TestSupport::PutText(runner, "b");
    const std::string whole = finder + runner;

    std::vector<std::pair<std::string, std::string>> bodies;
    // Every prefix of the whole body is refused, the empty one included, because the manager holds
    // records to fill.
    for (std::size_t size = 0; size < whole.size(); ++size)
        bodies.emplace_back("cut at " + std::to_string(size), whole.substr(0, size));
    for (std::uint32_t count : {0xFFFFFFFFu, 0x10000000u, 3u}) {
        // Drops finder's id count and its "key" text (4 + 5 bytes) and writes another count before
        // the single id. A count beyond the ids present reads into runner's bytes or past the end,
        // and the body is refused.
        std::string huge = finder.substr(0, finder.size() - 9);
        TestSupport::PutU32(huge, count);
        bodies.emplace_back("count " + std::to_string(count), huge + "\x04key" + std::string(1, '\0') + runner);
    }
    std::string renamed;
    TestSupport::PutText(renamed, "runner");
    // Records in another order than the manager's are refused, and so is a body whose first record
    // carries runner's name with finder's fields.
    bodies.emplace_back("records swapped", runner + finder);
    bodies.emplace_back("renamed", renamed + finder.substr(8) + runner);
    // A stored name of 254 characters plus its zero, which matches no record.
    std::string longName(1, static_cast<char>(255));
    longName += std::string(254, 'f') + '\0';
    bodies.emplace_back("long stored name", longName + finder.substr(8) + runner);
    // 255 bytes without the closing zero read as a 255-character id, which no save could write back.
    std::string unwritableId = finder.substr(0, finder.size() - 5);
    unwritableId += std::string(1, static_cast<char>(255)) + std::string(255, 'k');
    bodies.emplace_back("id without its zero", unwritableId + runner);

    for (const auto& [what, body] : bodies) {
        SCOPED_TRACE(what);
        AchievementManager manager;
        Fill(manager, {{"finder", 3}, {"runner", 5}}, {{"runner", "z"}});
        std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(body);
        // Each refusal throws FileError and leaves both records exactly as Fill set them,
        // including runner's id "z" from before the load.
        EXPECT_THROW(manager.Load(*file), Halvorn::FileError);
        EXPECT_EQ(manager.GetStatesText(), "locked|1/5");
        EXPECT_EQ(manager.FindAchievement("runner")->countedIds, std::vector<std::string>{"z"});
    }

    // The whole body loads, and bytes after the last record are left to the caller.
    AchievementManager manager;
    Fill(manager, {{"finder", 3}, {"runner", 5}}, {});
    std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(whole + "tail");
    manager.Load(*file);
    EXPECT_EQ(manager.GetStatesText(), "1/3|2/5");
}

}  // namespace
