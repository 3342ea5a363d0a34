// Saving the player's progress when the game logic goes, and the teardown.
//
// Nothing is written while a location is played: deleting the game logic writes everything, when
// play returns to the main menu, when the player walks to another place and at exit. The deletion
// must never fail half-way: every save step catches the engine's errors, logs them and lets the
// next step run, and the teardown always follows, so a full disk or a read-only profile folder
// costs the files that could not be written and nothing else.
#include <exception>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "game/app/PiecesCollector.h"
#include "game/app/Profile.h"
#include "game/app/ProfileRecordStore.h"
#include "game/app/VideoManager.h"
#include "game/app/VideoManagerState.h"
#include "game/logic/CollectionPieceFly.h"
#include "game/logic/EffectsFactory.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/logic/LuaEventListeners.h"
#include "game/logic/LuaScriptInitialiser.h"
#include "game/logic/MiniGamesFactory.h"
#include "game/logic/ScenePlayerCreator.h"
#include "game/ui/Dialog.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/HoItemFly.h"
#include "game/ui/Inventory.h"
#include "game/ui/RapidClickPenalty.h"
#include "game/ui/ScoreManager.h"
#include "game/ui/UI.h"
#include "gametools/script/ScriptStorage.h"
#include "questengine/clicks/RapidClickManager.h"
#include "questengine/files/StateFile.h"
#include "questengine/glints/GlintManager.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/ho_hints/HiddenObjectsHintManager.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "questengine/zones/DropZone.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/camera/SceneCameraAnimationState.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// Runs one step of the save; an error it raises is logged and the caller goes on with the next.
template <class Step>
void RunSaveStep(const wchar_t* what, Step&& step) noexcept {
    // The destructor drives the whole process. It finishes the collection piece flight, runs
    // SaveProgress when the logic was loaded, finishes item flights, stores play time, deletes the
    // play timer, and then TearDown releases the owned objects. SaveProgress writes each part of
    // the profile inside RunSaveStep, which logs engine errors and standard exceptions, so one
    // failing part never stops the next. The profile's own Save runs last, after play time is
    // stored. TearDown then hides arrows and bonus points, dispatches the exit events, and resets
    // members in an order where script storage is emptied before the players go and freed after
    // them.
    try {
        step();
    } catch (const Halvorn::Error& error) {
        Halvorn::LogError(std::wstring(L"Saving progress: ") + what + L": " + error.GetText());
    } catch (const std::exception&) {
        Halvorn::LogError(std::wstring(L"Saving progress: ") + what + L" failed");
    }
}

// Each subscreen that has a player is saved under its own name as a separate step, so one failure
// leaves the other subscreens saved.
void SaveSubscreenPlayers(QuestEngine::ProfileHOG& profile,
                          const std::vector<std::unique_ptr<QuestEngine::Subscreen>>& subscreens) {
    for (const std::unique_ptr<QuestEngine::Subscreen>& subscreen : subscreens)
        if (subscreen && subscreen->player)
            RunSaveStep(L"subscreen",
                        [&] { profile.SaveSceneState(subscreen->player, Halvorn::ToWide(subscreen->name)); });
}

}  // namespace

GameLogic::~GameLogic() {
    FinishPieceFlight();
    // m_loaded gates the save: a logic that never finished loading writes no progress.
    if (m_loaded) SaveProgress();
    // This runs while the location player still exists, because TearDown releases the player that
    // the completion event is dispatched to.
    FinishItemFlights();
    m_alwaysAllowClicks.clear();
    m_doNotDiscardItem.clear();
    m_noRapidClicks.clear();
    // This is a second call after the one inside SaveProgress, so the time since then also reaches
    // the level record.
    StorePlayTime();
    if (m_playTimer) {
        // The timer is deleted through the timer manager when one exists; the pointer is cleared
        // either way.
        if (Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance()) timers->DeleteTimer(m_playTimer);
        m_playTimer = nullptr;
    }
    TearDown();
}

