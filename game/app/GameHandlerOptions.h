// The main menu's options window: four volume sliders that act at once, a full-screen and a
// custom-cursor check box that act only on "ok", "default" that loads the defaults into the window,
// and "cancel" that restores what the window found when it opened. The menu's scripts drive it
// through "_engine_track_main_menu_options": "1" opens, the handler answers "track"; "ok",
// "default" and "cancel" are commands; empty is closed.
#pragma once

#include <string>

#include "game/app/OptionsWindowHandler.h"

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class GameMainMenu;

class GameHandlerOptions : public OptionsWindowHandler {
public:
    // Neither is owned.
    GameHandlerOptions(GameTools::SoundLibrary* soundLibrary, GameMainMenu* mainMenu);

    void Update() override;
    const char* GetName() const override { return "GameHandlerOptions"; }

private:
    void FindMenuWidgets();
    void Bind();
    void Open();
    void UpdateOpenWindow();
    void Confirm();
    void LoadDefaults();
    void Cancel();
    void SetTracking(const std::string& value);

    GameMainMenu* m_mainMenu;
    bool m_initialised = false;
    // The menu scene the widgets belong to; null while the menu is down.
    const SceneTools::ScenePlayer* m_widgetScene = nullptr;
    const std::string* m_tracking = nullptr;
};

}  // namespace TheGame
