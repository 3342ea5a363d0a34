/*
 * Drives the main menu's options window through "_engine_track_main_menu_options", on top of the
 * shared options handler. The widgets are found again, and the variable bound again, whenever the
 * menu's scene changes or has just been built. The sliders follow the controls while the window is
 * open. The full-screen and custom-cursor boxes act only on "ok", and "cancel" puts back the
 * snapshot taken when the window opened.
 */
#include "game/app/GameHandlerOptions.h"

#include "engine/core/config/Config.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "game/app/GameMainMenu.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr const char* kTrackingVariable = "_engine_track_main_menu_options";

}  // namespace

GameHandlerOptions::GameHandlerOptions(GameTools::SoundLibrary* soundLibrary, GameMainMenu* mainMenu)
    : OptionsWindowHandler(soundLibrary), m_mainMenu(mainMenu) {
    // Bound here so that `m_tracking` is set before the first Update reads it.
    Bind();
}

void GameHandlerOptions::Bind() { m_mainMenu->GetVariables()->BindVariable(kTrackingVariable, m_tracking); }

void GameHandlerOptions::FindMenuWidgets() {
    FindWidgets([this](const std::string& path) { return m_mainMenu->GetLayer(path)->GetWindow(); });
    // The global flag takes the working value the handler holds once the widgets are found.
    GameFramework::customCursorsEnabled = customCursors;
}

void GameHandlerOptions::Update() {
    GameHandlerOptionsBase::Update();
    // While play runs the menu is taken down and its widgets with it.
    SceneTools::ScenePlayer* scene = m_mainMenu->GetScene();
    // Compared before the null check, so a scene that goes away and comes back counts as a change.
    const bool sceneChanged = scene != m_widgetScene;
    m_widgetScene = scene;
    if (!scene) return;
    if (!m_initialised) {
        m_initialised = true;
        FindMenuWidgets();
    } else if (m_mainMenu->IsJustBuilt() || sceneChanged) {
        FindMenuWidgets();
        Bind();
    }

    // Any other non-empty value, "track" included, means the window is open.
    if (*m_tracking == "1")
        Open();
    else if (!m_tracking->empty())
        UpdateOpenWindow();
}

void GameHandlerOptions::Open() {
    SetTracking("track");
    ReadSettings();
    TakeSnapshot();
    ShowWorkingValues();
}

void GameHandlerOptions::UpdateOpenWindow() {
    // The check boxes act only on "ok".
    customCursors = m_customCursorBox->checked;
    FollowControls();
    if (*m_tracking == "ok")
        Confirm();
    else if (*m_tracking == "default")
        LoadDefaults();
    else if (*m_tracking == "cancel")
        Cancel();
}

void GameHandlerOptions::Confirm() {
    // Full screen is applied only here, so Cancel has no window mode to undo.
    fullScreen = m_fullScreenBox->checked;
    ApplyFullScreen();
    customCursors = m_customCursorBox->checked;
    SaveCustomCursors();
    SetTracking("");
}

void GameHandlerOptions::LoadDefaults() {
    ResetToDefaults();
    // Defaults reach the sound groups at once; the boxes wait for "ok", and "track" keeps the
    // window open.
    SetAllGroupVolumes();
    ShowWorkingValues();
    SetTracking("track");
}

void GameHandlerOptions::Cancel() {
    // The volumes and the cursor setting are put back from the snapshot and applied again, since
    // the sliders acted while the window was open.
    RestoreSnapshot();
    SetAllGroupVolumes();
    SaveCustomCursors();
    SetTracking("");
}

void GameHandlerOptions::SetTracking(const std::string& value) {
    m_mainMenu->GetVariables()->SetVariable(kTrackingVariable, value);
}

}  // namespace TheGame
