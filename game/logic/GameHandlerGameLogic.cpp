/*
 * Drives the game logic's life cycle once a frame from application-wide variables. A create
 * request builds the HUD when there is none and puts a new GameLogic into the game's slot. Each
 * later frame calls its Load until that reports done, and only then is the logic made active. A
 * destroy request empties the slot, and an active logic is updated and its pause state kept in
 * step with the scripts' "_engine_game_logic_state". The handler keeps only a non-owning pointer
 * to the active logic, and clears it whenever the slot is emptied or the logic finishes.
 */
#include "game/logic/GameHandlerGameLogic.h"

#include <memory>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "game/app/GUIGameUI.h"
#include "game/app/Game.h"
#include "game/app/GameLogicData.h"
#include "game/app/GameMainMenu.h"
#include "game/app/LevelManager.h"
#include "game/app/PlayLocation.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/app/ScreenModels.h"
#include "game/logic/GameLogic.h"
#include "game/ui/HUDManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

std::unique_ptr<GameFramework::GameHandlerBase> CreateGameLogicHandler(Game& game) {
    return std::make_unique<GameHandlerGameLogic>(game);
}

GameHandlerGameLogic::GameHandlerGameLogic(Game& game)
    : m_game(game),
      m_levels(static_cast<LevelManager*>(game.levelManager.get())),
      m_profiles(static_cast<ProfileManager*>(game.profileManager.get())),
      m_sounds(game.soundLibrary.get()),
      m_music(game.musicManager.get()),
      m_texts(game.textTool.get()),
      m_gameData(game.gameData.get()),
      m_gameUI(game.gameUI.get()),
      m_cursor(game.cursor.get()),
      m_variables(game.mainMenu->Variables()) {
    // The four members are dereferenced in Update and the pause handlers without a null check, so
    // they depend on these bindings.
    m_variables.BindVariable("_engine_create_game_logic", m_create);
    m_variables.BindVariable("_engine_destroy_game_logic", m_destroy);
    m_variables.BindVariable("_engine_game_logic_state", m_state);
    m_variables.BindVariable("_engine_pause_window_state", m_pauseWindow);
}

void GameHandlerGameLogic::Update() {
    // The order within a frame matters: a logic created this frame starts loading at once, and a
    // destroy requested in the same frame removes it before Run, leaving nothing active.
    if (*m_create == "1") Create();
    FinishLoading();
    if (*m_destroy == "1") Destroy();
    if (m_active) Run();
}

void GameHandlerGameLogic::Create() {
    // The request is cleared first, so a creation that fails below is not retried every frame.
    Set("_engine_create_game_logic", "");
    Profile* profile = m_profiles->GetCurrentGameProfile();
    if (!profile) {
        Halvorn::LogError(L"GameHandlerGameLogic: there is no current profile to play");
        return;
    }
    // The scenes take their resources from the location's registry: without one nothing can be made.
    if (!m_game.gameLogicData) {
        Halvorn::LogError(L"GameHandlerGameLogic: the location's resources were never loaded");
        return;
    }
    // The non-owning pointer is cleared before the slot is emptied, so Run never reaches a deleted
    // logic.
    m_active = nullptr;
    m_game.SetGameLogic(nullptr);

    const LevelId id = CurrentPlayLocation(*profile, *m_levels);
    bool hudMade = false;
    // A HUD left from an earlier location is reused. Only a new one gets LoadStep, and only after
    // the logic has been placed in the slot.
    if (!m_game.hud) {
        m_game.hud = std::make_unique<HUDManager>(m_gameUI, m_cursor, profile, m_sounds, m_gameData, m_texts,
                                                  m_gameUI->windowGameLogicUpper);
        hudMade = true;
    }
    GameLogicServices services;
    services.location = m_levels->GetLevels()[id.stage][id.level].get();
    services.level = m_levels->GetStages()[id.stage].get();
    services.gameUI = m_gameUI;
    services.levelManager = m_levels;
    services.sounds = m_sounds;
    services.music = m_music;
    services.profile = profile;
    services.cursor = m_cursor;
    services.gameData = m_gameData;
    services.locationData = m_game.gameLogicData.get();
    services.texts = m_texts;
    services.firstWindow = m_gameUI->windowGameLogicBottom;
    services.secondWindow = m_gameUI->windowGameLogicUpper;
    services.hud = GetHUD();
    m_game.SetGameLogic(std::make_unique<GameLogic>(services));
    if (hudMade) services.hud->LoadStep();
    // Loading starts over for the new logic: FinishLoading calls its Load every frame until it
    // returns true.
    m_loaded = false;
}

