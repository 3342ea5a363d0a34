// The current scene, subscreens, walking to places and the in-game panel's windows.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/GameData.h"
#include "game/app/LevelManager.h"
#include "game/app/PiecesCollector.h"
#include "game/app/Profile.h"
#include "game/logic/CollectionPieceFly.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/HoTrianglePuzzle.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/logic/LuaEventListeners.h"
#include "game/ui/Dialog.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/HoItemFly.h"
#include "game/ui/Inventory.h"
#include "game/ui/MiniGameDescription.h"
#include "game/ui/UI.h"
#include "gametools/framework/LevelManagerBase.h"
#include "gametools/sound/SoundLibrary.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

using Commands = GameLogicVariableManager;
using Halvorn::ToWide;
using QuestEngine::GroupManager;
using QuestEngine::Subscreen;

// Tracks which scene player is active and drives scene-level changes from script commands each
// frame. SelectActiveScene chooses an open inventory subscreen, else a regular subscreen, else the
// location, and the other methods act through m_currentPlayer and m_currentSceneName. Subscreen
// opening and closing, moving to another place by command or by map, collection-piece flights and
// the hidden-object alternative puzzle are all started by command variables read with GetCommand
// and cleared with ClearCommand once handled. UpdatePanel gathers dialog, stripe, held-item,
// pop-up, diary and map state into the panel's flags, runs the diary, collection-piece and map
// updates, and then updates the UI.
constexpr const char* kInteractiveSubscreenVariable = "_interactive_subscreen_opened";
constexpr const char* kDisableOpenPrefix = "_disable_open_";
constexpr const char* kPuzzleResetVariable = "_is_puzzle_can_be_reset";
constexpr const char* kCollectAnimation = "collect_item_ho_1";
constexpr const char* kOnOpen = "ON_OPEN";

void SetMouseInput(SceneTools::ScenePlayer* player, bool enabled) {
    if (player) player->GetLayers().mouseInputEnabled = enabled;
}

}  // namespace

// The empty string is the state that every GetCommand check treats as no command. Without a
// variable manager, nothing is written.
void GameLogic::ClearCommand(std::int32_t id) {
    if (m_gameVariables) m_gameVariables->SetValue(id, "");
}

// An inventory subscreen takes precedence over a regular subscreen.
void GameLogic::SelectActiveScene() {
    Subscreen* subscreen = nullptr;
    if (m_inventorySubscreens && m_inventorySubscreens->current)
        subscreen = m_inventorySubscreens->current;
    else if (m_subscreens && m_subscreens->current)
        subscreen = m_subscreens->current;

    if (subscreen) {
        m_currentPlayer = subscreen->player;
        // Mouse input is turned off on the location and on the subscreen's parent, so clicks reach
        // only the open subscreen.
        SetMouseInput(m_locationPlayer, false);
        if (subscreen->parent) SetMouseInput(subscreen->parent->player, false);
        m_currentSceneName = subscreen->name;
    } else {
        m_currentPlayer = m_locationPlayer;
        SetMouseInput(m_locationPlayer, true);
        m_currentSceneName = m_place;
    }
    // Scripts read the chosen scene's name from this command variable.
    if (m_gameVariables) m_gameVariables->SetValue(Commands::kCurrentScene, m_currentSceneName);
}

// Regular subscreens are closed; the current inventory subscreen is only notified of its close.
void GameLogic::CloseAllSubscreens() {
    if (m_subscreens) m_subscreens->CloseAll();
    if (m_inventorySubscreens && m_inventorySubscreens->current)
        m_inventorySubscreens->NotifyClose(m_inventorySubscreens->current);
}

