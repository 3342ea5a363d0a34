/*
 * Runs the main menu's profile windows by polling application-wide scene variables each frame. A
 * tracker set to "1" by the scripts opens a window, and OpenWindows answers "track". While a
 * tracker reads "track", the matching Update*Window method reads the widgets and command variables
 * such as "_engine_add_profile", clears each command it obeys and publishes the outcome as
 * variables. FindWidgets looks the widget pointers up again whenever the menu scene is built or
 * replaced, and they are used only while a scene exists. Each profile change goes through the
 * profile manager and is followed by SaveProfileList and RefreshProfileInfo, which republishes the
 * current profile's facts.
 */
#include "game/app/GameHandlerProfiles.h"

#include <memory>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIScrollArea.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "game/app/DifficultySettings.h"
#include "game/app/GameMainMenu.h"
#include "game/app/LevelManager.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "gametools/gui/GUITextTool.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr const char* kDefaultNameText = "main_menu/welcome/player";
constexpr const char* kProfileNameText = "main_menu/profile_name";
constexpr const char* kDeleteText = "main_menu/delete_profile/text";
// The mark in the localised texts that WithName replaces with a profile's name.
constexpr const wchar_t* kNameMark = L"%PROFILE_NAME%";
// Each list entry's layer is this prefix plus two digits, so index 7 gives
// "window_profiles/controls/scroll/window_users/name_07".
constexpr const char* kEntryPrefix = "window_profiles/controls/scroll/window_users/name_";
constexpr const char* kDifficultyModeVariable = "_difficulty_level_mode";
constexpr const char* kEngineDifficultyVariable = "_engine_difficulty_level";

// The current entry and the others differ only in alpha (1.0 against 0.6), so the others look
// faded; a hovered entry keeps full alpha with a lower first component.
const Halvorn::Color kCurrentColour{0.8f, 1.0f, 1.0f, 1.0f};
const Halvorn::Color kHoveredColour{0.6f, 1.0f, 1.0f, 1.0f};
const Halvorn::Color kOtherColour{0.8f, 1.0f, 1.0f, 0.6f};

// The text comes in by value, so every occurrence of the mark is replaced in a copy and the
// caller's text is untouched.
std::wstring WithName(std::wstring text, const std::wstring& name) {
    Halvorn::ReplaceAll(text, kNameMark, name);
    return text;
}

// A null window is ignored.
void SetEnabled(Halvorn::GUIWindow* window, bool enabled) {
    if (!window) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

// Two decimal digits with a leading zero: 7 gives "07" and 42 gives "42". Callers pass only 0 to
// kMaxEntries - 1 (99), so two digits always suffice.
std::string TwoDigits(int index) {
    return std::string{static_cast<char>('0' + index / 10), static_cast<char>('0' + index % 10)};
}

}  // namespace

GameHandlerProfiles::GameHandlerProfiles(LevelManager* levelManager, GUITools::GUITextTool* textTool,
                                         ProfileManager* profileManager, GameMainMenu* mainMenu)
    : m_levelManager(levelManager),
      m_textTool(textTool),
      m_profileManager(profileManager),
      m_mainMenu(mainMenu),
      m_variables(mainMenu->GetVariables()) {
    // The skip check reads the variable directly because it runs before any binding exists.
    if (*m_variables->GetVariable("_engine_skip_menus") == "1") SkipMenus();
    // Binding stores pointers to the variables' values, so each dereference in Update sees what
    // the scripts last wrote.
    m_variables->BindVariable("_engine_track_welcome", m_trackWelcome);
    m_variables->BindVariable("_engine_track_new_profile", m_trackNewProfile);
    m_variables->BindVariable("_engine_track_delete_profile", m_trackDeleteProfile);
    m_variables->BindVariable("_engine_track_profiles", m_trackProfiles);
    m_variables->BindVariable("_select_gameplay_type_bro", m_selectGameplayType);
    m_variables->BindVariable("_gameplay_type_temp", m_gameplayTypeTemp);
    m_variables->BindVariable(kEngineDifficultyVariable, m_difficultyLevel);
    m_variables->BindVariable("_gameplay_type", m_gameplayType);
    m_variables->BindVariable("_engine_add_profile", m_addProfile);
    m_variables->BindVariable("_engine_delete_profile", m_deleteProfile);
}

