/*
 * Checks that a ProfileHOG keeps two level records, SE and CE, plus an achievement set. A save
 * followed by a fresh load must bring all of them back. Resetting one level or the whole progress
 * must clear the right state and folders, and currentLevel must pick the record. A broken quest
 * file must abort loading through the profile manager and leave every save file as it was. The
 * fixture's helpers share one save folder: Fill and ExpectFilled write and check a tagged value in
 * every part of a level, and SaveFiles snapshots the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "gametools/framework/ProfileManagerBase.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/profile/ProfileHOG.h"
#include "questengine/quests/QuestGraph.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/questengine/profile/ProfileFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using QuestEngine::ProfileHOG;
using QuestEngine::ProfileHOGLevel;

// Copies each wide character into a char one at a time, which leaves plain ASCII text, as in these
// test paths, unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Makes the manager create ProfileHOG objects in its own save folder, so AddProfile and
// LoadProfiles go through the same class as the other tests.
class ProfileManager : public GameFramework::ProfileManagerBase {
public:
    using ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(int mode, const std::wstring& name,
                                                              bool restore) override {
        return std::make_unique<ProfileHOG>(GetSaveFolder(), mode, name, restore);
    }
};

class ProfileHOGTest : public QuestEngineTest::ProfileFixture {
protected:
    std::wstring SaveFolder() const { return TestSupport::W(m_dir / "save"); }

    // A new player, reset and with the game's achievement set.
    std::unique_ptr<ProfileHOG> NewProfile() {
        auto profile =
            std::make_unique<ProfileHOG>(SaveFolder(), GameFramework::ProfileBase::kNewPlayer, L"Anna", false);
        // ResetProgress(1) replaces the achievement set with an empty one, as the reset test
        // shows, so Register must come after it or the two achievements would be lost.
        profile->ResetProgress(1);
        Register(*profile);
        return profile;
    }

    static void Register(ProfileHOG& profile) {
        // After SetProgress("collector", "coin") the states text reads "1/3|locked": collector
        // counts one of its three, and quick, registered with 0, stays locked.
        profile.GetAchievements()->AddAchievement("collector", 3);
        profile.GetAchievements()->AddAchievement("quick", 0);
    }

    // The profile of that file as the profile manager reads it, with the achievements registered
    // between the reset and the load.
    std::unique_ptr<ProfileHOG> Reload(const ProfileHOG& saved) {
        auto profile = std::make_unique<ProfileHOG>(SaveFolder(), 0, saved.GetFileName(), false);
        profile->Reset(0);
        Register(*profile);
        // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions
        // returning void; a failed load is reported and the test goes on with whatever the profile
        // holds.
        EXPECT_TRUE(profile->Load());
        return profile;
    }

    // Every field gets either a fixed value or one carrying the tag, so checking SE and CE after
    // one save shows that neither level's data leaked into the other.
    static void Fill(ProfileHOGLevel& level, const std::string& tag) {
        level.locationFirst = 1;
        level.locationSecond = 2;
        level.valueA = 0.25f;
        level.valueB = 4;
        level.gameTime = 80.5f;
        level.completed = true;
        level.GetSceneProfile("hall_" + tag)->GetGroupNames(0) = {"keys"};
        level.SaveSceneProgress(*level.FindSceneProfile("hall_" + tag));
        level.GetSubscreenStateA()->currentName = "drawer_" + tag;
        level.GetDialogState()->dialogName = "intro_" + tag;
        level.GetInventory()->entries = {{"rope_" + tag, {"well"}, 1}};
        level.GetVariables()->SetVariable("_tag", tag);
        level.GetHintSystem()->GetQuestGraph().FindQuest("open_" + tag)->solved = true;
        level.GetHintSystem()->GetAlternativeQuestGraph().FindQuest("spare_" + tag)->solved = true;
    }

    static void ExpectFilled(ProfileHOGLevel& level, const std::string& tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(level.locationFirst, 1);
        EXPECT_EQ(level.locationSecond, 2);
        EXPECT_EQ(level.valueA, 0.25f);
        EXPECT_EQ(level.valueB, 4u);
        EXPECT_EQ(level.gameTime, 80.5f);
        EXPECT_TRUE(level.completed);
        ASSERT_EQ(level.GetScenes().size(), 1u);
        EXPECT_EQ(level.GetScenes()[0]->GetGroupNames(0), std::vector<std::string>{"keys"});
        EXPECT_EQ(level.GetSubscreenStateA()->currentName, "drawer_" + tag);
        EXPECT_EQ(level.GetDialogState()->dialogName, "intro_" + tag);
        ASSERT_EQ(level.GetInventory()->entries.size(), 1u);
        EXPECT_EQ(level.GetInventory()->entries[0].itemName, "rope_" + tag);
        EXPECT_EQ(*level.GetVariables()->GetVariable("_tag"), tag);
        EXPECT_TRUE(level.GetHintSystem()->GetQuestGraph().FindQuest("open_" + tag)->solved);
        EXPECT_TRUE(level.GetHintSystem()->GetAlternativeQuestGraph().FindQuest("spare_" + tag)->solved);
    }

    // Every file under the save folder with its bytes.
    std::map<std::string, std::string> SaveFiles() const {
        std::map<std::string, std::string> files;
        // Walks the level subfolders too; since the keys are paths, comparing two maps compares
        // both the set of files and their bytes.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir / "save"))
            if (entry.is_regular_file())
                files[entry.path().string()] = TestSupport::TempDir::Read(entry.path().string());
        return files;
    }
};

TEST_F(ProfileHOGTest, WriteAndReadBringBothLevelsAndTheAchievementsBack) {
    auto profile = NewProfile();
    Fill(profile->GetLevelSE(), "se");
    Fill(profile->GetLevelCE(), "ce");
    profile->GetAchievements()->SetProgress("collector", "coin");
    ASSERT_TRUE(profile->Save());

    auto read = Reload(*profile);
    ExpectFilled(read->GetLevelSE(), "se");
    ExpectFilled(read->GetLevelCE(), "ce");
    EXPECT_EQ(read->GetAchievements()->GetStatesText(), "1/3|locked");
}

TEST_F(ProfileHOGTest, NewGameOfOneLevelAndResetOfAll) {
    auto profile = NewProfile();
    Fill(profile->GetLevelSE(), "se");
    Fill(profile->GetLevelCE(), "ce");
    profile->GetAchievements()->SetProgress("collector", "coin");
    ASSERT_TRUE(profile->Save());
    // The level folders "se" and "ce" sit under the state folder, and the SE scene file proves the
    // save wrote scene progress there.
    const std::string seFolder = Narrow(profile->GetStateFolder());
    ASSERT_TRUE(std::filesystem::exists(seFolder + "/se/hall_se.sif"));

    // Resetting SE deletes its folder on disk at once and clears its scenes and completed flag,
    // while its dialog state and the whole CE record stay as they were.
    profile->ResetLevelSE();
    EXPECT_FALSE(std::filesystem::exists(seFolder + "/se/hall_se.sif")) << "the folder was deleted before the save";
    EXPECT_TRUE(std::filesystem::exists(seFolder + "/ce/hall_ce.sif"));
    EXPECT_EQ(profile->GetLevelSE().GetDialogState()->dialogName, "intro_se");
    EXPECT_TRUE(profile->GetLevelSE().GetScenes().empty());
    EXPECT_FALSE(profile->GetLevelSE().completed);
    ExpectFilled(profile->GetLevelCE(), "ce");

    // The whole reset clears the in-memory CE record and the achievements, but deletes nothing on
    // disk.
    profile->ResetProgress(1);
    EXPECT_TRUE(profile->GetLevelCE().GetInventory()->entries.empty());
    EXPECT_EQ(profile->GetLevelCE().GetDialogState()->dialogName, "");
    EXPECT_FALSE(profile->GetLevelCE().completed);
    EXPECT_EQ(profile->GetAchievements()->GetStatesText(), "") << "a new, empty set";
    EXPECT_TRUE(std::filesystem::is_directory(seFolder + "/ce")) << "no folder is touched";
}

TEST_F(ProfileHOGTest, CurrentLevelChoosesTheRecord) {
    auto profile = NewProfile();
    // Level 1 selects CE, while 0 and 2 both select SE; in each case the reported level folder is
    // that record's folder and already exists.
    for (const std::uint32_t level : {0u, 1u, 2u}) {
        profile->currentLevel = level;
        EXPECT_EQ(&profile->GetCurrentLevel(), level == 1 ? &profile->GetLevelCE() : &profile->GetLevelSE());
        const std::wstring folder = profile->GetLevelFolder();
        EXPECT_EQ(folder, profile->GetCurrentLevel().GetFolder());
        EXPECT_TRUE(std::filesystem::is_directory(Narrow(folder)));
    }
}

TEST_F(ProfileHOGTest, BrokenHintFilesEndTheProgramAndTouchNoProfileFile) {
    {
        // The manager lives only in this block, so the profile is saved, backed up and destroyed
        // before the snapshot is taken.
        ProfileManager manager(SaveFolder());
        manager.AddProfile(L"Anna");
        ProfileHOG* profile = static_cast<ProfileHOG*>(manager.FindProfile(L"Anna"));
        Fill(profile->GetLevelSE(), "se");
        ASSERT_TRUE(profile->Save());
        ASSERT_TRUE(profile->UpdateBackupCopy());
    }
    const auto before = SaveFiles();
    // Quest open_se depends on "none", which no quest defines; the quest graph tests treat such a
    // parent as a data error, and here it must surface as a FatalError from LoadProfiles.
    WriteQuests(
        "data\\hint_system\\quest_se.xml",
        {"end", std::nullopt, {TestSupport::After(TestSupport::ClickRow("hall", "open_se", "door"), {"none"})}});
    ProfileManager manager(SaveFolder());
    EXPECT_THROW(manager.LoadProfiles(true), Halvorn::FatalError);
    EXPECT_EQ(SaveFiles(), before);
}

}  // namespace
