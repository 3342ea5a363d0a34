// The game profile: its part of the ".upf" body written and read back through the profile list,
// the difficulty block's byte order, the difficulty variables, the variables shared between the two
// gameplays, damaged bodies that send the list to the backup, and the HUD's record queue.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "gametools/files/FileFormat.h"
#include "questengine/achievements/AchievementManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/questengine/profile/ProfileFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/TestLocale.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace {

namespace fs = std::filesystem;

using TestSupport::PutF32;
using TestSupport::PutU32;
using TheGame::DifficultySettings;
using TheGame::HUDRecordQueue;
using TheGame::PendingRecord;
using TheGame::Profile;
using TheGame::ProfileManager;
using TheGame::ProfileRecordStore;

// The whole file read in binary mode, as raw bytes. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every field away from its default.
DifficultySettings Unusual() {
    DifficultySettings settings;
    settings.mode = 2;
    settings.hintEnabled = false;
    settings.hintRecharge = 11.0f;
    settings.usedHintRecharge = 12.0f;
    settings.valueE = 13.0f;
    settings.skipEnabled = false;
    settings.skipRecharge = 14.0f;
    settings.hiddenObjectPenalty = true;
    settings.rapidClickWindow = 15.0f;
    settings.rapidClickCount = 16;
    settings.sceneSparklesEnabled = false;
    settings.valueH = 17.0f;
    settings.sceneSparklesValue = 18.0f;
    settings.valueI = 19.0f;
    settings.hiddenObjectSparkles = false;
    return settings;
}

// Compares every field with exact equality. The floats used here are whole numbers and 12.5, which
// are exact.
void ExpectSame(const DifficultySettings& a, const DifficultySettings& b) {
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.hintEnabled, b.hintEnabled);
    EXPECT_EQ(a.hintRecharge, b.hintRecharge);
    EXPECT_EQ(a.usedHintRecharge, b.usedHintRecharge);
    EXPECT_EQ(a.valueE, b.valueE);
    EXPECT_EQ(a.skipEnabled, b.skipEnabled);
    EXPECT_EQ(a.skipRecharge, b.skipRecharge);
    EXPECT_EQ(a.hiddenObjectPenalty, b.hiddenObjectPenalty);
    EXPECT_EQ(a.rapidClickWindow, b.rapidClickWindow);
    EXPECT_EQ(a.rapidClickCount, b.rapidClickCount);
    EXPECT_EQ(a.sceneSparklesEnabled, b.sceneSparklesEnabled);
    EXPECT_EQ(a.valueH, b.valueH);
    EXPECT_EQ(a.sceneSparklesValue, b.sceneSparklesValue);
    EXPECT_EQ(a.valueI, b.valueI);
    EXPECT_EQ(a.hiddenObjectSparkles, b.hiddenObjectSparkles);
}

class GameProfileTest : public QuestEngineTest::ProfileFixture {
protected:
    std::wstring SaveFolder() const { return TestSupport::W(m_dir / "save"); }

    // A new player as the profile screen makes one: added to the list and saved.
    Profile* AddProfile(ProfileManager& manager, const std::wstring& name = L"Anna") {
        // Casts to the game's Profile type, the type the tests set and read fields on.
        return static_cast<Profile*>(manager.AddProfile(name));
    }

    // A new manager over the same save folder, so everything it holds is read back from disk.
    std::unique_ptr<ProfileManager> LoadManager() {
        auto manager = std::make_unique<ProfileManager>(SaveFolder());
        manager->LoadProfiles(true);
        return manager;
    }

    // The list read back into `manager`, and Anna's profile in it when it loaded whole (else null).
    Profile* ReloadAnna(std::unique_ptr<ProfileManager>& manager) {
        // The caller's manager is replaced, so the returned pointer stays valid as long as that
        // manager does. The result is null when Anna is missing or did not load whole.
        manager = LoadManager();
        Profile* profile = Find(*manager, L"Anna");
        return profile && profile->IsValid() ? profile : nullptr;
    }