void GameHandlerProfiles::SkipMenus() {
    // With profiles present, only the current game profile's difficulty is restored: the mode is
    // parsed from its level variables and applied back to them.
    if (AnyProfile()) {
        if (Profile* profile = m_profileManager->GetCurrentGameProfile()) {
            if (SceneTools::SceneVariableManager* levelVariables = profile->GetCurrentLevel().GetVariables()) {
                profile->difficulty.mode =
                    Halvorn::CAtoi(levelVariables->GetVariable(kDifficultyModeVariable)->c_str());
                ApplyDifficultySettings(*levelVariables, profile->difficulty);
            }
        }
        return;
    }
    // With no profile, a "Player" profile is made current and saved. The CE level is reset and
    // placed first and the SE level second, so currentLevel ends at 0. Difficulty then returns to
    // its defaults.
    m_profileManager->SetCurrentProfile(m_profileManager->AddProfile(L"Player"));
    m_profileManager->SaveProfileList();
    Profile& profile = CurrentProfileOrFatal();
    profile.ResetLevelCE();
    StartAt(profile, true);
    profile.ResetLevelSE();
    StartAt(profile, false);
    profile.difficulty = DifficultySettings{};
}

void GameHandlerProfiles::StartAt(Profile& profile, bool bonus) {
    // A bonus start selects kBonusLevel and any other start selects level 0; the location then
    // comes from the level manager's start level for that kind.
    profile.currentLevel = bonus ? QuestEngine::ProfileHOG::kBonusLevel : 0;
    const LevelId start = m_levelManager->GetStartLevel(bonus);
    profile.SetCurrentLocation(static_cast<std::int32_t>(start.stage), static_cast<std::int32_t>(start.level));
}

void GameHandlerProfiles::Update() {
    // While play runs the menu is taken down and its widgets with it: the windows wait for the next
    // menu, whose building renews the widgets.
    SceneTools::ScenePlayer* scene = m_mainMenu->GetScene();
    // Widgets are found again on the first scene, on a freshly built menu, and on any scene other
    // than last frame's. m_widgetScene is stored even when null, so a menu that returns after play
    // counts as new.
    if (scene && (!m_initialised || m_mainMenu->IsJustBuilt() || scene != m_widgetScene)) {
        m_initialised = true;
        FindWidgets();
    }
    m_widgetScene = scene;
    // This runs before the null-scene return, so a gameplay request is obeyed while the menu is
    // down too.
    if (!m_gameplayType->empty()) StartGameplay();
    if (!scene) return;

    // Only one window is worked per frame, in this priority. OpenWindows runs only when no tracker
    // reads "track".
    if (*m_trackWelcome == "track") {
        UpdateWelcomeWindow();
    } else if (*m_trackNewProfile == "track") {
        UpdateNewProfileWindow();
    } else if (*m_trackDeleteProfile == "track") {
        UpdateDeleteProfileWindow();
    } else if (*m_trackProfiles == "track") {
        UpdateProfilesWindow();
    } else {
        OpenWindows();
    }
}

