/*
 * Loads the game logic data for the location the current profile plays, answering the scripts
 * through the state variable bound to `m_state`. On "can_load", StartLoading frees the previous
 * data, puts a fresh GameLogicData into the game's slot and hands it every resource list of that
 * location. Each later Update runs one LoadStep until IsLoaded, then writes "loaded". `m_loading`
 * is a non-owning view of the object in `m_dataSlot`, so it must be cleared before the slot is
 * reset.
 */
#include "game/app/GameHandlerGameLogicLoading.h"

#include <vector>

#include "engine/core/log/MessageManager.h"
#include "game/app/GameLogicData.h"
#include "game/app/PlayLocation.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/app/ScreenModels.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// Passed as the second argument of every LoadResourcesFile call below.
constexpr bool kQueueLoading = false;

}  // namespace

GameHandlerGameLogicLoading::GameHandlerGameLogicLoading(LevelManager* levels, ProfileManager* profiles,
                                                         std::unique_ptr<GameLogicData>* dataSlot,
                                                         MainMenuModel* mainMenu)
    : m_levels(levels), m_profiles(profiles), m_dataSlot(dataSlot), m_mainMenu(mainMenu) {
    // Update dereferences `m_state` from the first frame, so this binding has to be made here,
    // before any Update.
    m_mainMenu->Variables().BindVariable(kStateVariable, m_state);
}

void GameHandlerGameLogicLoading::Update() {
    // StartLoading writes "loading" itself, so a "can_load" from the scripts is answered in the
    // same frame.
    if (*m_state == "can_load") StartLoading();
    if (*m_state != "loading") return;
    if (m_loading) m_loading->LoadStep();
    // With no profile `m_loading` stays null, so "loaded" is written at once and GetLoadingData
    // returns null.
    if (!m_loading || m_loading->IsLoaded()) SetState("loaded");
}

void GameHandlerGameLogicLoading::StartLoading() {
    // The previous location's resources go before the next location's are read.
    m_loading = nullptr;
    m_dataSlot->reset();
    SetState("loading");
    Profile* profile = m_profiles->GetCurrentGameProfile();
    if (!profile) {
        Halvorn::LogError(L"GameHandlerGameLogicLoading: there is no current profile to load a location for");
        return;
    }
    const LevelId location = CurrentPlayLocation(*profile, *m_levels);
    *m_dataSlot = std::make_unique<GameLogicData>();
    // A non-owning view: it is valid only until the next StartLoading resets the slot.
    m_loading = m_dataSlot->get();
    std::vector<std::string> lists;
    // The lists are read into `lists` here; each list file is then handed to the new data in
    // order.
    m_levels->GetLevelResourceFiles(location, lists);
    for (const std::string& list : lists) m_loading->LoadResourcesFile(list, kQueueLoading);
}

void GameHandlerGameLogicLoading::SetState(const char* value) {
    m_mainMenu->Variables().SetVariable(kStateVariable, value);
}

}  // namespace TheGame
