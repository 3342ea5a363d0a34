// The in-game options window in the game UI's scene. Its scripts drive it through
// "_engine_track_game_logic_menu": "1" opens, the handler answers "track"; "ok", "default" and
// "cancel" are commands; empty is closed. Unlike the main menu's window, every control acts at once:
// the sliders, the full-screen and custom-cursor check boxes and "default"; "cancel" puts back what
// the window found when it opened.
#pragma once

#include <string>

#include "game/app/OptionsWindowHandler.h"

namespace TheGame {

class GUIGameUI;

class GameHandlerGameLogicMenu : public OptionsWindowHandler {
public:
    static constexpr const char* kTrackingVariable = "_engine_track_game_logic_menu";

    // Neither is owned.
    GameHandlerGameLogicMenu(GameTools::SoundLibrary* soundLibrary, GUIGameUI* gameUI);

    void Update() override;
    const char* GetName() const override { return "GameHandlerGameLogicMenu"; }

private:
    void Initialise();
    void Open();
    void UpdateOpenWindow();
    void LoadDefaults();
    void Cancel();
    // The working values into the sound groups, the window mode and the ".ini" file.
    void ApplyWorkingValues();
    void SetTracking(const std::string& value);

    GUIGameUI* m_gameUI;
    bool m_initialised = false;
    const std::string* m_tracking = nullptr;
};

}  // namespace TheGame