void GameHandlerProfiles::StartGameplay() {
    // Each start-location flag is cleared first, then one level kind is reset and placed at its
    // start.
    if (!m_variables->GetVariable("_engine_set_start_location_se")->empty()) {
        Set("_engine_set_start_location_se", "");
        Profile& profile = CurrentProfileOrFatal();
        profile.ResetLevelSE();
        StartAt(profile, false);
    }
    if (!m_variables->GetVariable("_engine_set_start_location_ce")->empty()) {
        Set("_engine_set_start_location_ce", "");
        Profile& profile = CurrentProfileOrFatal();
        profile.ResetLevelCE();
        StartAt(profile, true);
    }
    if (Profile* profile = m_profileManager->GetCurrentGameProfile()) {
        // "ce" picks the bonus level; any other non-empty value picks level 0.
        profile->currentLevel = *m_gameplayType == "ce" ? QuestEngine::ProfileHOG::kBonusLevel : 0;
    } else {
        // Nobody to play: the request is dropped so that it is not retried every frame.
        Halvorn::LogError(L"GameHandlerProfiles: Cannot start the gameplay '" + Halvorn::ToWide(*m_gameplayType) +
                          L"' without an active profile");
    }
    // The request is cleared in every case, so each one is handled exactly once.
    Set("_gameplay_type", "");
}

void GameHandlerProfiles::OpenWindows() {
    if (*m_trackWelcome == "1") {
        Set("_engine_track_welcome", "track");
        // The box still holds the default name that FindWidgets put there unless the player
        // changed it, so the flag is usually "0".
        Set("_engine_is_profile_name_empty", m_welcomeName->inputText.empty() ? "1" : "0");
    }
    if (*m_trackNewProfile == "1") {
        Set("_engine_track_new_profile", "track");
        Set("_engine_is_profile_name_empty", "1");
        m_newProfileName->SetText(L"");
        // Cancel is enabled only when a profile exists, so creating the first profile cannot be
        // cancelled.
        SetEnabled(m_cancelButton, AnyProfile());
    }
    if (*m_trackDeleteProfile == "1") {
        Set("_engine_track_delete_profile", "track");
        // "1" when exactly one profile remains.
        Set("_engine_is_last_profile", m_profileManager->GetProfiles().size() == 1 ? "1" : "0");
        m_deleteText->SetText(WithName(m_textTool->GetText(kDeleteText), CurrentName()));
    }
    if (*m_trackProfiles == "1") {
        Set("_engine_track_profiles", "track");
        // The current profile comes first and the others follow in the manager's order. The
        // indexes match m_entries, so entry 0 shows the current profile when the list opens.
        m_names.clear();
        const GameFramework::ProfileBase* current = m_profileManager->GetCurrentProfile();
        if (current) m_names.push_back(current->GetName());
        for (const auto& profile : m_profileManager->GetProfiles())
            if (profile.get() != current) m_names.push_back(profile->GetName());
        RefreshProfileList();
    }
}

template <class Widget>
Widget* GameHandlerProfiles::Find(const std::string& path) const {
    SceneTools::SceneLayer* layer = m_mainMenu->GetLayer(path);
    auto* widget = dynamic_cast<Widget*>(layer->GetWindow());
    if (!widget)
        Halvorn::LogFatal(L"GameHandlerProfiles: The layer '" + Halvorn::ToWide(path) + L"' has no such control");
    return widget;
}