void GameLogic::GoToPlace(const std::string& place) {
    // A place named by a script or a scene that the level list lacks leaves play where it is.
    const std::optional<LevelId> level =
        m_services.levelManager ? m_services.levelManager->TryFindLevelByPlace(place) : std::nullopt;
    if (!level) {
        Halvorn::LogError(L"Can't find level by place name '" + ToWide(place) + L"'!");
        // The command is cleared so that the failed lookup is not repeated on later frames.
        ClearCommand(Commands::kGoToPlace);
        return;
    }
    HUDManager* hud = m_services.hud;
    if (hud && hud->GetMap()) hud->GetMap()->RefreshLocations();
    CloseAllSubscreens();
    // The profile stores the new location as stage and level numbers.
    if (m_services.profile)
        m_services.profile->SetCurrentLocation(static_cast<std::int32_t>(level->stage),
                                               static_cast<std::int32_t>(level->level));
    // The handler builds the next location's game logic; the game goes on.
    SetPauseState(kFinished);
    m_gameCompleted = false;
    const std::string& leaveSound = GetCommand(Commands::kPlayLeaveSceneSound);
    if (!leaveSound.empty() && m_services.sounds) m_services.sounds->PlaySound(leaveSound, false, kSoundParameter);
    // Cleared so that the alternative puzzle does not start on its own in the next location.
    ClearCommand(Commands::kHoAlternativeMinigameActive);
}

// Collects a hidden-object item on behalf of the puzzle through the first player that has the
// item's layer, and returns after that player. Any further players are left untouched.
void GameLogic::CollectThroughPuzzle(const std::string& item) {
    const GroupManager* stage = GetActiveGroupManager();
    const QuestEngine::Item* found = stage ? stage->FindItem(item) : nullptr;
    if (!found || !m_players) return;
    for (const auto& player : m_players->GetPlayers()) {
        SceneTools::SceneLayer* layer = player->GetLayer(found->layerFullName);
        if (!layer) continue;
        player->PlayAnimationOnLayer(kCollectAnimation, layer->GetFullPath());
        MarkLayerCollected(layer->GetFullPath(), GetSceneNameOfPlayer(player.get()));
        const GroupsDisplayList* list = GetActiveDisplayList();
        if (const GroupTitleBase* entry = list ? list->FindTitleOfGroup(stage->FindGroupOfItem(item)) : nullptr) {
            // The group title's x is stored truncated to a whole number, so 412.7 is stored as
            // "412".
            const auto x = static_cast<std::int32_t>(entry->window->GetAbsolutePosition().x);
            SetVariable(HoItemFly::kPositionVariable + item, std::to_string(x));
        }
        LuaEventListeners::Dispatch(*player, HoItemFly::kCompleteFunction, item);
        return;
    }
}

void GameLogic::UpdateInventorySubscreens() {
    if (!m_inventorySubscreens) return;
    Subscreen* open = m_inventorySubscreens->current;
    // The variable holds the open inventory subscreen's name, or empty when none is open.
    SetVariable(kInteractiveSubscreenVariable, open && open->opened ? open->name : std::string());

    Inventory* bar = m_services.hud ? m_services.hud->GetInventory() : nullptr;
    if (bar && !bar->interactiveClick.empty()) OpenInventorySubscreen(bar->interactiveClick);
}

// Opens the inventory subscreen named kInventorySubscreenPrefix followed by the item. Nothing
// happens if it is already open, or if the global command or the subscreen's own "_disable_open_"
// variable forbids it.
void GameLogic::OpenInventorySubscreen(const std::string& item) {
    InventorySubscreenManager& manager = *m_inventorySubscreens;
    const std::string name = kInventorySubscreenPrefix + item;
    if (manager.current && manager.current->opened && manager.current->name == name) return;
    if (!GetCommand(Commands::kDisableOpenInventorySubscreen).empty() ||
        !GetVariable(kDisableOpenPrefix + name).empty())
        return;

    // The variable is set before the existence check, so it names the subscreen even if the lookup
    // then fails.
    SetVariable(kInteractiveSubscreenVariable, name);
    CloseAllSubscreens();
    const Halvorn::Vector2 centre = m_services.hud->GetInventory()->GetItemCentre(item);
    Subscreen* subscreen = manager.FindSubscreen(name);
    if (!subscreen)
        Halvorn::LogFatal(L"Cannot open subscreen '" + ToWide(name) + L"'. Subscreen does not exist in levels.xml!");
    // A subscreen that is still current after the close notice is replaced later through pending
    // rather than at once.
    if (manager.current) {
        manager.pending = subscreen;
        return;
    }
    manager.current = subscreen;
    subscreen->SetOpened(true);
    SceneTools::SceneScriptManager& scripts = subscreen->player->GetScripts();
    // ON_OPEN receives the item's centre on the bar, and the same point is kept as openX and
    // openY.
    if (scripts.HasFunction(kOnOpen))
        InventorySubscreenManager::CallScriptsWithPosition(scripts, kOnOpen, centre.x, centre.y);
    manager.openX = centre.x;
    manager.openY = centre.y;
}