    static Profile* Find(ProfileManager& manager, const std::wstring& name) {
        return static_cast<Profile*>(manager.FindProfile(name));
    }

    // The bytes that `body` writes.
    std::string Written(const std::function<void(Halvorn::FileBinary&)>& body) {
        // The body is written to "body.bin" through the fixture, and its bytes are returned as
        // they lie on disk.
        const std::wstring path = WriteBody("body.bin", body);
        return ReadBytes(path);
    }

    // One variable element per name, followed by an element with no "name" attribute at all.
    void WriteCrossGameplayList(const std::vector<std::string>& names) {
        TestSupport::XmlElement root{"variables", {}, {}};
        for (const std::string& name : names) root.children.push_back({"variable", {{"name", name}}, {}});
        root.children.push_back({"variable", {{"other", "x"}}, {}});
        Loose(Profile::kCrossGameplayFile, TestSupport::BuildXml(root));
    }
};

TEST_F(GameProfileTest, ANewProfileHoldsTheDefaults) {
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    // AddProfile goes through the manager, so the profile is the game's type with its defaults.
    // DifficultyModeText gives "-1" for the default mode and the number itself once mode is 3.
    Profile* profile = AddProfile(manager);
    ASSERT_NE(profile, nullptr);
    ExpectSame(profile->difficulty, DifficultySettings());
    EXPECT_TRUE(profile->flagA);
    EXPECT_EQ(profile->valueB, 0u);
    EXPECT_TRUE(profile->nameC.empty());
    EXPECT_TRUE(profile->impName.empty());
    EXPECT_EQ(TheGame::DifficultyModeText(*profile), "-1");
    profile->difficulty.mode = 3;
    EXPECT_EQ(TheGame::DifficultyModeText(*profile), "3");
}

