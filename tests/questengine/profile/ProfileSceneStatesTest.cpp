/*
 * Checks how ProfileHOG writes scene states into per-level folders: immediate saves, in-memory
 * stores restored and later flushed, and the refusal of names that would leave the level folder.
 * Each test builds real started scenes through a ScenePlayerCreatorBase and marks each one with a
 * "_mark" variable. The mark a scene ends up with then shows which saved state, if any, was loaded
 * into it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/gui_sound/gui/GUIManager.h"
#include "questengine/profile/ProfileHOG.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

using QuestEngine::ProfileHOG;

class ProfileSceneStates : public ScenePlayerTest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SceneTools::ScenePlayerCreatorBase::Values values;
        values.resources = &Keeper();
        m_creator = std::make_unique<SceneTools::ScenePlayerCreatorBase>(values);
        m_profile = std::make_unique<ProfileHOG>(TestSupport::W(m_save.Path()), GameFramework::ProfileBase::kNewPlayer,
                                                 L"Anna", false);
    }

    // Undoes SetUp in reverse order: the profile first, then the adopted players, the creator and
    // finally the base fixture.
    void TearDown() override {
        m_profile.reset();
        DestroyPlayers();
        m_creator.reset();
        PlayerFixture::TearDown();
    }

    // A started scene of that name whose variable "_mark" holds `mark`.
    SceneTools::ScenePlayer* Scene(const std::string& name, const std::string& mark) {
        ScenePlayerTest::SceneSetup setup{.name = name, .layers = {ScenePlayerTest::Box("floor", "0 0", "10 10")}};
        const std::string file = WriteScene(name + "\\" + name + ".xml", setup);
        SceneTools::ScenePlayer& player =
            Adopt(m_creator->CreateScene(name, file, Gui().middleLayer, nullptr, nullptr, false));
        player.Start();
        // Set after Start, so the mark is part of the running scene's state that a save records or
        // a load replaces.
        player.GetVariables()->SetVariable("_mark", mark);
        return &player;
    }

    std::string StateFile(const std::string& level, const std::string& name) const {
        const std::wstring folder = m_profile->GetStateFolder();
        // For example, level "se" and name "hall" give the state folder followed by /se/hall.scf.
        return std::string(folder.begin(), folder.end()) + "/" + level + "/" + name + ".scf";
    }

    static std::string Mark(SceneTools::ScenePlayer* player) { return *player->GetVariables()->GetVariable("_mark"); }

    TestSupport::TempDir m_save;
    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> m_creator;
    std::unique_ptr<ProfileHOG> m_profile;
};

TEST_F(ProfileSceneStates, ExtraScenesOfTheMainGameAreSavedForTheBonusGameToo) {
    // In the main game an extra scene is written to both level folders, so the bonus game finds a
    // copy later; an ordinary scene like hall goes only to SE.
    m_profile->SaveSceneState(Scene("extra_room", "main"), L"extra_room");
    EXPECT_TRUE(std::filesystem::exists(StateFile("se", "extra_room")));
    EXPECT_TRUE(std::filesystem::exists(StateFile("ce", "extra_room")));

    m_profile->SaveSceneState(Scene("hall", "main"), L"hall");
    EXPECT_TRUE(std::filesystem::exists(StateFile("se", "hall")));
    EXPECT_FALSE(std::filesystem::exists(StateFile("ce", "hall")));

    m_profile->currentLevel = ProfileHOG::kBonusLevel;
    // In the bonus level an extra scene is written to CE only.
    m_profile->SaveSceneState(Scene("extra_yard", "bonus"), L"extra_yard");
    EXPECT_TRUE(std::filesystem::exists(StateFile("ce", "extra_yard")));
    EXPECT_FALSE(std::filesystem::exists(StateFile("se", "extra_yard")));

    SceneTools::ScenePlayer* room = Scene("extra_room", "fresh");
    // With the bonus level current, loads read the CE folder.
    m_profile->LoadSceneState(room, L"extra_room");
    EXPECT_EQ(Mark(room), "main") << "the bonus game reads the copy";
    SceneTools::ScenePlayer* hall = Scene("hall", "fresh");
    m_profile->LoadSceneState(hall, L"hall");
    EXPECT_EQ(Mark(hall), "fresh") << "no state in this level's folder";
}

TEST_F(ProfileSceneStates, StoredStatesAreRestoredAndFlushedToFiles) {
    SceneTools::ScenePlayer* hall = Scene("hall", "stored");
    // Store keeps the state in memory only, so no file appears until FlushSceneStates.
    m_profile->StoreSceneState(hall, L"hall");
    EXPECT_FALSE(std::filesystem::exists(StateFile("se", "hall")));
    SceneTools::ScenePlayer* again = Scene("hall", "fresh");
    m_profile->RestoreSceneState(again, L"hall");
    EXPECT_EQ(Mark(again), "stored");

    m_profile->FlushSceneStates();
    EXPECT_TRUE(std::filesystem::exists(StateFile("se", "hall")));
    SceneTools::ScenePlayer* later = Scene("hall", "fresh");
    m_profile->RestoreSceneState(later, L"hall");
    EXPECT_EQ(Mark(later), "stored") << "read from the file";
}

TEST_F(ProfileSceneStates, NamesThatLeaveTheFolderAreRefused) {
    SceneTools::ScenePlayer* hall = Scene("hall", "x");
    const std::size_t errors = LogErrors().size();
    // Five names (a parent step, a root, a backslash, a bare ".." and nothing) each go through
    // three calls, giving 15 refusals; the flush adds no error because nothing was stored.
    for (const wchar_t* name : {L"../hall", L"/tmp/hall", L"a\\b", L"..", L""}) {
        m_profile->SaveSceneState(hall, name);
        m_profile->StoreSceneState(hall, name);
        m_profile->RestoreSceneState(hall, name);
    }
    m_profile->FlushSceneStates();
    EXPECT_EQ(LogErrors().size(), errors + 15);
    EXPECT_FALSE(std::filesystem::exists(m_save / "profiles/hall.scf"));
    EXPECT_FALSE(std::filesystem::exists(StateFile("se", "")));
}

}  // namespace