void GameLogic::FinishPieceFlight() {
    if (!m_pieceFlight) return;
    if (m_gameVariables) {
        // The index of the piece in flight becomes the found-piece value and the index is cleared.
        // For example, an index "3" ends as found "3" with an empty index; with no index slot, the
        // found value is empty.
        const std::string* index = m_gameVariables->GetSlot(GameLogicVariableManager::kCollectCollectionPieceIndex);
        m_gameVariables->SetValue(GameLogicVariableManager::kCollectionNewPieceFound, index ? *index : std::string());
        m_gameVariables->SetValue(GameLogicVariableManager::kCollectCollectionPieceIndex, std::string());
    }
    // The flight's deletion finishes it.
    m_pieceFlight.reset();
}

void GameLogic::FinishItemFlights() {
    // Only flights whose group title has arrived in the active display list, and whose layer is
    // marked collected, are completed; the others are dropped with the list.
    const GroupsDisplayList* list = m_hoScene && m_variables ? GetActiveDisplayList() : nullptr;
    if (list) {
        for (const std::unique_ptr<HoItemFly>& flight : m_itemFlights) {
            if (!flight || !flight->layer) continue;
            const std::string& item = flight->layer->GetName();
            const GroupTitleBase* entry = flight->itemGroup ? list->FindTitleOfGroup(flight->itemGroup) : nullptr;
            if (!entry || entry->state < GroupTitleBase::kStateArrived || !entry->window) continue;
            // Collecting marks the layer by its path, which is the item's name for a layer at the
            // scene's top.
            if (m_variables->GetVariable("_collected-" + m_place + "-" + flight->layer->GetFullPath())->empty())
                continue;
            // The title window's x position, truncated to whole pixels, is stored under the item's
            // name before the completion handler runs.
            const auto x = static_cast<std::int32_t>(entry->window->GetAbsolutePosition().x);
            m_variables->SetVariable(HoItemFly::kPositionVariable + item, std::to_string(x));
            if (m_locationPlayer)
                RunSaveStep(L"item animation", [&] {
                    LuaEventListeners::Dispatch(*m_locationPlayer, HoItemFly::kCompleteFunction, item);
                });
        }
    }
    // Every flight is dropped, whether completed or not.
    m_itemFlights.clear();
}

void GameLogic::StorePlayTime() {
    // Without a timer or a profile nothing is stored. Otherwise the timer is updated first, so its
    // time includes the current moment.
    if (!m_playTimer || !m_services.profile) return;
    m_playTimer->Update();
    m_services.profile->GetCurrentLevel().gameTime = static_cast<float>(m_playTimer->time);
}