void GameLogic::UpdateOpenCloseSubscreens() {
    if (!m_subscreens) return;
    // A subscreen queued by a layer click wins over the command. The command is cleared in both
    // cases, so a command written in the same frame as such a click is dropped.
    if (!m_pendingSubscreen.empty()) {
        const std::string name = m_pendingSubscreen;
        m_subscreens->OpenSubscreen(name);
        m_pendingSubscreen.clear();
        ClearCommand(Commands::kOpenSubscreen);
    } else if (const std::string name = GetCommand(Commands::kOpenSubscreen); !name.empty()) {
        m_subscreens->OpenSubscreen(name);
        ClearCommand(Commands::kOpenSubscreen);
    }

    if (const std::string name = GetCommand(Commands::kCloseSubscreen); !name.empty()) {
        Subscreen* subscreen = m_subscreens->FindSubscreen(name);
        // Closing an unknown subscreen is fatal.
        if (!subscreen) Halvorn::LogFatal(L"CloseSubscreen: Cannot find subscreen '" + ToWide(name) + L"'!");
        m_subscreens->CloseSubscreen(subscreen);
        ClearCommand(Commands::kCloseSubscreen);
    }
}

void GameLogic::UpdateAlternativeMinigame() {
    const GroupManager* stage = GetActiveGroupManager();
    if (!m_hoScene || !stage) return;
    // The puzzle is updated even while paused or covered; the flag tells it so.
    if (m_alternativeGame) m_alternativeGame->Update(m_paused || m_diaryOpen || m_mapOpen);
    if (!GetActiveDisplayList()) return;

    // Once no items remain, the puzzle is discarded without saving its state.
    if (stage->GetRemainingItemCount() == 0) {
        m_alternativeGame.reset();
        ClearCommand(Commands::kHoAlternativeMinigameActive);
    }

    if (m_alternativeGame) {
        // Each pair the puzzle shows collects the next item or group.
        if (m_alternativeGame->IsPairShown()) CollectNextThroughPuzzle();
        // A finished puzzle saves its state to the profile under the place name before it is
        // discarded.
        if (!m_paused && m_alternativeGame->IsFinished()) {
            if (QuestEngine::ProfileHOGLevel* record = m_services.hud->GetGameState())
                record->SaveHoAlternativeState(*m_alternativeGame, ToWide(m_place));
            m_alternativeGame.reset();
            ClearCommand(Commands::kHoAlternativeMinigameActive);
        }
    } else if (!GetCommand(Commands::kHoAlternativeMinigameActive).empty() && !m_paused) {
        CreateAlternativeMinigame();
    }
}

// Builds the puzzle from the game's services. It then restores its saved state, unless the reset
// variable is "1"; that variable is cleared after one use.
void GameLogic::CreateAlternativeMinigame() {
    // Without its board the location is played as a plain hidden-object scene.
    if (Halvorn::FileManager* files = Halvorn::FileManager::Instance();
        files && !files->FileExists(HoTrianglePuzzle::Puzzle::kSceneFile)) {
        Halvorn::LogError(L"HoTrianglePuzzle: Can't find '" + ToWide(HoTrianglePuzzle::Puzzle::kSceneFile) +
                          L"'; the location '" + ToWide(m_place) + L"' is played without the puzzle");
        ClearCommand(Commands::kHoAlternativeMinigameActive);
        return;
    }
    QuestEngine::HoAlternativeCreation creation;
    creation.resources = m_services.gameData;
    creation.texts = m_services.texts;
    creation.variables = m_variables;
    creation.sounds = m_services.sounds;
    creation.node = m_services.location ? m_services.location->element : nullptr;
    m_alternativeGame = std::make_unique<HoTrianglePuzzle::Puzzle>(creation);

    if (GetVariable(kPuzzleResetVariable) != "1") {
        if (QuestEngine::ProfileHOGLevel* record = m_services.hud->GetGameState())
            record->LoadHoAlternativeState(*m_alternativeGame, ToWide(m_place));
    } else {
        SetVariable(kPuzzleResetVariable, "");
    }

    const GroupManager& stage = *GetActiveGroupManager();
    std::uint32_t pieces = 0;
    // Pieces match what each collection removes. In single-group mode there is one piece per item
    // left in the first unfinished group, or zero if none is unfinished. Otherwise there is one
    // piece per group left, so three groups left give three pieces.
    if (stage.mode == GroupManager::ModeSingleGroup) {
        if (const QuestEngine::Group* group = stage.FindFirstUnfinishedGroup()) pieces = group->GetRemainingItemCount();
    } else {
        pieces = stage.GetRemainingGroupCount();
    }
    m_alternativeGame->SetPiecesInField(pieces);
}