void GameHandlerProfiles::FindWidgets() {
    m_welcomeName = Find<Halvorn::GUIEditBox>("window_welcome/controls/edit_box/text");
    m_newProfileName = Find<Halvorn::GUIEditBox>("window_create_profile/controls/edit_box/text");
    m_confirmButton = Find<Halvorn::GUIWindow>("window_create_profile/controls/button_0");
    m_cancelButton = Find<Halvorn::GUIWindow>("window_create_profile/controls/button_1");
    m_deleteText = Find<Halvorn::GUITextLabel>("window_delete_profile/controls/text");
    m_profileNameText = Find<Halvorn::GUITextLabel>("window_main_menu/controls/button_profile/profile_name_text");
    m_listButton = Find<Halvorn::GUIWindow>("window_profiles/controls/button_0");

    if (AnyProfile()) RefreshProfileInfo();

    m_entries.clear();
    m_titles.clear();
    SceneTools::ScenePlayer* scene = m_mainMenu->GetScene();
    // Missing entry numbers are skipped, so m_entries and m_titles stay parallel but need not
    // match the numbers. With only name_00 and name_02 present, name_02 is index 1.
    for (int i = 0; i < kMaxEntries; ++i) {
        const std::string path = kEntryPrefix + TwoDigits(i);
        SceneTools::SceneLayer* entry = scene->GetLayer(path);
        if (!entry) continue;
        SceneTools::SceneLayer* title = scene->GetLayer(path + "/title");
        auto* label = title ? dynamic_cast<Halvorn::GUITextLabel*>(title->GetWindow()) : nullptr;
        // An entry without its title could show no name.
        if (!entry->GetWindow() || !label) continue;
        m_entries.push_back(entry->GetWindow());
        m_titles.push_back(label);
    }
    m_scroll = Find<Halvorn::GUIScrollArea>("window_profiles/controls/scroll");

    m_welcomeName->restrictedInput = true;
    m_newProfileName->restrictedInput = true;
    m_welcomeName->SetText(DefaultName());
    // Resetting the flag after SetText lets the player's first keystroke replace the default name
    // again in the new scene.
    m_defaultNameReplaced = false;

    Set("_engine_is_any_profile", AnyProfile() ? "1" : "0");
    if (m_profileManager->firstLostFlag) Set("_engine_is_profile_corrupted", "1");
}

void GameHandlerProfiles::UpdateWelcomeWindow() {
    const std::wstring& typed = m_welcomeName->inputText;
    Set("_engine_is_profile_name_empty", typed.empty() ? "1" : "0");

    if (*m_addProfile == "1") {
        Set("_engine_add_profile", "");
        Set("_engine_track_welcome", "");
        // An empty display name falls back to the default name. CreateProfile's false result for a
        // taken name is not acted on here.
        std::wstring name = GameFramework::ProfileBase::DisplayName(typed);
        if (name.empty()) name = DefaultName();
        CreateProfile(name);
        // The UI completion flags are cleared before RefreshProfileInfo publishes the new
        // profile's own flags.
        Set("is_game_completed_for_ui", "");
        Set("is_game_completed_for_ui_ce", "");
        RefreshProfileInfo();
    }

    // The first key typed replaces the default name that the box shows.
    const std::wstring defaultName = DefaultName();
    if (m_welcomeName->inputText != defaultName && !m_defaultNameReplaced) {
        m_defaultNameReplaced = true;
        // Suppose the default is "Name". Backspacing gives "Nam", which is shorter, so the box is
        // cleared. Typing "k" gives "Namek", and removing "Name" leaves "k".
        if (m_welcomeName->inputText.size() < defaultName.size()) {
            m_welcomeName->SetText(L"");
        } else {
            std::wstring rest = m_welcomeName->inputText;
            if (!defaultName.empty()) Halvorn::ReplaceAll(rest, defaultName, L"");
            m_welcomeName->SetText(rest);
        }
    }
}

void GameHandlerProfiles::UpdateNewProfileWindow() {
    std::wstring name = GameFramework::ProfileBase::DisplayName(m_newProfileName->inputText);
    // With no profile the confirm button stays enabled and the name is reported as non-empty,
    // because an empty name becomes the default one.
    if (!AnyProfile()) {
        // An empty name will get the default one.
        SetEnabled(m_confirmButton, true);
        Set("_engine_is_profile_name_empty", "0");
    } else {
        Set("_engine_is_profile_name_empty", name.empty() ? "1" : "0");
        SetEnabled(m_confirmButton, !name.empty());
    }

    if (*m_addProfile == "1") {
        Set("_engine_add_profile", "");
        if (name.empty()) name = DefaultName();
        // On a taken name the conflict flag is set and nothing is refreshed; the window stays
        // tracked for the scripts to handle.
        if (!CreateProfile(name)) {
            Set("_engine_is_profile_name_conflict", "1");
            return;
        }
        RefreshProfileInfo();
    }
}