// Steps run in a fixed order, with the profile's Save last, so the file it writes holds whatever
// each earlier step stored in the profile. A step that throws leaves its own part as it was.
// GetLevelSE and GetLevelCE each get separate steps for hints, inventory and variables.
void GameLogic::SaveProgress() {
    Profile* profile = m_services.profile;
    if (!profile) return;
    QuestEngine::ProfileHOGLevel& record = profile->GetCurrentLevel();
    HUDManager* hud = m_services.hud;
    UI* ui = hud ? hud->GetUI() : nullptr;

    RunSaveStep(L"level folder", [&] { profile->GetLevelFolder(); });
    if (m_profileScene) RunSaveStep(L"hidden-object progress", [&] { SaveHiddenObjectProgress(); });
    RunSaveStep(L"hint system", [&] { profile->GetLevelSE().SaveHintSystemState(); });
    RunSaveStep(L"hint system", [&] { profile->GetLevelCE().SaveHintSystemState(); });
    if (ui) RunSaveStep(L"in-game panel", [&] { profile->SaveUIState(&ui->GetScene()); });
    if (HUDDiary* diary = hud ? hud->GetDiary() : nullptr) RunSaveStep(L"diary", [&] { diary->SaveState(*profile); });
    if (HUDMap* map = hud ? hud->GetMap() : nullptr)
        RunSaveStep(L"map", [&] { profile->SaveSceneState(&map->GetPlayer(), HUDManager::kMapStateName); });
    if (hud) RunSaveStep(L"records", [&] { SaveRecords(); });
    // Every location has the object; only one whose scripts gave it a model has a camera animation
    // to keep (a state without a model restores nothing).
    if (m_cameraAnimation && !m_cameraAnimation->modelName.empty())
        RunSaveStep(L"camera animation", [&] { SaveCameraAnimationFile(); });
    // This always runs; SaveVideoStateFile itself returns early when there is no video manager or
    // no variables.
    RunSaveStep(L"full-screen video", [&] { SaveVideoStateFile(); });
    if (m_scriptStorage) RunSaveStep(L"script storage", [&] { profile->SaveStorage(m_place, *m_scriptStorage); });
    RunSaveStep(L"scene states", [&] { profile->FlushSceneStates(); });
    if (m_locationPlayer)
        RunSaveStep(L"scene state", [&] { profile->SaveSceneState(m_locationPlayer, Halvorn::ToWide(m_place)); });
    RunSaveStep(L"subscreens", [&] { SaveSubscreens(); });
    if (m_inventorySubscreens) RunSaveStep(L"inventory subscreens", [&] { SaveInventorySubscreens(); });
    if (m_alternativeGame)
        RunSaveStep(L"alternative mini game",
                    [&] { record.SaveHoAlternativeState(*m_alternativeGame, Halvorn::ToWide(m_place)); });
    if (Inventory* inventory = hud ? hud->GetInventory() : nullptr; inventory && record.GetInventory())
        RunSaveStep(L"inventory", [&] { inventory->SaveState(*record.GetInventory()); });
    RunSaveStep(L"inventory", [&] { profile->GetLevelSE().SaveInventory(); });
    RunSaveStep(L"inventory", [&] { profile->GetLevelCE().SaveInventory(); });
    RunSaveStep(L"dialog", [&] { SaveDialogState(); });
    if (QuestEngine::MiniGameBase* game = m_miniGames ? m_miniGames->GetCurrentGame() : nullptr)
        RunSaveStep(L"mini game", [&] { profile->StoreMiniGameState(*game); });
    RunSaveStep(L"variables", [&] { profile->GetLevelSE().SaveVariables(); });
    RunSaveStep(L"variables", [&] { profile->GetLevelCE().SaveVariables(); });
    // The profile file carries the play time: it must hold this session's too.
    StorePlayTime();
    // The profile's save logs its own failure and keeps the backup.
    RunSaveStep(L"profile", [&] { profile->Save(); });
}

// m_profileScene must be set, as SaveProgress checks. Each stage index stores its group's progress
// and the UI display list at the same index; a null group or a missing list is skipped. The scene
// progress is saved once, after all stages.
void GameLogic::SaveHiddenObjectProgress() {
    Profile& profile = *m_services.profile;
    const UI* ui = m_services.hud ? m_services.hud->GetUI() : nullptr;
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const auto stage = static_cast<std::uint32_t>(i);
        if (m_groups[i]) m_groups[i]->StoreProgress(*m_profileScene, stage);
        if (ui && i < ui->lists.size() && ui->lists[i]) ui->lists[i]->SaveState(profile, stage, m_place);
    }
    profile.GetCurrentLevel().SaveSceneProgress(*m_profileScene);
}

void GameLogic::SaveRecords() {
    const HUDManager& hud = *m_services.hud;
    ProfileRecordStore& store = m_services.profile->GetRecordStore();
    if (const HUDRecordQueue* records = hud.GetRecords()) records->SaveTo(store);
    // The score's scored names replace the record store's nameSetB.
    if (const ScoreManager* score = hud.GetScore()) store.nameSetB = score->scoredNames;
    if (const PiecesCollector* pieces = hud.GetPieces()) pieces->SaveState(m_services.profile->GetCollectorState());
}

// A missing path throws a FileError, which RunSaveStep logs. Otherwise a fresh state is filled
// from the animation and written through WriteStateFileReplacing.
void GameLogic::SaveCameraAnimationFile() {
    const std::wstring path = GetCameraAnimationFilePath();
    if (path.empty())
        throw Halvorn::FileError(L"no file for the camera animation of '" + Halvorn::ToWide(m_place) + L"'");
    std::unique_ptr<SceneTools::SceneCameraAnimationState> state = m_cameraAnimation->CreateState();
    m_cameraAnimation->SaveState(*state);
    QuestEngine::WriteStateFileReplacing(path, [&](Halvorn::FileBinary& file) { state->Save(file); });
}

