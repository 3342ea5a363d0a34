// The profiles screen over the menu scene of the fixture: the welcome box and its default name, new
// profiles and their edge cases, deleting, the list, names that could reach paths, skipped menus,
// damaged profiles and a gameplay asked for with no profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/app/MenuScreensFixture.h"
#include "tests/support/TestStrings.h"

namespace GameAppTest {
namespace {

namespace fs = std::filesystem;

// SCOPED_TRACE takes narrow text, so wide names are turned into narrow strings through
// std::filesystem::path. It is used only to label traces.
std::string Narrow(const std::wstring& text) { return fs::path(text).string(); }

// Paths of the controls in the fixture's menu scene. In the create-profile window, button_0
// confirms and button_1 cancels.
constexpr const char* kWelcomeBox = "window_welcome/controls/edit_box/text";
constexpr const char* kNewBox = "window_create_profile/controls/edit_box/text";
constexpr const char* kConfirm = "window_create_profile/controls/button_0";
constexpr const char* kCancel = "window_create_profile/controls/button_1";

class ProfilesScreen : public MenuScreensFixture {
protected:
    // The profile manager works over this folder. Profile files lie in "profiles" below it, their
    // copies in "profiles_copy", and the list in "profiles.pmf", as the path test checks further
    // down.
    fs::path SaveFolder() const { return m_dir / "save"; }
    // Names come in the order GetProfiles gives them. The tests compare whole vectors, so that
    // order is part of what they check.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& profile : m_profiles->GetProfiles()) names.push_back(profile->GetName());
        return names;
    }
    std::wstring Current() const {
        const auto* current = m_profiles->GetCurrentProfile();
        return current ? current->GetName() : L"<none>";
    }
    Halvorn::GUIEditBox& Box(const char* path) { return Control<Halvorn::GUIEditBox>(path); }
    // The index is appended after "name_0", so index 2 gives the window "name_02" in the list's
    // scroll area.
    Halvorn::GUIWindow& Entry(int index) {
        return Window("window_profiles/controls/scroll/window_users/name_0" + std::to_string(index));
    }
    Halvorn::GUITextLabel& Title(int index) {
        return Control<Halvorn::GUITextLabel>("window_profiles/controls/scroll/window_users/name_0" +
                                              std::to_string(index) + "/title");
    }
    // The current profile as the list file remembers it.
    std::wstring ListedCurrent() const {
        // A second manager reads the save folder from disk. It sees only what the handler wrote
        // there, not the state held by m_profiles.
        TheGame::ProfileManager reread(TestSupport::W(SaveFolder()));
        reread.LoadProfiles(true);
        const auto* current = reread.GetCurrentProfile();
        return current ? current->GetName() : L"<none>";
    }
    // Shows only the create window and raises the track request. The first Step lets the handler
    // take the window over. The text is then set, and the second Step lets the handler react to
    // it: the confirm and cancel states and the empty-name flag.
    void OpenNewProfile(const std::wstring& typed) {
        ShowOnly("window_create_profile");
        Set("_engine_track_new_profile", "1");
        Step();
        Box(kNewBox).SetText(typed);
        Step();
    }
};

TEST_F(ProfilesScreen, WelcomeShowsTheDefaultNameWhichTheFirstKeyReplacesAndConfirmMakesTheProfile) {
    Start();
    ShowOnly("window_welcome");
    Step();
    // Before any key the box holds the default name, and its input is restricted.
    EXPECT_EQ(Box(kWelcomeBox).inputText, L"Player");
    EXPECT_TRUE(Box(kWelcomeBox).restrictedInput);
    // No profile was made for this test, so the scripts are told that none exists.
    EXPECT_EQ(Get("_engine_is_any_profile"), "0");

    Set("_engine_track_welcome", "1");
    Step();
    // The handler answers the scripts' "1" with "track" once it has taken the window over.
    EXPECT_EQ(Get("_engine_track_welcome"), "track");
    EXPECT_EQ(Get("_engine_is_profile_name_empty"), "0");

    Type("B");
    EXPECT_EQ(Box(kWelcomeBox).inputText, L"B") << "the first key replaces the default name";
    Type("ob");
    EXPECT_EQ(Box(kWelcomeBox).inputText, L"Bob");

    // The add request is answered and cleared in one frame, and the welcome tracking ends with it.
    Set("_engine_add_profile", "1");
    Step();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Bob"});
    EXPECT_EQ(Current(), L"Bob");
    EXPECT_EQ(ListedCurrent(), L"Bob") << "profiles.pmf was written";
    EXPECT_EQ(Get("_engine_track_welcome"), "");
    EXPECT_EQ(Get("_engine_add_profile"), "");
    EXPECT_EQ(ShownName(), L"Hello Bob");
    EXPECT_EQ(Get("_engine_is_any_profile"), "1");
    // A new profile starts with no difficulty chosen: level -1 and mode "0".
    EXPECT_EQ(Get("_engine_difficulty_level"), "-1");
    EXPECT_EQ(Get("_difficulty_level_mode"), "0");
}

TEST_F(ProfilesScreen, TheWindowsWaitWhileTheMenuIsDownAndWorkTheRebuiltMenusWidgets) {
    Profiles({L"Anna"});
    Start(true);
    Step();
    // While the menu is destroyed, both requests stay at "1" through a frame: nothing is done
    // without widgets.
    menu->Destroy();
    Set("_engine_track_delete_profile", "1");
    Set("_engine_track_main_menu_options", "1");
    Step();
    EXPECT_EQ(Get("_engine_track_delete_profile"), "1");
    EXPECT_EQ(Get("_engine_track_main_menu_options"), "1");
    // After the rebuild, the very next frame answers both requests on the new widgets.
    menu->Create();
    Step();
    EXPECT_EQ(Get("_engine_track_delete_profile"), "track");
    EXPECT_EQ(Get("_engine_track_main_menu_options"), "track");
    EXPECT_EQ(Control<Halvorn::GUITextLabel>("window_delete_profile/controls/text").text, L"Delete Anna for good");
    EXPECT_EQ(ShownName(), L"Hello Anna");
}

TEST_F(ProfilesScreen, WelcomeWithBlanksOnlyOrAnEmptyBoxGivesTheDefaultName) {
    // Blanks and an empty box both end with the default name "Player". The empty-name flag is set
    // only for the truly empty text, not for blanks.
    for (const std::wstring typed : {L"   ", L""}) {
        SCOPED_TRACE(Narrow(typed));
        Profiles({});
        Start();
        Step();
        Set("_engine_track_welcome", "1");
        Step();
        Box(kWelcomeBox).SetText(typed);
        Step();
        EXPECT_EQ(Get("_engine_is_profile_name_empty"), typed.empty() ? "1" : "0");
        Set("_engine_add_profile", "1");
        Step();
        EXPECT_EQ(Names(), std::vector<std::wstring>{L"Player"});
        EXPECT_EQ(Current(), L"Player");
        // The handler and menu are dropped before "Player" is deleted, so the next round starts
        // with no profile.
        profilesHandler.reset();
        menu.reset();
        m_profiles->DeleteProfile(L"Player");
    }
}

TEST_F(ProfilesScreen, WelcomeWithATakenNameKeepsTheCurrentProfile) {
    // The first listed profile, Anna, is current at the start.
    Profiles({L"Anna", L"Bob"});
    Start();
    Step();
    Set("_engine_track_welcome", "1");
    Step();
    // Typed after the default name, which the first key removes.
    Box(kWelcomeBox).SetText(L"Playerbob");
    Step();
    // Setting the whole text acts like typing from the default name: the first key clears it,
    // leaving "bob".
    EXPECT_EQ(Box(kWelcomeBox).inputText, L"bob");
    Set("_engine_add_profile", "1");
    Step();
    // "bob" matches "Bob" regardless of case, so nothing is added and Anna stays current.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    EXPECT_EQ(Current(), L"Anna");
}

// One create-window case. "existing" lists the profiles before the case. "confirmEnabled" is the
// expected state of button_0. "nameEmpty" and "conflict" are the expected values of
// _engine_is_profile_name_empty and _engine_is_profile_name_conflict after the add request.
struct NewProfileCase {
    const char* what;
    std::vector<std::wstring> existing;
    std::wstring typed;
    bool confirmEnabled;
    const char* nameEmpty;
    std::vector<std::wstring> namesAfter;
    std::wstring currentAfter;
    const char* conflict;
};

TEST_F(ProfilesScreen, NewProfileEdgeCases) {
    // Trimming turns "  Bob " into "Bob". "ANNA" conflicts with "Anna". Blanks with profiles
    // disable confirm, yet the add request still makes "Player". An empty name with no profile
    // leaves confirm enabled, while an empty name with "Player" taken disables it and flags a
    // conflict.
    const NewProfileCase cases[] = {
        {"a new name", {L"Anna"}, L"Bob", true, "0", {L"Anna", L"Bob"}, L"Bob", ""},
        {"blanks around a name are trimmed", {L"Anna"}, L"  Bob ", true, "0", {L"Anna", L"Bob"}, L"Bob", ""},
        {"a taken name, in another case", {L"Anna"}, L"ANNA", true, "0", {L"Anna"}, L"Anna", "1"},
        {"blanks only with profiles", {L"Anna"}, L"   ", false, "1", {L"Anna", L"Player"}, L"Player", ""},
        {"an empty name with no profile", {}, L"", true, "0", {L"Player"}, L"Player", ""},
        {"the default name taken", {L"Player"}, L"", false, "1", {L"Player"}, L"Player", "1"},
    };
    for (const NewProfileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Profiles(c.existing);
        Start();
        Step();
        OpenNewProfile(c.typed);
        EXPECT_EQ(Get("_engine_track_new_profile"), "track");
        EXPECT_EQ(Window(kConfirm).enabled, c.confirmEnabled);
        // With no existing profile there is nothing to return to, so cancel is disabled.
        EXPECT_EQ(Window(kCancel).enabled, !c.existing.empty()) << "cancel needs a profile to go back to";
        EXPECT_EQ(Get("_engine_is_profile_name_empty"), c.nameEmpty);
        Set("_engine_add_profile", "1");
        Step();
        EXPECT_EQ(Names(), c.namesAfter);
        EXPECT_EQ(Current(), c.currentAfter);
        EXPECT_EQ(Get("_engine_is_profile_name_conflict"), c.conflict);
        // Everything a case built is dropped before the next case. The handler, menu and manager
        // go, the two variables that persist between cases are cleared, and the save folder is
        // removed. Profiles(c.existing) then starts from nothing.
        profilesHandler.reset();
        menu.reset();
        m_profiles.reset();
        variables.SetVariable("_engine_is_profile_name_conflict", "");
        variables.SetVariable("_engine_track_new_profile", "");
        fs::remove_all(SaveFolder());
    }
}

// The scripts learn that nobody is left to play, and the menu greets nobody by the deleted name.
TEST_F(ProfilesScreen, DeletingTheLastProfileLeavesNoneAndSaysThatNoneIsLeft) {
    Profiles({L"Anna"});
    Start();
    Step();
    EXPECT_EQ(ShownName(), L"Hello Anna");
    Set("_engine_track_delete_profile", "1");
    Step();
    EXPECT_EQ(Get("_engine_is_last_profile"), "1");
    EXPECT_EQ(Control<Halvorn::GUITextLabel>("window_delete_profile/controls/text").text, L"Delete Anna for good");
    // A marker value, so that the later "0" proves the delete wrote the flag rather than leaving
    // an old value.
    Set("_engine_is_any_profile", "untouched");
    Set("_engine_delete_profile", "1");
    Step();
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(Current(), L"<none>");
    EXPECT_EQ(Get("_engine_delete_profile"), "");
    EXPECT_EQ(Get("_engine_is_any_profile"), "0");
    EXPECT_EQ(ShownName(), L"");
    // The profile file is named after the lowercased profile name.
    EXPECT_FALSE(fs::exists(SaveFolder() / "profiles" / "anna.upf"));
}

TEST_F(ProfilesScreen, DeletingOneOfTwoMakesTheOtherCurrent) {
    // Bob, listed first, is current, so the delete removes Bob and Anna takes his place.
    Profiles({L"Bob", L"Anna"});
    Start();
    Step();
    Set("_engine_track_delete_profile", "1");
    Step();
    EXPECT_EQ(Get("_engine_is_last_profile"), "0");
    Set("_engine_delete_profile", "1");
    Step();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(Current(), L"Anna");
    EXPECT_EQ(ShownName(), L"Hello Anna");
}

TEST_F(ProfilesScreen, TheListShowsTheCurrentProfileFirstAndPressingAnEntryMakesItCurrent) {
    // Cleo, the first listed, is current and fills entry 0. The others follow in the order they
    // were made.
    Profiles({L"Cleo", L"Anna", L"Bob"});
    Start();
    ShowOnly("window_profiles");
    Step();
    Set("_engine_track_profiles", "1");
    Step();
    EXPECT_EQ(Get("_engine_track_profiles"), "track");
    EXPECT_EQ(Title(0).text, L"Cleo");
    EXPECT_EQ(Title(1).text, L"Anna");
    EXPECT_EQ(Title(2).text, L"Bob");
    // Only three profiles exist, so entry 3 has no title and is disabled.
    EXPECT_EQ(Title(3).text, L"");
    EXPECT_FALSE(Entry(0).enabled) << "the current profile cannot be chosen again";
    EXPECT_TRUE(Entry(1).enabled);
    EXPECT_TRUE(Entry(2).enabled);
    EXPECT_FALSE(Entry(3).enabled) << "an entry past the profiles";

    // Entry 2 (Bob) is pressed: the pointer over it, the button down and up.
    const Halvorn::Vector2 parents = Entry(2).GetGlobalPosition();
    // The pointer is placed 10 pixels right of and below the sum of the global position and the
    // entry's own position, which falls inside entry 2.
    PointerAt(static_cast<int>(parents.x + Entry(2).position.x) + 10,
              static_cast<int>(parents.y + Entry(2).position.y) + 10);
    Step();
    EXPECT_TRUE(Entry(2).hovered);
    // Title colours by role: a hovered entry has red 0.6. Other entries have alpha 0.6. The
    // current profile has red 0.8 and full alpha.
    EXPECT_EQ(Title(2).defaultRule->color.r, 0.6f) << "hovered";
    EXPECT_EQ(Title(1).defaultRule->color.a, 0.6f) << "another entry";
    EXPECT_EQ(Title(0).defaultRule->color.r, 0.8f) << "the current profile";
    EXPECT_EQ(Title(0).defaultRule->color.a, 1.0f);
    // Press and release happen in separate frames, and the choice is made once the button comes
    // up.
    SetMouseButton(true);
    Step();
    SetMouseButton(false);
    Step();
    EXPECT_EQ(Current(), L"Bob");
    EXPECT_EQ(ListedCurrent(), L"Bob");
    EXPECT_FALSE(Entry(2).enabled);
    EXPECT_TRUE(Entry(0).enabled) << "the former current profile can be chosen again";
    EXPECT_EQ(ShownName(), L"Hello Bob");
    // Colours follow one frame later: Bob is now drawn as current, and Cleo as an ordinary entry.
    Step();
    EXPECT_EQ(Title(2).defaultRule->color.r, 0.8f);
    EXPECT_EQ(Title(2).defaultRule->color.a, 1.0f);
    EXPECT_EQ(Title(0).defaultRule->color.a, 0.6f);
}

TEST_F(ProfilesScreen, TheListShowsNoMoreEntriesThanTheSceneHasAndManyProfilesAreFlagged) {
    std::vector<std::wstring> names;
    // Fifteen names, "pa" up to "po", in list order.
    for (int i = 0; i < 15; ++i) names.push_back(std::wstring(L"p") + static_cast<wchar_t>(L'a' + i));
    Profiles(names);
    Start();
    Step();
    // Fifteen profiles set the scripts' many-profiles flag.
    EXPECT_EQ(Get("_too_many_profiles"), "1");
    Set("_engine_track_profiles", "1");
    Step();
    EXPECT_EQ(Title(0).text, L"pa");
    EXPECT_EQ(Title(3).text, L"pd");
    // Only the first four entries are checked. Entry 0 is the current profile and is disabled, and
    // the rest are enabled.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Entry(i).enabled, i != 0);
}

TEST_F(ProfilesScreen, NamesThatLookLikePathsGiveFilesInsideTheProfilesFolderThatLoadAgain) {
    const std::wstring longName(300, L'x');
    const std::wstring names[] = {L"../../evil", L"a\\b/c", L"..", L"tab\there\x01", longName};
    Profiles({L"Anna"});
    Start();
    Step();
    for (const std::wstring& name : names) {
        OpenNewProfile(name);
        Set("_engine_add_profile", "1");
        Step();
        // The track request is cleared, so that the "1" set by the next OpenNewProfile is a fresh
        // request.
        Set("_engine_track_new_profile", "");
    }
    // The 300-letter name is expected back cut to 254 letters.
    const std::wstring cut(254, L'x');
    // Nothing outside the profile folders, the list file and the test's data.
    const fs::path top = SaveFolder().parent_path();
    EXPECT_FALSE(fs::exists(top.parent_path() / "evil.upf"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
        const fs::path relative = fs::relative(entry.path(), top);
        const std::string first = relative.begin()->string();
        EXPECT_TRUE(first == "root" || first == "save") << entry.path();
        // Only entries below "save" get the second check. Entries under "root", and the "save"
        // folder itself, are skipped.
        if (first != "save" || relative == "save") continue;
        const std::string second = std::next(relative.begin())->string();
        EXPECT_TRUE(second == "profiles" || second == "profiles_copy" || second == "profiles.pmf") << entry.path();
    }
    // Every regular file in the profiles folder has the ".upf" extension, whatever the profile
    // name held.
    for (const fs::directory_entry& entry : fs::directory_iterator(SaveFolder() / "profiles")) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().extension(), ".upf") << entry.path();
        }
    }

    // Reloading from disk proves that every saved file reads back to its full name.
    TheGame::ProfileManager reread(TestSupport::W(SaveFolder()));
    reread.LoadProfiles(true);
    std::vector<std::wstring> found;
    for (const auto& profile : reread.GetProfiles()) found.push_back(profile->GetName());
    for (const std::wstring expected : {L"../../evil", L"a\\b/c", L"..", L"tab\there\x01"})
        EXPECT_NE(std::find(found.begin(), found.end(), expected), found.end()) << Narrow(expected);
    EXPECT_NE(std::find(found.begin(), found.end(), cut), found.end()) << "300 letters are cut to 254";
    // Six profiles: Anna plus the five names typed.
    EXPECT_EQ(found.size(), 6u);
    EXPECT_FALSE(reread.firstLostFlag);
}