void GameHandlerProfiles::UpdateDeleteProfileWindow() {
    if (*m_deleteProfile != "1") return;
    // The command is cleared before the delete, so a failing delete is not retried each frame.
    Set("_engine_delete_profile", "");
    if (const GameFramework::ProfileBase* current = m_profileManager->GetCurrentProfile())
        m_profileManager->DeleteProfile(std::wstring(current->GetName()));
    if (AnyProfile()) {
        RefreshProfileInfo();
    } else {
        // The last player is gone: the scripts must not offer play to nobody, and the menu greets
        // nobody by the deleted name.
        Set("_engine_is_any_profile", "0");
        m_profileNameText->SetText(L"");
    }
}

void GameHandlerProfiles::UpdateProfilesWindow() {
    // Only indexes present in both the entries and the names are checked, so an entry without a
    // name never changes the profile.
    for (std::size_t i = 0; i < m_entries.size() && i < m_names.size(); ++i) {
        auto* button = dynamic_cast<Halvorn::GUIButton*>(m_entries[i]);
        if (!button || !button->clicked) continue;
        // The former current profile's entry included, so that the player can choose it again.
        for (std::size_t other = 0; other < m_entries.size() && other < m_names.size(); ++other)
            if (other != i) SetEnabled(m_entries[other], true);
        // If no profile of that name exists, the current profile stays, although the list is still
        // saved and the entry disabled.
        if (GameFramework::ProfileBase* chosen = m_profileManager->FindProfile(m_names[i]))
            m_profileManager->SetCurrentProfile(chosen);
        m_profileManager->SaveProfileList();
        // A disabled entry marks the current profile, as RefreshProfileList does, so it cannot be
        // clicked again.
        SetEnabled(m_entries[i], false);
        RefreshProfileInfo();
    }

    const std::wstring current = CurrentName();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The current profile's colour wins over hover; entries past the names get the hovered or
        // faded colour.
        const Halvorn::Color* colour = &kOtherColour;
        if (i < m_names.size() && m_names[i] == current)
            colour = &kCurrentColour;
        else if (m_entries[i]->hovered)
            colour = &kHoveredColour;
        m_titles[i]->SetColor(*colour, m_titles[i]->defaultRule.get());
    }
}

void GameHandlerProfiles::RefreshProfileList() {
    const std::size_t count = m_profileManager->GetProfiles().size();
    // Entries are enabled only for indexes below the profile count. With more profiles than
    // entries, the surplus names are not shown.
    for (std::size_t i = 0; i < m_entries.size(); ++i) SetEnabled(m_entries[i], i < count);

    const std::wstring current = CurrentName();
    Halvorn::GUIWindow* lastShown = nullptr;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i < m_names.size()) {
            m_titles[i]->SetText(m_names[i]);
            // The current profile's entry is disabled so that it cannot be chosen again.
            if (m_names[i] == current) SetEnabled(m_entries[i], false);
            lastShown = m_entries[i];
        } else {
            m_titles[i]->SetText(L"");
        }
    }

    // The list scrolls from its top down to the last entry that shows a name (y grows upwards).
    if (Halvorn::GUIWindow* content = m_scroll->contentWindow; content && lastShown) {
        // A window's global position is its parents' sum; its own position comes on top.
        const float bottom = lastShown->GetGlobalPosition().y + lastShown->position.y -
                             (content->GetGlobalPosition().y + content->position.y);
        // Example: the content's total y is 100 and its height 600, and the last shown entry's
        // total y is 420. Then bottom is 320 and the content height becomes 280.
        m_scroll->SetContentSize(m_scroll->contentSize.x, content->size.y - bottom);
    }
    // When no name is shown, the content size is left as it was and only the ranges are
    // recomputed.
    m_scroll->UpdateScrollRanges();
}