void GameLogic::SaveVideoStateFile() {
    VideoManager* video = m_services.hud ? m_services.hud->GetVideo() : nullptr;
    if (!video || !m_variables) return;
    const std::wstring path = GetVideoStateFilePath();
    if (path.empty()) throw Halvorn::FileError(L"no file for the video state of '" + Halvorn::ToWide(m_place) + L"'");
    // Without a playing video the state stays empty, and the empty state is what the file keeps.
    VideoManagerState state;
    video->SaveState(state, *m_variables);
    QuestEngine::WriteStateFileReplacing(path, [&](Halvorn::FileBinary& file) { state.Save(file); });
}

// With no subscreen manager, the record's current and parent subscreen names are emptied.
// Otherwise each subscreen player is saved, then the manager writes its state into the record.
void GameLogic::SaveSubscreens() {
    QuestEngine::SubscreenManagerState* open = m_services.profile->GetCurrentLevel().GetSubscreenStateA();
    if (!m_subscreens) {
        if (open) {
            open->currentName.clear();
            open->parentName.clear();
        }
        return;
    }
    SaveSubscreenPlayers(*m_services.profile, m_subscreens->subscreens);
    if (open) m_subscreens->GetState(*open);
}

void GameLogic::SaveInventorySubscreens() {
    SaveSubscreenPlayers(*m_services.profile, m_inventorySubscreens->GetSubscreens());
    if (QuestEngine::SubscreenManagerState* open = m_services.profile->GetCurrentLevel().GetSubscreenStateB())
        m_inventorySubscreens->SaveState(*open);
}

// A dialog is recorded only when it is active and not asked to stop. Otherwise every field is
// reset, so the record keeps no dialog from an earlier save.
void GameLogic::SaveDialogState() {
    QuestEngine::DialogState* saved = m_services.profile->GetDialogState();
    if (!saved) return;
    const Dialog* dialog = m_services.hud ? m_services.hud->GetDialog() : nullptr;
    if (dialog && dialog->IsActive() && !dialog->IsStopRequested()) {
        saved->shown = true;
        saved->secondFlag = dialog->IsModal();
        saved->dialogName = dialog->GetName();
        saved->phraseIndex = dialog->GetPhraseIndex();
    } else {
        saved->shown = false;
        saved->secondFlag = false;
        saved->dialogName.clear();
        saved->phraseIndex = 0;
    }
}

// Exit events are dispatched after the camera, effects and events are gone, but while players,
// subscreens and script storage still exist. Players and their creator go before the script
// initialiser, the storage and the listeners.
void GameLogic::TearDown() {
    HUDManager* hud = m_services.hud;
    UI* ui = hud ? hud->GetUI() : nullptr;
    if (HintArrowsManager* arrows = hud ? hud->GetHintArrows() : nullptr) arrows->HideArrow();
    m_rapidClicks.reset();
    if (ui) HideFadeList(ui->GetBonusPoints());
    m_hoHints.reset();
    m_cameraAnimation.reset();
    m_camera.reset();
    m_effects.reset();
    m_events.reset();
    // The exit dispatch is wrapped so a script error is logged and the teardown still completes.
    if (m_listeners) RunSaveStep(L"leaving the scenes", [&] { m_listeners->DispatchExitAll(); });
    // Scripts keep the storage until their states close with the players: it is emptied here and
    // goes after them.
    if (m_scriptStorage) m_scriptStorage->Clear();
    m_subscreens.reset();
    m_inventorySubscreens.reset();
    m_alternativeGame.reset();
    m_miniGames.reset();
    // The raw pointers m_currentMiniGame, m_locationPlayer and m_currentPlayer are nulled as the
    // objects around them are released.
    m_currentMiniGame = nullptr;
    m_miniGameFactory.reset();
    m_dropZones.clear();
    m_locationPlayer = nullptr;
    m_currentPlayer = nullptr;
    m_players.reset();
    m_creator.reset();
    m_groups.clear();
    m_glints.reset();
    m_locationInfo.reset();
    m_gameVariables.reset();
    if (ui) ui->ClearHintEffects();
    m_scriptInitialiser.reset();
    m_scriptStorage.reset();
    m_listenerHolder.reset();
    m_listeners.reset();
}

}  // namespace TheGame
