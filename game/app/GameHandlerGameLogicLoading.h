// Loads the resources of the location the current profile plays into a fresh registry, over frames,
// before the game logic is made. The profile screens' scripts write "can_load" into
// "_engine_loading_game_logic_data_state"; the handler answers "loading" and then "loaded".
#pragma once

#include <memory>
#include <string>

#include "gametools/framework/GameHandlerLoadingBase.h"

namespace TheGame {

class GameLogicData;
class LevelManager;
class MainMenuModel;
class ProfileManager;

class GameHandlerGameLogicLoading : public GameFramework::GameHandlerLoadingBase {
public:
    static constexpr const char* kStateVariable = "_engine_loading_game_logic_data_state";

    // None is owned; `dataSlot` is the game's, which the handler refills on every "can_load".
    GameHandlerGameLogicLoading(LevelManager* levels, ProfileManager* profiles,
                                std::unique_ptr<GameLogicData>* dataSlot, MainMenuModel* mainMenu);

    void Update() override;
    const char* GetName() const override { return "GameHandlerGameLogicLoading"; }

    // The registry the last "can_load" made; null before, or when there was no profile to load for.
    GameLogicData* GetLoadingData() const { return m_loading; }

private:
    void StartLoading();
    void SetState(const char* value);

    GameLogicData* m_loading = nullptr;
    LevelManager* m_levels;
    ProfileManager* m_profiles;
    std::unique_ptr<GameLogicData>* m_dataSlot;
    MainMenuModel* m_mainMenu;
    const std::string* m_state = nullptr;
};

}  // namespace TheGame