TEST_F(GameProfileTest, EveryFieldComesBackFromTheFile) {
    {
        ProfileManager manager(SaveFolder());
        manager.LoadProfiles(true);
        Profile* profile = AddProfile(manager);
        profile->difficulty = Unusual();
        profile->flagA = false;
        profile->valueB = 0xA1B2C3D4;
        ProfileRecordStore& store = profile->GetRecordStore();
        // Records with an empty first field, a negative number and a false flag, so each field
        // kind is written in more than one form.
        store.records = {{"found", "hall", -7, true}, {"", "yard", 0, false}};
        store.nameSetA = {"b", "a"};
        store.nameSetB = {"scored"};
        profile->GetCollectorState().pieces.assign(35, 0);
        profile->GetCollectorState().pieces[4] = 1;
        TheGame::ExtrasPuzzle::State& puzzle = profile->GetPuzzleState();
        puzzle.valid = true;
        puzzle.available = {3, 1, 2};
        puzzle.panelSequence = {0, -1};
        puzzle.placed = {1};
        puzzle.next = 2;
        profile->nameC = "name c";
        // A wide name with a character outside ASCII, which must come back unchanged.
        profile->impName = L"Grimble \u00e9";
        // Written as 5 but read back as 1, as checked below.
        profile->gameplayCompleted = 5;
        // With currentLevel 1, SetCurrentLocation writes into GetLevelCE. After the reload that
        // level holds (4, 6) while GetLevelSE keeps 0.
        profile->currentLevel = 1;
        profile->SetCurrentLocation(4, 6);
        ASSERT_TRUE(profile->Save());
    }
    std::unique_ptr<ProfileManager> manager;
    Profile* profile = ReloadAnna(manager);
    ASSERT_NE(profile, nullptr);
    ExpectSame(profile->difficulty, Unusual());
    EXPECT_FALSE(profile->flagA);
    EXPECT_EQ(profile->valueB, 0xA1B2C3D4);
    const ProfileRecordStore& store = profile->GetRecordStore();
    EXPECT_EQ(store.records, (std::vector<PendingRecord>{{"found", "hall", -7, true}, {"", "yard", 0, false}}));
    EXPECT_EQ(store.nameSetA, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(store.nameSetB, std::set<std::string>{"scored"});
    std::vector<std::uint32_t> pieces(35, 0);
    pieces[4] = 1;
    EXPECT_EQ(profile->GetCollectorState().pieces, pieces);
    const TheGame::ExtrasPuzzle::State& puzzle = profile->GetPuzzleState();
    EXPECT_TRUE(puzzle.valid);
    EXPECT_EQ(puzzle.available, (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(puzzle.panelSequence, (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(puzzle.placed, std::vector<std::int32_t>{1});
    EXPECT_EQ(puzzle.next, 2);
    EXPECT_EQ(profile->nameC, "name c");
    EXPECT_EQ(profile->impName, L"Grimble \u00e9");
    EXPECT_EQ(profile->gameplayCompleted, 1u);
    EXPECT_EQ(profile->GetLevelCE().locationFirst, 4);
    EXPECT_EQ(profile->GetLevelCE().locationSecond, 6);
    EXPECT_EQ(profile->GetLevelSE().locationFirst, 0);
}

// A name over 254 bytes that reaches a field the profile file keeps as a short string is left out
// where it enters, with an error naming it; the save goes on and keeps everything else.
TEST_F(GameProfileTest, ANameTheFileCannotHoldIsLeftOutAndTheRestIsSaved) {
    // 300 bytes, past the 254 that a short-string field can hold.
    const std::string tooLong(300, 'n');
    {
        ProfileManager manager(SaveFolder());
        manager.LoadProfiles(true);
        Profile* profile = AddProfile(manager);
        profile->difficulty = Unusual();
        profile->valueB = 77;
        profile->nameC = "name c";
        // A 300-character display name, which comes back after the reload as 254 'g's.
        profile->impName = GameFramework::ProfileBase::DisplayName(std::wstring(300, L'g'));
        profile->SetCurrentLocation(2, 3);

        QuestEngine::AchievementManager& achievements = *profile->GetAchievements();
        ASSERT_TRUE(achievements.AddAchievement("finder", 5));
        // The error count before the long names, so that exactly the new errors can be counted.
        const std::size_t errors = Errors().size();
        // The overlong id is refused with an error, and the next id still counts: the counted ids
        // are just "hall" and progress is 1.
        achievements.SetProgress("finder", tooLong);
        achievements.SetProgress("finder", "hall");
        EXPECT_EQ(achievements.FindAchievement("finder")->countedIds, std::vector<std::string>{"hall"});
        EXPECT_EQ(achievements.FindAchievement("finder")->progress, 1u);

        HUDRecordQueue queue;
        // The first record has the long text in its first field and the second in its second
        // field; the third is well formed. The name set holds one long name and "a".
        queue.records.push_back(std::make_unique<PendingRecord>(PendingRecord{tooLong, "hall", 1, true}));
        queue.records.push_back(std::make_unique<PendingRecord>(PendingRecord{"found", tooLong, 2, true}));
        queue.records.push_back(std::make_unique<PendingRecord>(PendingRecord{"found", "hall", -7, true}));
        queue.names = {tooLong, "a"};
        queue.SaveTo(profile->GetRecordStore());
        profile->GetRecordStore().nameSetB = {"scored"};
        // Four errors: one from SetProgress, one for each of the two bad records, and one for the
        // long name.
        EXPECT_EQ(Errors().size(), errors + 4);
        for (std::size_t i = errors; i < Errors().size(); ++i)
            EXPECT_NE(Errors()[i].find(L"its name is longer than 254 bytes"), std::wstring::npos) << i;
        ASSERT_TRUE(profile->Save());
    }
    std::unique_ptr<ProfileManager> manager;
    Profile* profile = ReloadAnna(manager);
    ASSERT_NE(profile, nullptr);
    ExpectSame(profile->difficulty, Unusual());
    EXPECT_EQ(profile->valueB, 77u);
    EXPECT_EQ(profile->nameC, "name c");
    EXPECT_EQ(profile->impName, std::wstring(254, L'g'));
    EXPECT_EQ(profile->GetLevelSE().locationFirst, 2);
    EXPECT_EQ(profile->GetLevelSE().locationSecond, 3);
    const ProfileRecordStore& store = profile->GetRecordStore();
    // Only the well-formed record and the short name "a" are saved. Every other field still comes
    // back as set.
    EXPECT_EQ(store.records, (std::vector<PendingRecord>{PendingRecord{"found", "hall", -7, true}}));
    EXPECT_EQ(store.nameSetA, std::set<std::string>{"a"});
    EXPECT_EQ(store.nameSetB, std::set<std::string>{"scored"});
}

TEST_F(GameProfileTest, TheDifficultyBlockIsWrittenInTheFileOrder) {
    // The file order differs from the struct's. Hint recharge precedes hint enabled, value E
    // precedes used-hint recharge, and value I, sparkles value and value H come in reverse.
    const std::string bytes = Written([](Halvorn::FileBinary& file) { Unusual().Write(file); });
    std::string expected;
    PutU32(expected, 2);       // mode
    PutF32(expected, 11.0f);   // hint recharge
    expected.push_back('\0');  // hint enabled
    PutF32(expected, 13.0f);   // value E
    PutF32(expected, 12.0f);   // used-hint recharge
    expected.push_back('\0');  // skip enabled
    PutF32(expected, 14.0f);   // skip recharge
    expected.push_back('\1');  // hidden-object penalty
    PutF32(expected, 15.0f);   // rapid-click window
    PutU32(expected, 16);      // rapid-click count
    expected.push_back('\0');  // scene sparkles enabled
    PutF32(expected, 19.0f);   // value I
    PutF32(expected, 18.0f);   // scene sparkles value
    PutF32(expected, 17.0f);   // value H
    expected.push_back('\0');  // hidden-object sparkles
    // Eleven 4-byte fields and four 1-byte flags make 44 + 4 = 48... no: 4 + 4 + 1 + 4 + 4 + 1 + 4
    // + 1 + 4 + 4 + 1 + 4 + 4 + 4 + 1 = 45 bytes, which must equal kFileSize.
    ASSERT_EQ(expected.size(), DifficultySettings::kFileSize);
    EXPECT_EQ(bytes, expected);

    DifficultySettings read;
    // Read must take the same order as Write, or the unusual values would come back in the wrong
    // fields.
    auto file = OpenBody(WriteBody("difficulty.bin", [](Halvorn::FileBinary& out) { Unusual().Write(out); }));
    read.Read(*file);
    ExpectSame(read, Unusual());
}

// Every case reads into Unusual() but is compared against the defaults plus the case's changes.
// The reader must therefore set every field, with unset variables giving the default.
TEST_F(GameProfileTest, DifficultyFromVariables) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> variables;
        std::function<void(DifficultySettings&)> expect;
    };
    const Case cases[] = {
        {"nothing set gives the defaults", {}, [](DifficultySettings&) {}},
        {"hint 0 disables the hint",
         {{"_difficulty_level_hint", "0"}},
         [](DifficultySettings& s) {
             s.hintRecharge = 0.0f;
             s.hintEnabled = false;
         }},
        {"hint abc reads as 0",
         {{"_difficulty_level_hint", "abc"}},
         [](DifficultySettings& s) {
             s.hintRecharge = 0.0f;
             s.hintEnabled = false;
         }},
        {"hint and skip are integers",
         {{"_difficulty_level_hint", "45.900000"}, {"_difficulty_level_skip", "60"}},
         [](DifficultySettings& s) {
             s.hintRecharge = 45.0f;
             s.skipRecharge = 60.0f;
         }},
        {"skip 0 disables the skip",
         {{"_difficulty_level_skip", "0"}},
         [](DifficultySettings& s) {
             s.skipRecharge = 0.0f;
             s.skipEnabled = false;
         }},
        {"scene sparkles on stores 6",
         {{"_difficulty_level_sparkles_scenes", "on"}},
         [](DifficultySettings& s) { s.sceneSparklesValue = 6.0f; }},
        {"scene sparkles off",
         {{"_difficulty_level_sparkles_scenes", "off"}},
         [](DifficultySettings& s) {
             s.sceneSparklesValue = 0.0f;
             s.sceneSparklesEnabled = false;
         }},
        {"penalty and hidden-object sparkles",
         {{"_difficulty_level_hos_penatly", "on"}, {"_difficulty_level_sparkles_hidden_object", "off"}},
         [](DifficultySettings& s) {
             s.hiddenObjectPenalty = true;
             s.hiddenObjectSparkles = false;
         }},
        {"other words leave the defaults",
         {{"_difficulty_level_hos_penatly", "yes"}, {"_difficulty_level_sparkles_hidden_object", "ON"}},
         [](DifficultySettings&) {}},
        {"mode", {{"_difficulty_level_mode", "2"}}, [](DifficultySettings& s) { s.mode = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneTools::SceneVariableManager variables;
        for (const auto& [name, value] : c.variables) variables.SetVariable(name, value);
        DifficultySettings read = Unusual();
        TheGame::ReadDifficultyFromVariables(read, variables);
        DifficultySettings expected;
        c.expect(expected);
        ExpectSame(read, expected);
    }
}

TEST_F(GameProfileTest, DifficultyVariablesAreWrittenWithSixDecimalsAndAPointInEveryLocale) {
    // The numeric locale is saved as it stands ("C" if none is reported) so it can be restored. A
    // comma locale is used only where it is installed.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    const bool comma = TestSupport::LocaleAvailable(TestSupport::kCommaLocale);
    if (comma) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, TestSupport::kCommaLocale), nullptr);
    }

    SceneTools::SceneVariableManager variables;
    DifficultySettings settings = Unusual();
    settings.hintRecharge = 12.5f;
    // Unusual() has scene sparkles disabled but a value of 18, and the variable still reads "on".
    // Below, a value of 0 gives "off", so the written word follows the value. Floats get six
    // decimals with a point even under a comma locale.
    TheGame::ApplyDifficultySettings(variables, settings);
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_hos_penatly"), "on");
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_sparkles_hidden_object"), "off");
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_hint"), "12.500000");
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_skip"), "14.000000");
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_sparkles_scenes"), "on");

    // What the menu reads back from them.
    DifficultySettings read;
    // Reading back gives 12 from "12.500000", because the hint is read as an integer. "on" for
    // scene sparkles reads as 6, not the 18 that was written from.
    TheGame::ReadDifficultyFromVariables(read, variables);
    EXPECT_EQ(read.hintRecharge, 12.0f);
    EXPECT_EQ(read.skipRecharge, 14.0f);
    EXPECT_EQ(read.sceneSparklesValue, 6.0f);
    EXPECT_TRUE(read.hiddenObjectPenalty);
    EXPECT_FALSE(read.hiddenObjectSparkles);

    settings = DifficultySettings();
    settings.sceneSparklesValue = 0.0f;
    TheGame::ApplyDifficultySettings(variables, settings);
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_hos_penatly"), "off");
    // The default hint recharge is 30, and the default penalty is written as "off".
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_hint"), "30.000000");
    EXPECT_EQ(*variables.GetVariable("_difficulty_level_sparkles_scenes"), "off");
    // The locale is restored before the skip, so later tests run under the old one. Without the
    // comma locale the checks above still ran under the current locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_SKIP() << "no German locale installed";
}

TEST_F(GameProfileTest, ResetRestoresTheDifficultyAndEmptiesTheStore) {
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    Profile* profile = AddProfile(manager);
    profile->difficulty = Unusual();
    profile->GetRecordStore().records.push_back({"a", "b", 1, true});
    profile->GetRecordStore().nameSetA = {"a"};
    profile->GetRecordStore().nameSetB = {"b"};
    // ResetProgress puts the difficulty back to its defaults and empties all three parts of the
    // record store.
    profile->ResetProgress(0);
    ExpectSame(profile->difficulty, DifficultySettings());
    EXPECT_TRUE(profile->GetRecordStore().records.empty());
    EXPECT_TRUE(profile->GetRecordStore().nameSetA.empty());
    EXPECT_TRUE(profile->GetRecordStore().nameSetB.empty());
}

TEST_F(GameProfileTest, HiddenObjectListStatesUseTheInfixOfTheirGameplay) {
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    Profile* profile = AddProfile(manager);
    // The name is the given stem, an infix chosen by currentLevel, the number and ".ffs". Level 0
    // uses "_gdl_se_" and level 1 uses "_gld_ce_", so ("groups", 10) at level 1 gives
    // "groups_gld_ce_10.ffs".
    EXPECT_EQ(profile->HoListStateName("list", 2), L"list_gdl_se_2.ffs");
    profile->currentLevel = 1;
    EXPECT_EQ(profile->HoListStateName("list", 2), L"list_gld_ce_2.ffs");
    EXPECT_EQ(profile->HoListStateName("groups", 10), L"groups_gld_ce_10.ffs");
}

TEST_F(GameProfileTest, SharedVariablesAreTakenOverOnTheFirstSaveAndHandedOnAfterIt) {
    WriteCrossGameplayList({"gold", "key"});
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    Profile* profile = AddProfile(manager);
    SceneTools::SceneVariableManager& se = *profile->GetLevelSE().GetVariables();
    SceneTools::SceneVariableManager& ce = *profile->GetLevelCE().GetVariables();
    // AddProfile saved once already: "se" is marked and took over the bonus game's (empty) values.
    EXPECT_EQ(*se.GetVariable(Profile::kCrossGameplayMark), "1");
    EXPECT_EQ(*ce.GetVariable(Profile::kCrossGameplayMark), "");

    // A profile whose main game has not been saved yet.
    se.SetVariable(Profile::kCrossGameplayMark, "");
    ce.SetVariable("gold", "5");
    ce.SetVariable("key", "iron");
    ce.SetVariable("unlisted", "x");
    se.SetVariable("key", "old");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(*se.GetVariable(Profile::kCrossGameplayMark), "1");
    EXPECT_EQ(*ce.GetVariable(Profile::kCrossGameplayMark), "");
    EXPECT_EQ(*se.GetVariable("gold"), "5");
    EXPECT_EQ(*se.GetVariable("key"), "iron");
    EXPECT_EQ(*se.GetVariable("unlisted"), "");

    // Once marked, a save copies the listed variables the other way, from the current gameplay
    // into the other. ce gets gold "9", and its changed "key" is overwritten with "iron", while
    // its mark stays empty.
    se.SetVariable("gold", "9");
    ce.SetVariable("key", "changed");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(*ce.GetVariable("gold"), "9");
    EXPECT_EQ(*ce.GetVariable("key"), "iron");
    EXPECT_EQ(*ce.GetVariable(Profile::kCrossGameplayMark), "");

    // The bonus game's first save takes them over from the main game.
    profile->currentLevel = 1;
    se.SetVariable("gold", "12");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(*ce.GetVariable(Profile::kCrossGameplayMark), "1");
    EXPECT_EQ(*ce.GetVariable("gold"), "12");
}

TEST_F(GameProfileTest, WithoutTheSharedListTheMarkIsStillSet) {
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    Profile* profile = AddProfile(manager);
    SceneTools::SceneVariableManager& se = *profile->GetLevelSE().GetVariables();
    SceneTools::SceneVariableManager& ce = *profile->GetLevelCE().GetVariables();
    // Without the list file, the save still sets the mark but copies nothing, so se's "gold" stays
    // empty.
    se.SetVariable(Profile::kCrossGameplayMark, "");
    ce.SetVariable("gold", "5");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(*se.GetVariable(Profile::kCrossGameplayMark), "1");
    EXPECT_EQ(*se.GetVariable("gold"), "");
}

// The game's part of a body, up to the field that a damage replaces.
struct DamagedBody {
    // Names the damage in the trace of each case.
    const char* what;
    std::function<void(Halvorn::FileBinary&)> write;
};

// Four raw bytes of the value, with no length or tag, so a count can be written directly.
void WriteU32(Halvorn::FileBinary& file, std::uint32_t value) { file.Write(&value, 4, 1); }

// The fields that come before the record store: the default difficulty block and a value B of 0.
void Head(Halvorn::FileBinary& file) {
    DifficultySettings().Write(file);
    WriteU32(file, 0);  // value B
}

// A record store with nothing in it, laid out by its own Write, so the damage can be placed after
// it.
void EmptyStore(Halvorn::FileBinary& file) { ProfileRecordStore().Write(file); }

// The damages in order: a record count of 0xFFFFFFFF; a name-set count of 1000 followed by a
// single name; a pieces count of 2^30 followed by one entry. Next, after no pieces and a true
// flag, a one-entry list followed by a count of 0x40000000. Last, a body that stops after the
// difficulty block.
const DamagedBody kDamagedBodies[] = {
    {"record count 0xFFFFFFFF",
     [](Halvorn::FileBinary& file) {
         Head(file);
         WriteU32(file, 0xFFFFFFFF);
     }},
    {"name set count past the end",
     [](Halvorn::FileBinary& file) {
         Head(file);
         WriteU32(file, 0);
         WriteU32(file, 1000);
         Halvorn::WriteShortString(file, std::string("a"));
     }},
    {"pieces count 2^30",
     [](Halvorn::FileBinary& file) {
         Head(file);
         EmptyStore(file);
         WriteU32(file, 1u << 30);
         WriteU32(file, 1);
     }},
    {"puzzle list count past the end",
     [](Halvorn::FileBinary& file) {
         Head(file);
         EmptyStore(file);
         WriteU32(file, 0);
         Halvorn::WriteBool(file, true);
         WriteU32(file, 1);
         WriteU32(file, 7);
         WriteU32(file, 0x40000000);
     }},
    {"body cut short", [](Halvorn::FileBinary& file) { DifficultySettings().Write(file); }},
};

TEST_F(GameProfileTest, ADamagedBodyIsAFileErrorAndTheBackupIsRestored) {
    for (const DamagedBody& damage : kDamagedBodies) {
        SCOPED_TRACE(damage.what);
        // Each damage starts from an empty save folder, so no backup from the case before remains.
        fs::remove_all(m_dir / "save");
        std::wstring path;
        {
            ProfileManager manager(SaveFolder());
            manager.LoadProfiles(true);
            Profile* profile = AddProfile(manager);
            profile->nameC = "second save";
            profile->GetRecordStore().records = {{"kept", "record", 3, true}};
            ASSERT_TRUE(profile->Save());
            path = profile->GetProfilePath();
        }
        GameTools::FileFormat format{"QNWPF", 100, true};
        // Only the game's part of the profile body is replaced, using the writer that `damage`
        // supplies.
        format.WriteReplacing(path, damage.write);
        // Messages are cleared so that the error check below counts only what loading logs.
        Halvorn::MessageManager::Instance()->ClearMessages();

        // Loading logs errors, yet Anna loads whole with the second save's name and record. The
        // list has gone to a copy holding that save, and firstLostFlag stays false.
        std::unique_ptr<ProfileManager> manager = LoadManager();
        EXPECT_FALSE(Errors().empty());
        Profile* profile = Find(*manager, L"Anna");
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(profile->IsValid());
        EXPECT_EQ(profile->nameC, "second save");
        EXPECT_EQ(profile->GetRecordStore().records, (std::vector<PendingRecord>{{"kept", "record", 3, true}}));
        EXPECT_FALSE(manager->firstLostFlag);
    }
}

TEST_F(GameProfileTest, ADamagedBodyReadAloneIsAFileError) {
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    Profile* profile = AddProfile(manager);
    for (const DamagedBody& damage : kDamagedBodies) {
        SCOPED_TRACE(damage.what);
        auto file = OpenBody(WriteBody("damaged.bin", damage.write));
        // ReadGameBody must throw a FileError for every damage; a result of "<no error>" would
        // mean that nothing was thrown.
        EXPECT_NE(TestSupport::ThrownText<Halvorn::FileError>([&] { profile->ReadGameBody(*file); }), L"<no error>");
    }
}

TEST_F(GameProfileTest, AListWithNoCurrentProfileHoldsAOneUnitEmptyName) {
    ProfileManager manager(SaveFolder());
    manager.LoadProfiles(true);
    // After the 13-byte start of the list file, no current profile is written as a length of 1 and
    // one zero 16-bit unit: 3 bytes. For "Bo" the length is 3, counting the terminator, followed
    // by three 16-bit units: 7 bytes.
    EXPECT_EQ(ReadBytes(manager.GetListFilePath()).substr(13), std::string("\x01\x00\x00", 3));
    AddProfile(manager, L"Bo");
    manager.SetCurrentProfile(manager.FindProfile(L"Bo"));
    manager.SaveProfileList();
    EXPECT_EQ(ReadBytes(manager.GetListFilePath()).substr(13), std::string("\x03"
                                                                           "B\0o\0\0\0",
                                                                           7));
    std::unique_ptr<ProfileManager> reloaded = LoadManager();
    ASSERT_NE(reloaded->GetCurrentGameProfile(), nullptr);
    EXPECT_EQ(reloaded->GetCurrentGameProfile()->GetName(), L"Bo");
}

TEST_F(GameProfileTest, TheRecordQueueCarriesTheStoreByteForByte) {
    ProfileRecordStore store;
    // Records include a duplicate and the largest 32-bit number, and the name set is given out of
    // order, so any reordering or merging would change the bytes.
    store.records = {{"first", "second", -1, true}, {"", "", 0x7FFFFFFF, false}, {"first", "second", -1, true}};
    store.nameSetA = {"x", "a", "m"};
    store.nameSetB = {"scored"};
    const std::string before = Written([&](Halvorn::FileBinary& file) { store.Write(file); });

    HUDRecordQueue queue;
    queue.records.push_back(std::make_unique<PendingRecord>(PendingRecord{"stale", "", 1, false}));
    queue.names = {"stale"};
    // LoadFrom replaces the stale queue contents: three records and the store's names, not four
    // records.
    queue.LoadFrom(store);
    ASSERT_EQ(queue.records.size(), 3u);
    EXPECT_EQ(*queue.records[1], store.records[1]);
    EXPECT_EQ(queue.names, store.nameSetA);

    ProfileRecordStore saved;
    saved.nameSetB = store.nameSetB;
    // SaveTo writes the records and names, keeping order and duplicates. With nameSetB copied over
    // by hand, the store's bytes match the original's.
    queue.SaveTo(saved);
    EXPECT_EQ(Written([&](Halvorn::FileBinary& file) { saved.Write(file); }), before);

    auto file = OpenBody(WriteBody("store.bin", [&](Halvorn::FileBinary& out) { store.Write(out); }));
    ProfileRecordStore read;
    read.records = {{"old", "", 0, false}};
    // Read replaces the preset "old" record, and its store writes the original bytes again.
    read.Read(*file);
    EXPECT_EQ(Written([&](Halvorn::FileBinary& out) { read.Write(out); }), before);
}

}  // namespace