void GameLogic::CollectNextThroughPuzzle() {
    const GroupManager& stage = *GetActiveGroupManager();
    GroupsDisplayList& list = *GetActiveDisplayList();

    QuestEngine::Group* group = nullptr;
    std::vector<QuestEngine::Item*> items;
    // In single-group mode a pair collects one unfound item. Otherwise it collects every unfound
    // item of the group the list picks.
    if (stage.mode == GroupManager::ModeSingleGroup) {
        group = stage.FindFirstUnfinishedGroup();
        if (group)
            for (const auto& item : group->items)
                if (!item->found) {
                    items.push_back(item.get());
                    break;
                }
    } else {
        group = list.PickGroupWithItemsLeft();
        if (group)
            for (const auto& item : group->items)
                if (!item->found) items.push_back(item.get());
    }
    for (QuestEngine::Item* item : items) {
        CollectThroughPuzzle(item->name);
        item->found = true;
    }

    // The pair is credited even when its group has no entry to fly to, so that it is never
    // credited twice.
    GroupTitleBase* entry = group ? list.FindTitleOfGroup(group) : nullptr;
    // A group without a title entry flies to the origin.
    const Halvorn::Vector2 centre = entry ? entry->GetCenter() : Halvorn::Vector2{};
    m_alternativeGame->OnItemFound(centre.x, centre.y);
    if (entry) entry->OnItemFound();
    // The puzzle is completed once no groups remain.
    if (stage.GetRemainingGroupCount() == 0) m_alternativeGame->Complete();
}

void GameLogic::UpdatePanel() {
    HUDManager* hud = m_services.hud;
    if (!hud || !hud->GetUI()) return;
    UI& ui = *hud->GetUI();
    const bool dialogActive = IsDialogActive();
    const bool stripes = !GetCommand(Commands::kShowBlackStripes).empty();
    const bool held = IsItemHeld();
    const bool popUp = IsGiveItemPopUpShown();
    const bool diaryOpen = hud->GetDiary() && hud->GetDiary()->IsOpen();
    const bool mapOpen = hud->GetMap() && hud->GetMap()->IsOpen();

    // The panel buttons work only when no item is held and nothing covers or locks the scene.
    ui.buttonsActive = !held && !stripes && !dialogActive && !diaryOpen && !mapOpen &&
                       GetCommand(Commands::kDisableHint).empty() && !popUp && GetCommand(Commands::kLockScene).empty();
    const bool skipMode = !m_hoScene && m_currentMiniGame && m_currentMiniGame->IsSkippable();

    ui.SetDiarySelection(!dialogActive && !stripes && !popUp && !held && GetCommand(Commands::kDisableDiary).empty() &&
                         !m_paused);
    // The diary is updated before the map, so UpdateMapWindow sees this frame's m_diaryOpen. The
    // local diaryOpen and mapOpen values above were read before either update.
    UpdateDiaryWindow();
    UpdateCollectionPiece();
    UpdateMapWindow();

    if (PiecesCollector* pieces = hud->GetPieces()) pieces->Update();
    MiniGameDescription& description = ui.GetMiniGameDescription();
    description.shown = skipMode;
    // The description text is reset only when it differs from the mini-game's text.
    if (m_currentMiniGame && description.GetText().text != m_currentMiniGame->GetDescription())
        description.GetText().SetText(m_currentMiniGame->GetDescription());
    ui.UpdateCharge(skipMode ? UI::kSkipMode : UI::kHintMode);
    // The item list shows in hidden-object scenes and during skippable mini-games.
    ui.ShowItemList(m_hoScene || (m_currentMiniGame && m_currentMiniGame->IsSkippable()));
    ui.panelShown = GetCommand(Commands::kHideUi).empty() && !dialogActive && !stripes;
    ui.Update(m_paused, m_diaryOpen, m_mapOpen);
    if (HintArrowsManager* arrows = hud->GetHintArrows()) arrows->Update();
}