TEST_F(ProfilesScreen, SkippedMenusWithNoProfileMakePlayerReadyForBothGameplays) {
    // The mere presence of this file, even with no content, makes the menus be skipped.
    WriteData("data\\ui\\skip_menus.txt", "");
    Profiles({});
    Start();
    // With no profile, skipping the menus makes "Player" and saves it as current.
    ASSERT_EQ(Names(), std::vector<std::wstring>{L"Player"});
    EXPECT_EQ(ListedCurrent(), L"Player");
    TheGame::Profile& player = *m_profiles->GetCurrentGameProfile();
    EXPECT_EQ(player.currentLevel, 0u) << "the main game last";
    EXPECT_EQ(player.GetLevelSE().locationFirst, 0);
    EXPECT_EQ(player.GetLevelSE().locationSecond, 1) << "the main game starts in the yard";
    EXPECT_EQ(player.GetLevelCE().locationFirst, 1);
    EXPECT_EQ(player.GetLevelCE().locationSecond, 0);
    // The difficulty mode stays -1, and hint recharge keeps the default value of
    // DifficultySettings.
    EXPECT_EQ(player.difficulty.mode, -1);
    EXPECT_EQ(player.difficulty.hintRecharge, TheGame::DifficultySettings{}.hintRecharge);
}

