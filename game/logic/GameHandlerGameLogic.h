// Creates, loads, runs, pauses and destroys the game logic of the location the current profile
// plays, together with the HUD around it. The game owns both; this handler fills and empties the
// game's slots. Requests come as application-wide variables: "_engine_create_game_logic" and
// "_engine_destroy_game_logic" from the scripts, "_engine_game_logic_state" ("game", "pause",
// "loading") shared with the game UI's scripts that show the pause window.
//
// The handler stands with the game logic, above the game application that owns its slots: the game
// reaches it through CreateGameLogicHandler (declared in "game/app/Game.h").
#pragma once

#include <string>

#include "gametools/framework/GameHandlerGameLogicBase.h"

namespace GameTools {
class SoundLibrary;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class Game;
class GameData;
class GameLogic;
class GUIGameCursor;
class GUIGameUI;
class HUDManager;
class LevelManager;
class MusicManager;
class ProfileManager;

class GameHandlerGameLogic : public GameFramework::GameHandlerGameLogicBase {
public:
    // Takes the game's services and slots; the game outlives the handler.
    explicit GameHandlerGameLogic(Game& game);

    void Update() override;
    const char* GetName() const override { return "GameHandlerGameLogic"; }

    // The game logic that has finished loading and is played; null otherwise.
    GameLogic* GetActiveGameLogic() const { return m_active; }
    bool IsPausedByHandler() const { return m_pausedByHandler; }

private:
    void Create();
    void FinishLoading();
    void Destroy();
    void Run();
    void OnFinished();
    void OnPaused();
    void OnRunning();
    // The game's HUD slot as the HUD this handler put there.
    HUDManager* GetHUD() const;
    GameLogic* GetGameLogic() const;
    void Set(const char* name, const std::string& value);
    // A variable of the current profile's active game-state record; nothing without a profile.
    void SetInRecord(const char* name, const std::string& value);

    GameLogic* m_active = nullptr;
    Game& m_game;
    LevelManager* m_levels;
    ProfileManager* m_profiles;
    GameTools::SoundLibrary* m_sounds;
    MusicManager* m_music;
    GUITools::GUITextTool* m_texts;
    GameData* m_gameData;
    GUIGameUI* m_gameUI;
    GUIGameCursor* m_cursor;
    SceneTools::SceneVariableManager& m_variables;  // the application-wide set, through the menu model
    const std::string* m_create = nullptr;          // "_engine_create_game_logic"
    const std::string* m_destroy = nullptr;         // "_engine_destroy_game_logic"
    const std::string* m_state = nullptr;           // "_engine_game_logic_state"
    const std::string* m_pauseWindow = nullptr;     // "_engine_pause_window_state"
    bool m_pausedByHandler = true;
    bool m_loaded = false;
};

}  // namespace TheGame