void GameHandlerProfiles::RefreshProfileInfo() {
    Profile* profile = m_profileManager->GetCurrentGameProfile();
    // Without a current game profile nothing is published and the earlier values stay.
    if (!profile) return;
    m_profileNameText->SetText(WithName(m_textTool->GetText(kProfileNameText), profile->GetName()));

    // These flags use "" rather than "0" for false, unlike "_engine_is_any_profile".
    Set("_is_game_completed_se", profile->GetLevelSE().completed ? "1" : "");
    Set("_is_game_completed_ce", profile->GetLevelCE().completed ? "1" : "");
    Set("_se_gameplay_was_completed", profile->gameplayCompleted != 0 ? "1" : "");

    Set("_current_achievements_state", "");
    Set("_old_achievements_state", "");
    Set("_new_achievements_state", "");

    PublishCrossGameplayVariables(*profile);
    PublishDifficulty(*profile);

    // The test is ">=", so the 15th profile already sets the flag.
    Set("_too_many_profiles", m_profileManager->GetProfiles().size() >= kManyProfiles ? "1" : "");
    // The flag is not cleared here, so each refresh sets the variable and logs the message again.
    if (m_profileManager->firstLostFlag) {
        Set("_engine_is_profile_corrupted", "1");
        Halvorn::LogText(L"Some profiles were corrupted.");
    }
    Set("_engine_is_any_profile", AnyProfile() ? "1" : "0");
}

void GameHandlerProfiles::PublishCrossGameplayVariables(Profile& profile) {
    const SceneTools::SceneVariableManager* levelVariables = profile.GetCurrentLevel().GetVariables();
    // Each cross-gameplay variable is copied from the current level's variables, or set empty when
    // the level has none.
    for (const std::string& name : Profile::CrossGameplayVariableNames())
        Set(name, levelVariables ? *levelVariables->GetVariable(name) : std::string());
}

void GameHandlerProfiles::PublishDifficulty(Profile& profile) {
    const std::string mode = DifficultyModeText(profile);
    SceneTools::SceneVariableManager* levelVariables = profile.GetCurrentLevel().GetVariables();
    // No difficulty chosen yet: the scripts show the first.
    const std::string shownMode = mode == "-1" ? "0" : mode;
    Set(kEngineDifficultyVariable, mode);
    Set(kDifficultyModeVariable, shownMode);
    if (levelVariables) {
        levelVariables->SetVariable(kEngineDifficultyVariable, mode);
        levelVariables->SetVariable(kDifficultyModeVariable, shownMode);
    }
    if (mode != "-1") ApplyDifficultySettings(*m_variables, profile.difficulty);
}

bool GameHandlerProfiles::CreateProfile(const std::wstring& name) {
    // A taken name changes nothing and saves nothing.
    if (m_profileManager->FindProfile(name)) return false;
    m_profileManager->SetCurrentProfile(m_profileManager->AddProfile(name));
    m_profileManager->SaveProfileList();
    return true;
}

Profile& GameHandlerProfiles::CurrentProfileOrFatal() const {
    Profile* profile = m_profileManager->GetCurrentGameProfile();
    // Logged as fatal when there is no current game profile.
    if (!profile) Halvorn::LogFatal(L"GameHandlerProfiles: Cannot get active profile");
    return *profile;
}

std::wstring GameHandlerProfiles::CurrentName() const {
    const GameFramework::ProfileBase* current = m_profileManager->GetCurrentProfile();
    // Returns an empty name when there is no current profile.
    return current ? current->GetName() : std::wstring();
}

std::wstring GameHandlerProfiles::DefaultName() const { return m_textTool->GetText(kDefaultNameText); }

bool GameHandlerProfiles::AnyProfile() const { return !m_profileManager->GetProfiles().empty(); }

void GameHandlerProfiles::Set(const std::string& name, const std::string& value) {
    // Writes to the same manager the bindings point into, so each bound pointer reads the new
    // value.
    m_variables->SetVariable(name, value);
}

}  // namespace TheGame