void GameLogic::UpdateDiaryWindow() {
    HUDDiary* diary = m_services.hud->GetDiary();
    UI& ui = *m_services.hud->GetUI();
    // Taken every frame, so that a push while the diary cannot open is not kept for later.
    const bool pushed = ui.TakeOpenDiaryRequest();
    if (!diary) return;
    const bool mapOpen = m_services.hud->GetMap() && m_services.hud->GetMap()->IsOpen();
    if (diary->IsOpen()) {
        // An open diary closes on its own close request when the cursor is off the panel, on
        // another push, or when the map is open.
        if ((diary->IsCloseRequested() && !IsCursorOverPanel()) || pushed || mapOpen) diary->Close();
    } else if (pushed) {
        diary->Open();
    }
    // The rest of the frame reads the diary's state from m_diaryOpen.
    m_diaryOpen = diary->IsOpen();
}

// The first call starts a flight from the layer named by the command, clears that command and
// returns; a missing layer is fatal. Later calls advance the flight. When it is done, the flight
// is discarded and the piece index command is copied to kCollectionNewPieceFound, then cleared.
void GameLogic::UpdateCollectionPiece() {
    if (!m_pieceFlight) {
        const std::string name = GetCommand(Commands::kCollectCollectionPieceLayerName);
        if (name.empty() || !m_currentPlayer) return;
        SceneTools::SceneLayer* layer = m_currentPlayer->GetLayer(name);
        if (!layer) Halvorn::LogFatal(L"Collecting collection piece: Cannot find layer " + ToWide(name));
        m_pieceFlight =
            std::make_unique<CollectionPieceFly>(*layer, *m_services.gameData, *m_currentPlayer->GetRootWindow());
        ClearCommand(Commands::kCollectCollectionPieceLayerName);
        return;
    }
    m_pieceFlight->Update();
    if (!m_pieceFlight->IsDone()) return;
    m_pieceFlight.reset();
    m_gameVariables->SetValue(Commands::kCollectionNewPieceFound, GetCommand(Commands::kCollectCollectionPieceIndex));
    ClearCommand(Commands::kCollectCollectionPieceIndex);
}

void GameLogic::UpdateMapWindow() {
    HUDMap* map = m_services.hud->GetMap();
    if (!map) return;
    const bool pushed = !GetVariable(UI::kMapClickVariable).empty();
    if (map->IsOpen()) {
        // An open map closes on its close button, on another push, or while the diary is open. A
        // locked scene keeps a closed map from opening.
        if (map->IsClosePressed() || pushed || m_diaryOpen) map->Close();
    } else if (pushed && GetCommand(Commands::kLockScene).empty()) {
        map->Open();
    }
    const std::string* goTo = map->GetGoToPlaceValue();
    // A non-empty go-to value is handled while the map is open or closed.
    if (goTo && !goTo->empty()) GoToMapEntry();
    m_mapOpen = map->IsOpen();
}

// The value is a 1-based entry number: "2" with the entries "a" and "b" goes to "b". On success
// the value is cleared and the map closed.
void GameLogic::GoToMapEntry() {
    HUDMap& map = *m_services.hud->GetMap();
    const std::string value = *map.GetGoToPlaceValue();
    const std::vector<std::string>& entries = map.GetEntryNames();
    std::uint32_t number = 0;
    // A value that names no entry (not a number from 1 to the entry count, or an entry without a
    // name) stays set, as the scripts wrote it; it is logged once.
    if (!Halvorn::ParseWholeUInt(value, number) || number == 0 || number > entries.size() ||
        entries[number - 1].empty()) {
        // Logged only when the value differs from the last refused one, so a value that stays set
        // is reported once.
        if (m_refusedMapEntry != value) Halvorn::LogError(L"Map: '" + ToWide(value) + L"' names no map entry to go to");
        m_refusedMapEntry = value;
        return;
    }
    GoToPlace(entries[number - 1]);
    SetVariable(HUDMap::kGoToPlaceVariable, "");
    map.Close();
}

}  // namespace TheGame