TEST_F(ProfilesScreen, SkippedMenusWithAProfileTakeItsModeFromItsRecord) {
    WriteData("data\\ui\\skip_menus.txt", "");
    TheGame::Profile& anna = *Profiles({L"Anna"}).GetCurrentGameProfile();
    // The mode is stored in the level record's variables before Start, so Start must read it from
    // there.
    anna.GetCurrentLevel().GetVariables()->SetVariable("_difficulty_level_mode", "2");
    Start();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(anna.difficulty.mode, 2);
    // Taking the mode from the record also fills the hint variable.
    EXPECT_FALSE(anna.GetCurrentLevel().GetVariables()->GetVariable("_difficulty_level_hint")->empty());
}

TEST_F(ProfilesScreen, ADamagedProfileWithoutBackupIsReported) {
    Profiles({L"Anna", L"Bob"});
    // The file name is taken before the manager is dropped. The damage is then done on disk, and a
    // new manager loads it.
    const std::wstring bobFile = m_profiles->FindProfile(L"Bob")->GetFileName();
    m_profiles.reset();
    const fs::path file = SaveFolder() / "profiles" / fs::path(bobFile);
    // Bob's file is cut to half its size, and its copy in "profiles_copy" is removed, so no backup
    // remains to restore it from.
    fs::resize_file(file, fs::file_size(file) / 2);
    fs::remove_all(SaveFolder() / "profiles_copy" / fs::path(bobFile));
    m_profiles = std::make_unique<TheGame::ProfileManager>(TestSupport::W(SaveFolder()));
    m_profiles->LoadProfiles(true);
    // The loader flags the loss. Start then passes it on to the scripts and to the log.
    ASSERT_TRUE(m_profiles->firstLostFlag);
    Start();
    Step();
    EXPECT_EQ(Get("_engine_is_profile_corrupted"), "1");
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Anna"});
    bool logged = false;
    for (const std::wstring& line : LogLines())
        logged = logged || line.find(L"Some profiles were corrupted.") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ProfilesScreen, AGameplayAskedForWithNoProfileIsLoggedAndDropped) {
    Profiles({});
    Start();
    Set("_gameplay_type", "ce");
    Step();
    EXPECT_EQ(Get("_gameplay_type"), "");
    // The request is cleared in the frame that refuses it, so the next Step finds nothing and logs
    // no second error.
    EXPECT_EQ(Errors(L"Cannot start the gameplay 'ce'").size(), 1u);
    Step();
    EXPECT_EQ(Errors(L"Cannot start the gameplay 'ce'").size(), 1u);
}

TEST_F(ProfilesScreen, AGameplayStartsAtItsStartLocation) {
    TheGame::Profile& anna = *Profiles({L"Anna"}).GetCurrentGameProfile();
    Start();
    Step();
    // The start-location flag is taken and cleared with the "ce" request, and that gameplay begins
    // at location 1.
    Set("_engine_set_start_location_ce", "1");
    Set("_gameplay_type", "ce");
    Step();
    EXPECT_EQ(anna.currentLevel, 1u);
    EXPECT_EQ(anna.GetLevelCE().locationFirst, 1);
    EXPECT_EQ(Get("_engine_set_start_location_ce"), "");
    Set("_gameplay_type", "se");
    Step();
    // Asking for "se" switches the current level back to 0.
    EXPECT_EQ(anna.currentLevel, 0u);
}

}  // namespace
}  // namespace GameAppTest
