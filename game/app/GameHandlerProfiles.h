// The work behind the main menu's four profile windows (welcome, new profile, delete profile and the
// profile list): it creates, selects and deletes profiles, fills the windows' texts and list
// entries, starts a gameplay at its start location and publishes the current profile's facts for the
// menu's scripts. Everything it exchanges with the scripts is an application-wide variable; a window
// is worked while its tracker reads "track".
#pragma once

#include <string>
#include <vector>

#include "gametools/framework/GameHandlerProfilesBase.h"

namespace Halvorn {
class GUIButton;
class GUIEditBox;
class GUIScrollArea;
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class GameMainMenu;
class LevelManager;
class Profile;
class ProfileManager;

class GameHandlerProfiles : public GameFramework::GameHandlerProfilesBase {
public:
    // The list shows entries "name_00" to "name_99" of the scene, those that exist.
    static constexpr int kMaxEntries = 100;
    // From this many profiles on, "_too_many_profiles" reads "1".
    static constexpr std::size_t kManyProfiles = 15;

    // None is owned. With "_engine_skip_menus" set, the current profile (made as "Player" when there
    // is none) is readied for play at once.
    GameHandlerProfiles(LevelManager* levelManager, GUITools::GUITextTool* textTool, ProfileManager* profileManager,
                        GameMainMenu* mainMenu);

    void Update() override;
    const char* GetName() const override { return "GameHandlerProfiles"; }

private:
    void SkipMenus();
    void StartGameplay();
    void OpenWindows();
    void FindWidgets();
    void UpdateWelcomeWindow();
    void UpdateNewProfileWindow();
    void UpdateDeleteProfileWindow();
    void UpdateProfilesWindow();
    void RefreshProfileList();
    void RefreshProfileInfo();
    void PublishCrossGameplayVariables(Profile& profile);
    void PublishDifficulty(Profile& profile);
    // Adds the profile when no profile of the name exists, makes it current and writes the list;
    // false when the name was taken.
    bool CreateProfile(const std::wstring& name);
    void StartAt(Profile& profile, bool bonus);
    Profile& CurrentProfileOrFatal() const;
    std::wstring CurrentName() const;
    std::wstring DefaultName() const;
    bool AnyProfile() const;
    void Set(const std::string& name, const std::string& value);
    template <class Widget>
    Widget* Find(const std::string& path) const;

    LevelManager* m_levelManager;
    GUITools::GUITextTool* m_textTool;
    ProfileManager* m_profileManager;
    GameMainMenu* m_mainMenu;
    SceneTools::SceneVariableManager* m_variables;
    bool m_initialised = false;
    // The menu scene the widgets belong to; null while the menu is down.
    const SceneTools::ScenePlayer* m_widgetScene = nullptr;
    bool m_defaultNameReplaced = false;

    const std::string* m_trackWelcome = nullptr;
    const std::string* m_trackNewProfile = nullptr;
    const std::string* m_trackDeleteProfile = nullptr;
    const std::string* m_trackProfiles = nullptr;
    const std::string* m_selectGameplayType = nullptr;
    const std::string* m_gameplayTypeTemp = nullptr;
    const std::string* m_difficultyLevel = nullptr;
    const std::string* m_gameplayType = nullptr;
    const std::string* m_addProfile = nullptr;
    const std::string* m_deleteProfile = nullptr;

    Halvorn::GUIEditBox* m_welcomeName = nullptr;
    Halvorn::GUIEditBox* m_newProfileName = nullptr;
    Halvorn::GUIWindow* m_confirmButton = nullptr;
    Halvorn::GUIWindow* m_cancelButton = nullptr;
    Halvorn::GUITextLabel* m_deleteText = nullptr;
    Halvorn::GUITextLabel* m_profileNameText = nullptr;
    Halvorn::GUIWindow* m_listButton = nullptr;
    Halvorn::GUIScrollArea* m_scroll = nullptr;
    std::vector<Halvorn::GUIWindow*> m_entries;
    std::vector<Halvorn::GUITextLabel*> m_titles;
    std::vector<std::wstring> m_names;
};

}  // namespace TheGame