void GameHandlerGameLogic::FinishLoading() {
    GameLogic* logic = GetGameLogic();
    // Load is called once per frame while it returns false. On the frame it returns true, the
    // logic becomes active and the main menu is asked to go; m_loaded then stops further calls.
    if (!logic || m_loaded || !logic->Load()) return;
    m_active = logic;
    Set("_engine_game_logic_state", "game");
    // A fresh logic counts as not paused by the handler, so a later pause is treated in OnPaused
    // as the logic's own.
    m_pausedByHandler = false;
    m_loaded = true;
    Set("_engine_is_game_logic_loaded", "1");
    Set("_engine_destroy_main_menu", "1");
}

void GameHandlerGameLogic::Destroy() {
    Set("_engine_destroy_game_logic", "");
    // The game logic saves the player's progress through the HUD's parts: it goes first.
    m_active = nullptr;
    m_game.SetGameLogic(nullptr);
    Set("_engine_game_logic_state", "loading");
    m_loaded = false;
    // The HUD is dropped only on the way back to the main menu. Destroying the logic for a
    // recreate keeps the HUD for the next Create.
    if (*m_variables.GetVariable("_engine_is_main_menu") == "1") {
        Set("_engine_create_main_menu", "1");
        m_game.hud.reset();
    }
}

void GameHandlerGameLogic::Run() {
    m_active->Update();
    // Each pause state is checked right after the update, so a change the logic made this frame is
    // handled in the same frame.
    switch (m_active->pauseState) {
        case GameLogic::kFinished:
            OnFinished();
            break;
        case GameLogic::kPaused:
            OnPaused();
            break;
        case GameLogic::kRunning:
            OnRunning();
            break;
        default:
            break;
    }
}

void GameHandlerGameLogic::OnFinished() {
    Set("_engine_game_logic_destroying_state", "start");
    if (m_active->IsGameCompleted()) {
        Set("main_menu_window_state", "hide");
        Set("main_menu_credits_window_state", "show");
        Set("_show_congrats_window", Halvorn::ToNarrow(m_active->GetCongratulationsText()));
        Set("_engine_is_main_menu", "1");
    } else {
        // A location that is not the game's end asks the scripts to recreate the logic, which
        // leads back to Create.
        Set("_engine_recreate_game_logic", "1");
    }
    // The scripts ask for the destruction, which deletes it.
    m_active = nullptr;
}

void GameHandlerGameLogic::OnPaused() {
    // There are two cases. If the handler caused the pause and the scripts are back in "game", the
    // logic is resumed. If the logic paused itself, the handler shows the pause window instantly
    // and takes the pause over. While the handler's pause lasts and the scripts still say "pause",
    // nothing happens.
    const bool inGame = *m_state == "game";
    if (inGame && m_pausedByHandler) {
        m_active->SetPauseState(GameLogic::kRunning);
        m_pausedByHandler = false;
        SetInRecord("_gl_is_game_after_pause", "1");
    } else if (!m_pausedByHandler) {
        // The game logic paused itself (or the game did, for an inactive window).
        SetInRecord("_gl_is_game_paused", "1");
        Set("_engine_game_logic_state", "pause");
        Set("_engine_pause_window_state", "instant_show");
        m_pausedByHandler = true;
    }
}

void GameHandlerGameLogic::OnRunning() {
    // The scripts asked for a pause. The flag marks the handler as its cause, so OnPaused resumes
    // the logic once the state reads "game" again.
    if (*m_state == "pause") {
        m_active->SetPauseState(GameLogic::kPaused);
        m_pausedByHandler = true;
        return;
    }
    const Halvorn::Controls& controls = *Halvorn::Controls::Instance();
    // Escape counts only when no Alt key is held and the game UI offers its menu buttons. It only
    // signals the scripts; the pause itself comes through the state variable.
    if (!controls.IsKeyPressed(Halvorn::Key::Escape) || controls.IsKeyDown(Halvorn::Key::Lalt) ||
        controls.IsKeyDown(Halvorn::Key::Ralt) || !m_gameUI->AreMenuButtonsAvailable())
        return;
    Set("_gl_is_escape_pressed", "1");
    SetInRecord("_gl_is_game_paused", "1");
}

// The result is null when the slot is empty or holds a HUD of another type.
HUDManager* GameHandlerGameLogic::GetHUD() const { return dynamic_cast<HUDManager*>(m_game.hud.get()); }

GameLogic* GameHandlerGameLogic::GetGameLogic() const { return dynamic_cast<GameLogic*>(m_game.ownedGameLogic.get()); }

void GameHandlerGameLogic::Set(const char* name, const std::string& value) { m_variables.SetVariable(name, value); }

void GameHandlerGameLogic::SetInRecord(const char* name, const std::string& value) {
    Profile* profile = m_profiles->GetCurrentGameProfile();
    if (!profile) return;
    // A record without its own variable set takes nothing, and this is not logged.
    if (SceneTools::SceneVariableManager* variables = profile->GetCurrentLevel().GetVariables())
        variables->SetVariable(name, value);
}

}  // namespace TheGame
