/*
 * Tests ProfileHOGLevel, the per-level save record kept under a profile folder for the "se" or
 * "ce" gameplay, using the hint files the profile fixture writes for both. Reset loads the
 * record's hint system from those files, and a bad hint file makes Reset throw. Most tests fill
 * one record, write its body through Write into a separate file, then read it into a fresh record
 * and compare. Other tests cover scene names that leave the folder, damaged inventory files, a
 * new-game reset, alternative puzzle states that wait in memory until Write, and mini-game states
 * kept in per-game folders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/quests/QuestGraph.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/questengine/profile/ProfileFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/TempDir.h"
#include "tests/support/XmlFiles.h"

namespace {

using QuestEngine::ProfileHOGLevel;

class ProfileHOGLevelTest : public QuestEngineTest::ProfileFixture {
protected:
    std::string LevelFile(const std::string& level, const std::string& name) const {
        return m_dir / ("save/profiles/anna/" + level + "/" + name);
    }
};

TEST_F(ProfileHOGLevelTest, WriteAndReadBringTheRecordBack) {
    ProfileHOGLevel level(L"se", ProfileFolder());
    // Reset comes before any filling; the quests changed below, open_se and spare_se, come from
    // the fixture's hint files.
    level.Reset();
    level.locationFirst = 3;
    level.locationSecond = -2;
    level.valueA = 0.5f;
    level.valueB = 7;
    level.gameTime = 123.25f;
    level.completed = true;
    QuestEngine::ProfileScene* hall = level.GetSceneProfile("hall");
    hall->GetGroupNames(0) = {"keys", "coins"};
    hall->GetItemRecords(0) = {{"key", true}, {"coin", false}};
    level.SaveSceneProgress(*hall);
    // Attic only gets a profile; it still comes back after Read, as one empty stage.
    level.GetSceneProfile("attic");  // its ".sif" is never written
    level.GetSubscreenStateA()->currentName = "drawer";
    level.GetSubscreenStateB()->parentName = "desk";
    level.GetSubscreenStateB()->positionX = 4.5f;
    *level.GetDialogState() = {true, false, "intro", 2};
    level.GetInventory()->entries = {{"rope", {"well", "tree"}, 1}, {"coin", {}, 3}};
    level.GetInventory()->panelValue = 9;
    level.GetInventory()->panelFlag = false;
    level.GetVariables()->SetVariable("_door", "open");
    level.GetHintSystem()->GetQuestGraph().FindQuest("open_se")->solved = true;
    level.GetHintSystem()->GetAlternativeQuestGraph().FindQuest("spare_se")->solved = true;
    const std::wstring body = WriteBody("body", [&](Halvorn::FileBinary& file) { level.Write(file); });

    ProfileHOGLevel read(L"se", ProfileFolder());
    read.Reset();
    // _kept is set before Read, so the check below shows Read changes only the variables in the
    // file.
    read.GetVariables()->SetVariable("_kept", "yes");
    read.Read(*OpenBody(body));
    EXPECT_EQ(read.locationFirst, 3);
    EXPECT_EQ(read.locationSecond, -2);
    EXPECT_EQ(read.valueA, 0.5f);
    EXPECT_EQ(read.valueB, 7u);
    EXPECT_EQ(read.gameTime, 123.25f);
    EXPECT_TRUE(read.completed);
    // Scenes come back in the order they were made, hall then attic.
    ASSERT_EQ(read.GetScenes().size(), 2u);
    EXPECT_EQ(read.GetScenes()[0]->stages, hall->stages);
    EXPECT_EQ(read.GetScenes()[1]->name, "attic");
    EXPECT_EQ(read.GetScenes()[1]->stages, std::vector<QuestEngine::SceneStage>(1)) << "one empty stage";
    EXPECT_EQ(read.GetSubscreenStateA()->currentName, "drawer");
    EXPECT_EQ(read.GetSubscreenStateB()->parentName, "desk");
    EXPECT_EQ(read.GetSubscreenStateB()->positionX, 4.5f);
    EXPECT_TRUE(read.GetDialogState()->shown);
    EXPECT_EQ(read.GetDialogState()->dialogName, "intro");
    EXPECT_EQ(read.GetDialogState()->phraseIndex, 2u);
    ASSERT_EQ(read.GetInventory()->entries.size(), 2u);
    EXPECT_EQ(read.GetInventory()->entries[0].openZones, (std::vector<std::string>{"well", "tree"}));
    EXPECT_EQ(read.GetInventory()->entries[1].count, 3u);
    EXPECT_EQ(read.GetInventory()->panelValue, 9u);
    EXPECT_FALSE(read.GetInventory()->panelFlag);
    EXPECT_EQ(*read.GetVariables()->GetVariable("_door"), "open");
    EXPECT_EQ(*read.GetVariables()->GetVariable("_kept"), "yes") << "variables not in the file keep their values";
    EXPECT_TRUE(read.GetHintSystem()->GetQuestGraph().FindQuest("open_se")->solved);
    EXPECT_TRUE(read.GetHintSystem()->GetAlternativeQuestGraph().FindQuest("spare_se")->solved);
}

TEST_F(ProfileHOGLevelTest, SceneNamesThatLeaveTheFolderAreSkipped) {
    ProfileHOGLevel level(L"se", ProfileFolder());
    level.Reset();
    // Four names leave or cross the folder, one is empty, and only "hall" is a plain name.
    for (const char* name : {"../x", "/etc/x", "a\\b", "..", "", "hall"}) level.GetSceneProfile(name);
    const std::wstring body = WriteBody("body", [&](Halvorn::FileBinary& file) { level.Write(file); });
    // The profile folder is created so that a scene file written outside it would show up in the
    // existence check below.
    std::filesystem::create_directories(m_dir / "save/profiles/anna");
    const std::size_t errors = Errors().size();

    ProfileHOGLevel read(L"se", ProfileFolder());
    read.Reset();
    read.Read(*OpenBody(body));
    ASSERT_EQ(read.GetScenes().size(), 1u);
    EXPECT_EQ(read.GetScenes()[0]->name, "hall");
    // Each of the five rejected names reports at least one error during Read.
    EXPECT_GE(Errors().size(), errors + 5);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "save/profiles/anna/x.sif"));

    const std::size_t before = Errors().size();
    // The writer still holds the "../x" profile, and saving it reports exactly one error and
    // writes no file.
    level.SaveSceneProgress(*level.FindSceneProfile("../x"));
    EXPECT_EQ(Errors().size(), before + 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "save/profiles/anna/x.sif"));
}

// A whole inventory file with one entry, cut or with a count replaced.
std::string InventoryBytes(std::uint32_t entries, std::uint32_t zones) {
    // Fields in the order built here: entry count, entry name, zone count, zone name, then two
    // 32-bit values, the second read back below as panel value 4, and a final byte.
    std::string bytes;
    TestSupport::PutU32(bytes, entries);
    bytes += std::string("\x05rope\0", 6);
    TestSupport::PutU32(bytes, zones);
    bytes += std::string("\x05well\0", 6);
    TestSupport::PutU32(bytes, 1);
    TestSupport::PutU32(bytes, 4);
    bytes += '\x01';
    return bytes;
}

TEST_F(ProfileHOGLevelTest, DamagedInventoryReadsAsAnEmptyOne) {
    const std::string whole = InventoryBytes(1, 1);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"huge entry count", InventoryBytes(0xFFFFFFFF, 1)},
        {"huge zone count", InventoryBytes(1, 0x40000000)},
        {"cut in a name", whole.substr(0, 7)},
        {"cut before the panel flag", whole.substr(0, whole.size() - 1)},
        {"name length beyond the end", std::string("\x01\0\0\0\xF0rope", 9)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ProfileHOGLevel level(L"se", ProfileFolder());
        level.Reset();
        m_dir.Write("save/profiles/anna/se/_inventory.ffs", bytes);
        // Panel value is set to 5 before each load, so the expected 0 shows a failed load resets
        // the inventory instead of keeping old values.
        level.GetInventory()->panelValue = 5;
        level.LoadInventory();
        EXPECT_TRUE(level.GetInventory()->entries.empty());
        EXPECT_EQ(level.GetInventory()->panelValue, 0u);
        EXPECT_TRUE(level.GetInventory()->panelFlag);
    }
    // The whole file loads on a record that was never Reset.
    ProfileHOGLevel level(L"se", ProfileFolder());
    m_dir.Write("save/profiles/anna/se/_inventory.ffs", whole);
    level.LoadInventory();
    ASSERT_EQ(level.GetInventory()->entries.size(), 1u);
    EXPECT_EQ(level.GetInventory()->entries[0].openZones, std::vector<std::string>{"well"});
    EXPECT_EQ(level.GetInventory()->panelValue, 4u);
}

TEST_F(ProfileHOGLevelTest, NewGameDeletesTheFolderAndKeepsTheDialog) {
    ProfileHOGLevel level(L"se", ProfileFolder());
    level.Reset();
    level.GetDialogState()->dialogName = "intro";
    level.GetVariables()->SetVariable("_door", "open");
    level.GetSceneProfile("hall");
    level.completed = true;
    level.SaveInventory();
    ASSERT_TRUE(std::filesystem::exists(LevelFile("se", "_inventory.ffs")));
    // The level folder is deleted; variables, scenes and the completed flag are cleared and valueA
    // returns to 1.0, while the dialog state stays.
    level.ResetForNewGame(level.GetFolder());
    EXPECT_FALSE(std::filesystem::exists(m_dir / "save/profiles/anna/se"));
    EXPECT_EQ(level.GetDialogState()->dialogName, "intro");
    EXPECT_EQ(*level.GetVariables()->GetVariable("_door"), "");
    EXPECT_TRUE(level.GetScenes().empty());
    EXPECT_FALSE(level.completed);
    EXPECT_EQ(level.valueA, 1.0f);
}

// A puzzle whose state is one text, written whole as its ".hst" file.
class TextState : public QuestEngine::HoAlternativeMinigameState {
public:
    void Save(const std::wstring& path) override {
        Halvorn::FileBinary file(path, 1, 0);
        // The text is written as raw bytes with no length, so Load takes the file size as the text
        // size.
        file.Write(text.data(), 1, static_cast<std::uint32_t>(text.size()));
    }
    void Load(const std::wstring& path) override {
        // The file is opened with a 1 MiB limit.
        Halvorn::FileBinary file(path, 0, 1 << 20);
        text.resize(file.GetSize());
        file.Read(text.data(), 1, static_cast<std::uint32_t>(text.size()));
    }
    std::string text;
};

class TextPuzzle : public QuestEngine::HoAlternativeMinigame {
public:
    TextPuzzle() : HoAlternativeMinigame(QuestEngine::HoAlternativeCreation{}) {}
    std::unique_ptr<QuestEngine::HoAlternativeMinigameState> CreateState() const override {
        return std::make_unique<TextState>();
    }
    void SaveState(QuestEngine::HoAlternativeMinigameState& state) const override {
        static_cast<TextState&>(state).text = text;
    }
    void LoadState(const QuestEngine::HoAlternativeMinigameState& state) override {
        text = static_cast<const TextState&>(state).text;
    }
    std::string text;
};

TEST_F(ProfileHOGLevelTest, OnlyTheLastAlternativeSaveIsWritten) {
    ProfileHOGLevel level(L"se", ProfileFolder());
    level.Reset();
    TextPuzzle puzzle;
    puzzle.text = "first";
    // Both saves go to the same name "pairs" and are held in memory; only the later one is kept.
    level.SaveHoAlternativeState(puzzle, L"pairs");
    puzzle.text = "second";
    level.SaveHoAlternativeState(puzzle, L"pairs");
    const std::string path = LevelFile("se", "ho_alternative_state_pairs.hst");
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the record";

    TextPuzzle pending;
    // Loading before Write is served from the held state, not from disk.
    level.LoadHoAlternativeState(pending, L"pairs");
    EXPECT_EQ(pending.text, "second");

    // Write does not create the level folder, so the test makes it before writing the record.
    std::filesystem::create_directories(m_dir / "save/profiles/anna/se");
    WriteBody("body", [&](Halvorn::FileBinary& file) { level.Write(file); });
    EXPECT_EQ(TestSupport::TempDir::Read(path), "second");

    ProfileHOGLevel read(L"se", ProfileFolder());
    TextPuzzle loaded;
    read.LoadHoAlternativeState(loaded, L"pairs");
    EXPECT_EQ(loaded.text, "second");
    TextPuzzle none;
    // A name with no saved state leaves the puzzle's text untouched.
    read.LoadHoAlternativeState(none, L"other");
    EXPECT_EQ(none.text, "");
}

class PlainGame : public QuestEngine::MiniGameBase {
public:
    using MiniGameBase::MiniGameBase;
    // Play adds to the play time directly, with no timer or manager involved.
    void Play(float seconds) { m_playTime += seconds; }
};

TEST_F(ProfileHOGLevelTest, MiniGameStatesGoToTheirFolderAndComeBack) {
    const std::string text =
        TestSupport::BuildXml(TestSupport::XmlElement{"mini_games", {}, {TestSupport::XmlElement{"lock", {}, {}}}});
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", root);
    QuestEngine::MiniGameCreation creation;
    creation.variables = &m_variables;
    // The game's name comes from the parsed node, the "lock" element, which also names its state
    // folder.
    creation.node = root->GetChildren().front().get();

    ProfileHOGLevel level(L"se", ProfileFolder());
    level.Reset();
    PlainGame untouched(creation);
    level.RestoreMiniGameState(untouched);
    // Restoring with nothing stored adds no state and leaves the game's play time at zero.
    EXPECT_TRUE(level.GetMiniGameStates().empty()) << "no state and no folder";
    EXPECT_EQ(untouched.GetPlayTime(), 0.0f);

    PlainGame game(creation);
    game.Play(12.5f);
    game.Complete(false);
    level.StoreMiniGameState(game);
    WriteBody("body", [&](Halvorn::FileBinary& file) { level.Write(file); });
    // Write puts the stored state into lock/base_info.mgs inside the level folder.
    EXPECT_TRUE(std::filesystem::exists(LevelFile("se", "lock/base_info.mgs")));

    ProfileHOGLevel read(L"se", ProfileFolder());
    PlainGame restored(creation);
    read.RestoreMiniGameState(restored);
    EXPECT_EQ(restored.GetPlayTime(), 12.5f);
    EXPECT_TRUE(restored.IsComplete());
    EXPECT_FALSE(restored.IsSkippable());
    EXPECT_EQ(read.GetMiniGameStates().count("lock"), 1u);
}

TEST_F(ProfileHOGLevelTest, AnUnreadableMiniGameStateLeavesTheGameFresh) {
    const std::string text =
        TestSupport::BuildXml(TestSupport::XmlElement{"mini_games", {}, {TestSupport::XmlElement{"lock", {}, {}}}});
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().Parse(text.data(), text.size(), L"levels.xml", root);
    QuestEngine::MiniGameCreation creation;
    creation.variables = &m_variables;
    creation.node = root->GetChildren().front().get();

    const struct {
        const char* name;
        std::optional<std::string> file;
    } cases[] = {{"missing file", std::nullopt}, {"short file", std::string("\x01\x01", 2)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock folder is emptied and made again, so each case sees only its own file.
        std::filesystem::remove_all(m_dir / "save/profiles/anna/se/lock");
        std::filesystem::create_directories(m_dir / "save/profiles/anna/se/lock");
        if (c.file) m_dir.Write("save/profiles/anna/se/lock/base_info.mgs", *c.file);

        ProfileHOGLevel level(L"se", ProfileFolder());
        PlainGame game(creation);
        // Skippable is set before the restore so the test can see that a failed read keeps it.
        game.SetSkippable(true);
        level.RestoreMiniGameState(game);
        EXPECT_TRUE(game.IsSkippable()) << "the player can still skip it";
        EXPECT_FALSE(game.IsComplete());
        EXPECT_EQ(game.GetPlayTime(), 0.0f);
    }
}

TEST_F(ProfileHOGLevelTest, HintFileErrorsAreFatalAndLeaveTheReset) {
    // The ce main file is rewritten with its quest placed after "none", a quest no hint file
    // defines, and the next Reset throws FatalError.
    WriteQuests(
        "data\\hint_system\\quest_ce.xml",
        {"end", std::nullopt, {TestSupport::After(TestSupport::ClickRow("hall", "open_ce", "door"), {"none"})}});
    ProfileHOGLevel level(L"ce", ProfileFolder());
    EXPECT_THROW(level.Reset(), Halvorn::FatalError);
}

}  // namespace
