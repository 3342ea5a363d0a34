/*
 * Drives the in-game options window through the tracking variable of the game UI's scene, on top
 * of the shared options handler. Nothing is bound until the scene has started; Initialise then
 * binds `m_tracking` and finds the widgets once. "1" opens the window, reading the settings and
 * taking a snapshot. While it is open, each frame follows the controls, applies a changed check
 * box at once, then acts on "default", "ok" or "cancel".
 */
#include "game/app/GameHandlerGameLogicMenu.h"

#include "engine/core/config/Config.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "game/app/GUIGameUI.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

GameHandlerGameLogicMenu::GameHandlerGameLogicMenu(GameTools::SoundLibrary* soundLibrary, GUIGameUI* gameUI)
    : OptionsWindowHandler(soundLibrary), m_gameUI(gameUI) {}

void GameHandlerGameLogicMenu::Update() {
    // The base update runs every frame, even before the window is initialised.
    GameHandlerOptionsBase::Update();
    if (!m_initialised) {
        // Until the scene has started `m_tracking` is unbound and null, so the dereference below
        // must not be reached.
        if (!m_gameUI->IsSceneStarted()) return;
        Initialise();
    }
    // Any other non-empty value, "track" included, means the window is open.
    if (*m_tracking == "1")
        Open();
    else if (!m_tracking->empty())
        UpdateOpenWindow();
}

void GameHandlerGameLogicMenu::Initialise() {
    m_gameUI->Variables().BindVariable(kTrackingVariable, m_tracking);
    FindWidgets([this](const std::string& path) { return m_gameUI->GetLayerWindow(path); });
    m_initialised = true;
}

void GameHandlerGameLogicMenu::Open() {
    SetTracking("track");
    ReadSettings();
    TakeSnapshot();
    ShowWorkingValues();
}

void GameHandlerGameLogicMenu::UpdateOpenWindow() {
    FollowControls();
    // A change of the box is applied and the configuration saved in the same frame, not on "ok".
    if (m_fullScreenBox->checked != **fullScreenStorage) {
        fullScreen = m_fullScreenBox->checked;
        ApplyFullScreen();
        Halvorn::Config::Instance()->Save();
    }
    // The base has just read "ui_custom_cursors" into the working flag.
    if (m_customCursorBox->checked != customCursors) {
        customCursors = m_customCursorBox->checked;
        SaveCustomCursors();
    }

    // "ok" only closes: every change has already been applied while the window was open.
    if (*m_tracking == "default")
        LoadDefaults();
    else if (*m_tracking == "ok")
        SetTracking("");
    else if (*m_tracking == "cancel")
        Cancel();
}

void GameHandlerGameLogicMenu::LoadDefaults() {
    // Defaults take effect at once; writing "track" keeps the window open instead of repeating the
    // command.
    ResetToDefaults();
    ApplyWorkingValues();
    ShowWorkingValues();
    SetTracking("track");
}

void GameHandlerGameLogicMenu::Cancel() {
    // The live values were already changed while the window was open, so the snapshot from Open is
    // put back and applied again.
    RestoreSnapshot();
    ApplyWorkingValues();
    SetTracking("");
}

void GameHandlerGameLogicMenu::ApplyWorkingValues() {
    SetAllGroupVolumes();
    ApplyFullScreen();
    SaveCustomCursors();
}

void GameHandlerGameLogicMenu::SetTracking(const std::string& value) {
    m_gameUI->Variables().SetVariable(kTrackingVariable, value);
}

}  // namespace TheGame
