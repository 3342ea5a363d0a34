// The frame of a playing location, step by step. A press is resolved against the hovered layers the
// scene players registered in the previous frame, before they advance; the commands their scripts
// write while they advance are consumed later in the same frame.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/gui_sound/gui/GUIEditBox.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/app/DifficultySettings.h"
#include "game/app/FullScreenVideoCommands.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/MusicManager.h"
#include "game/app/Profile.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/logic/LuaEventListeners.h"
#include "game/ui/Dialog.h"
#include "game/ui/GiveItemPopUpWindow.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/subscreens/Subscreen.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/sounds/SceneSoundManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

using Commands = GameLogicVariableManager;

constexpr const char* kAllAchievementsName = "achievment_10";
constexpr const char* kAllAchievementsVariable = "_all_achievements_received";
constexpr const char* kBlurVariable = "_blur_active";
constexpr const char* kPetNameLayer = "window_input_grumkin_name/controls/edit_box/text";
constexpr const char* kDefaultPetNameText = "gameplay/extras_puzzle/default_imp_name";
constexpr float kDiaryOverlayAlpha = 0.7f;

bool Contains(const std::vector<SceneTools::SceneLayer*>& layers, const SceneTools::SceneLayer* layer) {
    return layer && std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// A sound group number from a script, read as C reads a decimal (text that is no number reads 0).
// The scene sound managers key their groups by signed 32-bit numbers: a negative or larger number
// names none (false).
bool ReadSoundGroup(const std::string& text, std::int32_t& group) {
    // errno is cleared first, so that an ERANGE left by an earlier call is not mistaken for this
    // one.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Examples: "12" gives 12. "-3" and "3000000000" give false. "abc" reads 0 and passes as group
    // 0.
    if (errno == ERANGE || value < 0 || value > std::numeric_limits<std::int32_t>::max()) return false;
    group = static_cast<std::int32_t>(value);
    return true;
}

// The scene has played a sound in the group, or muted it or changed its volume.
bool HasSoundGroup(const SceneTools::SceneSoundManager& sounds, std::int32_t group) {
    // Groups that have been muted or given a volume are found in the manager's group table. Groups
    // that have only played sounds are found by scanning the sounds below.
    if (sounds.GetGroups().count(group) != 0) return true;
    const auto& played = sounds.GetSounds();
    return std::any_of(played.begin(), played.end(),
                       [group](const auto& entry) { return entry.second.group == group; });
}

}  // namespace

// Runs the frame in four phases whose order matters: bookkeeping, the press, the scenes advancing,
// then reading what their scripts wrote. Calls between phases see the flags set earlier in the
// same frame. For example, UpdateSubscreenManagers reads the controlsEnabled value that
// UpdateSubscreenClosingRights has just written. Nothing runs until m_loaded is set.
void GameLogic::Update() {
    if (!m_loaded) return;
    // Any pause state other than kRunning counts as paused, including kFinished once the game is
    // over.
    m_paused = pauseState != kRunning;
    // The diary and map flags are cached once here, and every later step of the frame reads these
    // copies. A missing hud, diary or map reads as closed.
    m_diaryOpen = m_services.hud && m_services.hud->GetDiary() && m_services.hud->GetDiary()->IsOpen();
    m_mapOpen = m_services.hud && m_services.hud->GetMap() && m_services.hud->GetMap()->IsOpen();
    UI* ui = m_services.hud ? m_services.hud->GetUI() : nullptr;
    // Bookkeeping.
    if (m_hoScene && ui) ui->SetSelectedIndex(m_activeStage);
    UpdateAchievements();
    UpdatePlayTimer();
    UpdateDiaryOverlay();
    UpdateGameOver();
    UpdateDifficultyAndMusic();

    UpdateDialogs();
    UpdateFullScreenVideo();
    UpdateMenuButtons();
    UpdateRapidClicks();

    // The press, against the layers the scenes left hovered in the previous frame.
    m_currentMiniGame = m_miniGames ? m_miniGames->GetCurrentGame() : nullptr;
    SelectActiveScene();
    UpdateHoverFlags();
    UpdateClicksAllowed();
    UpdateCursor();
    // The press results are reset every frame before OnSceneClick, so they describe only this
    // frame's press or stay at "none".
    m_clickOutcome = kNoPress;
    m_itemUsed = false;
    m_wrongClick = false;
    if (ClickTestPasses()) OnSceneClick(*m_currentPlayer);
    UpdateHeldItemOverDropZone();

    // The scenes advance; their scripts write the commands consumed below.
    UpdateSubscreenClosingRights();
    UpdateSubscreenManagers();
    UpdateBlur();
    UpdateSoundGroupCommands();
    UpdatePlayersPause();
    UpdateScenePlayers();
    // Lua listeners do not run while the game is paused or the diary is open.
    if (!m_paused && !m_diaryOpen && m_listeners) m_listeners->Update();

    // What the scripts asked for, and the hidden-object list.
    UpdateCameraAnimationCommands();
    UpdateInventorySubscreens();
    UpdateOpenCloseSubscreens();
    if (!m_paused) UpdateHintsAndSkips();
    UpdateDropAndBar();
    UpdateAlternativeMinigame();
    UpdatePanel();
    UpdateWindowsAndMiniGames();
    // The held item's name is written to scripts every frame. It becomes empty as soon as nothing
    // is held.
    if (m_gameVariables) m_gameVariables->SetValue(Commands::kInventoryItemOnMouse, GetHeldItemName());

    UpdateGivingItems();
    UpdateHiddenObjectCompletion();
    UpdateComments();
    UpdateGlints();
    UpdateItemFlights();
    if (m_hoScene && m_locationPlayer)
        if (QuestEngine::GroupManager* stage = GetActiveGroupManager()) stage->Update(*m_locationPlayer);
    UpdateNamedCollection();
    UpdateSceneCommands();
    UpdateAchievementText();
    UpdateConceptExport();
    UpdatePetNameWindow();
    // Runs last, after the stage, list and scene commands of this frame have been processed.
    if (m_hoScene) UpdateHiddenObjectVariables();
}

void GameLogic::UpdateAchievements() {
    if (!m_achievements) return;
    const auto& records = m_achievements->GetAchievements();
    const auto unlocked =
        std::count_if(records.begin(), records.end(), [](const auto& record) { return record->unlocked; });
    // Fires when all records but one are unlocked. For example, with 10 records and 9 unlocked,
    // progress is set on the named achievement. With all 10 unlocked, this branch is skipped.
    if (!records.empty() && static_cast<std::size_t>(unlocked) == records.size() - 1)
        m_achievements->SetProgress(kAllAchievementsName, "");
    const QuestEngine::Achievement* all = m_achievements->FindAchievement(kAllAchievementsName);
    // The script variable is set once the named achievement is unlocked. It is set again each
    // frame after that, never cleared here.
    if (all && all->unlocked) SetVariable(kAllAchievementsVariable, "1");
}

void GameLogic::UpdatePlayTimer() {
    if (!m_playTimer) return;
    // Every frame: a timer counts a step over 0.2 s as one nominal frame, so updating it only when
    // the pause changes would lose almost all of the time played.
    m_playTimer->Update();
    m_playTimer->paused = m_paused;
}

void GameLogic::UpdateDiaryOverlay() {
    GameTools::Sprite2D* overlay = m_services.hud ? m_services.hud->GetOverlay() : nullptr;
    if (overlay) overlay->SetAlpha(m_diaryOpen ? kDiaryOverlayAlpha : -kDiaryOverlayAlpha);
}

void GameLogic::UpdateGameOver() {
    if (GetCommand(Commands::kGameIsOver) != "1") return;
    // The command is checked for exactly "1". Rewriting it to "check" below makes this block run
    // once per request, not every frame.
    pauseState = kFinished;
    m_gameCompleted = true;
    Profile* profile = m_services.profile;
    // Bonus gameplay takes the first text. A missing profile or normal gameplay takes the second.
    m_congratulations = profile && profile->IsBonusGameplay() ? L"ce" : L"se";
    m_gameVariables->SetValue(Commands::kGameIsOver, "check");
    if (m_services.gameUI) {
        // Both flags are handed to the game UI's own variables.
        m_services.gameUI->Variables().SetVariable("main_menu_init_on_startup", "1");
        m_services.gameUI->Variables().SetVariable("_activate_main_menu", "1");
    }
    if (profile) {
        // The current level and the gameplay flag are marked completed in the profile.
        profile->GetCurrentLevel().completed = true;
        profile->gameplayCompleted = 1;
    }
}

void GameLogic::UpdateDifficultyAndMusic() {
    DifficultySettings* copy = m_services.hud ? m_services.hud->GetDifficulty() : nullptr;
    if (copy && m_services.profile) {
        *copy = m_services.profile->difficulty;
        if (m_variables) ApplyDifficultySettings(*m_variables, *copy);
    }
    if (!m_services.music) return;
    const std::string& playlist = GetCommand(Commands::kChangePlaylist);
    if (!playlist.empty()) {
        // The playlist is copied into the music manager before the command is cleared, because
        // `playlist` refers to the command slot that SetValue rewrites.
        m_services.music->requestedPlaylist = playlist;
        m_gameVariables->SetValue(Commands::kChangePlaylist, "");
    }
    // Music pauses for any non-empty mute command, a pause, or an open diary. The map does not
    // pause it.
    m_services.music->musicPaused = !GetCommand(Commands::kMuteGameMusic).empty() || m_paused || m_diaryOpen;
}

void GameLogic::UpdateHoverFlags() {
    SceneTools::SceneLayer* target =
        m_currentPlayer ? m_currentPlayer->GetLayers().GetHoveredLayer(m_currentPlayer) : nullptr;
    m_hoverAlwaysAllowClicks = Contains(m_alwaysAllowClicks, target);
    m_hoverDoNotDiscardItem = Contains(m_doNotDiscardItem, target);
    m_hoverNoRapidClicks = Contains(m_noRapidClicks, target);
}

void GameLogic::UpdateClicksAllowed() {
    // Holding an item blocks clicks unless the hovered layer is on the always-allow list. A
    // non-empty scene lock or any open overlay also blocks them.
    m_clicksAllowed = m_loaded && !m_paused && !IsCursorOverPanel() && !IsCursorOverBar() &&
                      (!IsItemHeld() || m_hoverAlwaysAllowClicks) && !IsGiveItemPopUpShown() && !IsItemBeingAdded() &&
                      !IsSlotArriving() && !IsDialogActive() && !m_diaryOpen && !m_mapOpen &&
                      GetCommand(Commands::kLockScene).empty() && !m_alternativeGame && !IsPenaltyShowing();
    // The result is pushed into the scene's layers so they stop reacting to the mouse as well.
    if (m_currentPlayer) m_currentPlayer->GetLayers().mouseInputEnabled = m_clicksAllowed;
}

bool GameLogic::ClickTestPasses() const {
    // This requires an actual press this frame. Unlike m_clicksAllowed, it does not check a held
    // item or an arriving slot, so a press with an item held still reaches OnSceneClick.
    return m_currentPlayer && m_loaded && !m_paused && !IsGiveItemPopUpShown() && IsMousePressed() &&
           !IsCursorOverBar() && !IsItemBeingAdded() && GetCommand(Commands::kLockScene).empty() &&
           !IsPenaltyShowing() && !IsCursorOverPanel() && !IsDialogActive() && !m_mapOpen && !m_alternativeGame &&
           !m_diaryOpen;
}

void GameLogic::UpdateSubscreenClosingRights() {
    bool allowed = false;
    if (m_currentMiniGame) {
        // A minigame closes only if it allows it and no disable-close command is set.
        allowed = m_currentMiniGame->IsAllowedToClose() && GetCommand(Commands::kDisableCloseSubscreen).empty();
    } else {
        QuestEngine::Subscreen* open = m_inventorySubscreens ? m_inventorySubscreens->current : nullptr;
        // The inventory subscreen counts as current only when its name matches the current scene's
        // name. It then follows its own disable-close command.
        const bool inventoryCurrent = open && open->name == m_currentSceneName;
        allowed =
            GetCommand(inventoryCurrent ? Commands::kDisableCloseInventorySubscreen : Commands::kDisableCloseSubscreen)
                .empty();
    }
    // A scene lock, the diary or the map withdraws permission whatever the subscreen allows.
    const bool permission = allowed && GetCommand(Commands::kLockScene).empty() && !m_diaryOpen && !m_mapOpen;
    // Both managers get the same permission.
    if (m_subscreens) m_subscreens->controlsEnabled = permission;
    if (m_inventorySubscreens) m_inventorySubscreens->controlsEnabled = permission;
}

void GameLogic::UpdateSubscreenManagers() {
    // A close request waits while closing is not allowed, as the close controls do.
    if (m_subscreens) m_subscreens->Update(m_paused, !m_subscreens->controlsEnabled);
    // The inventory subscreen manager gets no hold flag, only the pause.
    if (m_inventorySubscreens) m_inventorySubscreens->Update(m_paused);
}

void GameLogic::UpdateBlur() {
    Halvorn::GUIWindow* root = m_locationPlayer ? m_locationPlayer->GetRootWindow() : nullptr;
    if (!root) return;
    // The video step has hidden every scene behind an opaque video; the blur must not show the
    // location through it.
    const VideoManager* videos = m_services.hud ? m_services.hud->GetVideo() : nullptr;
    // The location's root window is hidden while the blur variable is set and a subscreen is open,
    // or while a video covers the screen.
    const bool shown =
        (GetVariable(kBlurVariable).empty() || !IsSubscreenOpen()) && !(videos && IsVideoCoveringScreen(*videos));
    ShowWindow(root, shown);
}

void GameLogic::ShowWindow(Halvorn::GUIWindow* window, bool shown) {
    // Returns early on a null window or no change, so UpdateVisible is called only on a real
    // switch.
    if (!window || window->visible == shown) return;
    window->visible = shown;
    window->UpdateVisible();
}

void GameLogic::UpdateSoundGroupCommands() {
    if (!m_gameVariables) return;
    // Each pair gives a command and whether it mutes. Both commands are handled in the same frame
    // if both are set.
    for (const auto& [id, muted] :
         {std::pair{Commands::kMuteSoundGroups, true}, {Commands::kUnmuteSoundGroups, false}}) {
        const std::string& value = GetCommand(id);
        if (value.empty()) continue;
        std::int32_t group = 0;
        // Managers are collected from the location players and the inventory subscreen players, so
        // a mute reaches both.
        std::vector<SceneTools::SceneSoundManager*> managers;
        if (m_players)
            for (const auto& player : m_players->GetPlayers()) managers.push_back(&player->GetSounds());
        if (m_inventorySubscreens)
            for (const auto& player : m_inventorySubscreens->GetPlayersGroup().GetPlayers())
                managers.push_back(&player->GetSounds());
        // A group that no scene has played a sound in or set is taken for a mistyped number: making
        // it would mute (or unmute) nothing the player hears and hide the mistake.
        const bool known = ReadSoundGroup(value, group) &&
                           std::any_of(managers.begin(), managers.end(),
                                       [group](const auto* sounds) { return HasSoundGroup(*sounds, group); });
        if (known) {
            for (SceneTools::SceneSoundManager* sounds : managers) sounds->SetGroupMuted(group, muted);
        } else {
            Halvorn::LogError(L"Sound group '" + Halvorn::ToWide(value) + L"' does not exist; nothing is " +
                              (muted ? L"muted" : L"unmuted"));
        }
        // The command is cleared whether the group was known or not, so a bad number logs once,
        // not every frame.
        m_gameVariables->SetValue(id, "");
    }
}

void GameLogic::UpdatePlayersPause() {
    if (m_players) {
        // Sounds pause with the map open too, while the players themselves keep running then.
        for (const auto& player : m_players->GetPlayers())
            player->GetSounds().SetPaused(m_paused || m_diaryOpen || m_mapOpen);
        m_players->SetPaused(m_paused || m_diaryOpen);
    }
    if (m_inventorySubscreens) {
        SceneTools::ScenePlayersGroup& group = m_inventorySubscreens->GetPlayersGroup();
        // Inventory subscreen players and their sounds pause only for the game pause, not for the
        // diary or map.
        for (const auto& player : group.GetPlayers()) player->GetSounds().SetPaused(m_paused);
        group.SetPaused(m_paused);
    }
}

void GameLogic::UpdateScenePlayers() {
    // Both groups advance here. Their scripts write the commands read by the steps after this in
    // Update.
    if (m_players) m_players->Update();
    if (m_inventorySubscreens) m_inventorySubscreens->GetPlayersGroup().Update();
}

void GameLogic::UpdateWindowsAndMiniGames() {
    if (m_services.hud) {
        if (HUDDiary* diary = m_services.hud->GetDiary()) diary->Update(m_paused);
        if (HUDMap* map = m_services.hud->GetMap()) map->Update(m_paused);
    }
    if (m_miniGames) m_miniGames->Update(m_paused, false, false);
}

void GameLogic::UpdateSceneCommands() {
    if (!m_gameVariables) return;
    if (!GetCommand(Commands::kMorphingObjectCollected).empty()) {
        m_gameVariables->SetValue(Commands::kMorphingObjectCollected, "");
        // Collecting a morphing object refreshes the achievement text at once, besides the regular
        // refresh later in the frame.
        UpdateAchievementText();
    }
    if (!GetCommand(Commands::kSceneStartup).empty()) m_gameVariables->SetValue(Commands::kSceneStartup, "");
    // Copied, not referenced, because the slot is cleared before GoToPlace uses the name.
    const std::string place = GetCommand(Commands::kGoToPlace);
    if (place.empty()) return;
    m_gameVariables->SetValue(Commands::kGoToPlace, "");
    GoToPlace(place);
}

void GameLogic::UpdatePetNameWindow() {
    // The request stays set until it equals "ok". Until then this check runs every frame, and a
    // missing layer logs an error each time.
    const std::string& request = GetCommand(Commands::kEngineTrackImpNameWindow);
    if (request.empty() || !m_currentPlayer) return;
    SceneTools::SceneLayer* layer = m_currentPlayer->GetLayer(kPetNameLayer);
    if (!layer) {
        Halvorn::LogError(L"Can't find layer window_input_grumkin_name/controls/edit_box on current scene " +
                          Halvorn::ToWide(m_currentSceneName));
        return;
    }
    const auto* editBox = dynamic_cast<const Halvorn::GUIEditBox*>(layer->GetWindow());
    if (!editBox || request != "ok" || !m_services.profile) return;
    // Kept as a profile name is, so that the profile file can still hold it.
    std::wstring name = GameFramework::ProfileBase::DisplayName(editBox->inputText);
    // An empty name falls back to the default text, when a text service exists.
    if (name.empty() && m_services.texts) name = m_services.texts->GetText(kDefaultPetNameText);
    m_services.profile->impName = name;
    // The command is cleared only after the name is stored, so the window stays tracked until an
    // "ok" succeeds.
    m_gameVariables->SetValue(Commands::kEngineTrackImpNameWindow, "");
}

void GameLogic::UpdateHiddenObjectVariables() {
    QuestEngine::GroupManager* stage = GetActiveGroupManager();
    if (!stage) return;
    GroupsDisplayList* list = GetActiveDisplayList();
    const std::string scene = GetSceneNameOfPlayer(m_locationPlayer);
    for (const auto& group : stage->groups) {
        const std::string& name = group->groupName;
        // Names are lowercased. For example, scene "Hall" and group "Key" give
        // "_ho_available-hall-key", set to "0" while the group is hidden.
        SetVariable(Halvorn::ToLowerCopy("_ho_available-" + scene + "-" + name), group->hidden ? "0" : "1");
        GroupTitleBase* entry = list ? list->FindTitleOfGroup(group.get()) : nullptr;
        // The position is published only once the title has arrived in the list. It is the
        // absolute x with six decimals, and the group name keeps its case.
        if (entry && entry->state == GroupTitleBase::kStateArrived && entry->window)
            SetVariable("_ho_item_position_" + name, Halvorn::FloatToString(entry->window->GetAbsolutePosition().x, 6));
        const std::string finish = Halvorn::ToLowerCopy("finish_" + scene + "_" + name);
        // A script requests completion with a non-empty finish variable. Clearing it makes each
        // request act once, marking the title done and the item found.
        if (GetVariable(finish).empty()) continue;
        SetVariable(finish, "");
        if (entry) entry->SetDone();
        if (QuestEngine::Item* item = stage->FindItem(name)) item->found = true;
    }
}

bool GameLogic::IsItemHeld() const {
    const Inventory* inventory = m_services.hud ? m_services.hud->GetInventory() : nullptr;
    return inventory && inventory->CanInteract();
}

std::string GameLogic::GetHeldItemName() const {
    if (!IsItemHeld()) return {};
    // The hud and inventory are non-null here because IsItemHeld checked them.
    const QuestEngine::InventorySlotBase* slot = m_services.hud->GetInventory()->heldSlot;
    return slot->entry && slot->entry->info ? slot->entry->info->name : std::string();
}

bool GameLogic::IsGiveItemPopUpShown() const {
    const Inventory* inventory = m_services.hud ? m_services.hud->GetInventory() : nullptr;
    return inventory && inventory->popUp && inventory->popUp->open;
}

bool GameLogic::IsItemBeingAdded() const {
    const Inventory* inventory = m_services.hud ? m_services.hud->GetInventory() : nullptr;
    return inventory && inventory->arriving;
}

bool GameLogic::IsSlotArriving() const {
    // An item on its way to where it is used, before it fades out there.
    const Inventory* inventory = m_services.hud ? m_services.hud->GetInventory() : nullptr;
    if (!inventory) return false;
    // Any entry in the applied state counts as an arriving slot, which blocks clicks in
    // UpdateClicksAllowed.
    return std::any_of(inventory->entries.begin(), inventory->entries.end(), [](const auto& entry) {
        return entry->state == QuestEngine::InventoryItemStateManager::StateApplied;
    });
}

bool GameLogic::IsCursorOverBar() const {
    const Inventory* inventory = m_services.hud ? m_services.hud->GetInventory() : nullptr;
    // This asks the inventory, while IsCursorOverPanel asks the UI.
    return inventory && inventory->IsCursorOverPanel();
}

bool GameLogic::IsCursorOverPanel() const {
    const UI* ui = m_services.hud ? m_services.hud->GetUI() : nullptr;
    return ui && ui->IsCursorOverPanel();
}

bool GameLogic::IsDialogActive() const {
    const Dialog* dialog = m_services.hud ? m_services.hud->GetDialog() : nullptr;
    return dialog && dialog->IsActive();
}

bool GameLogic::IsPenaltyShowing() const {
    const UI* ui = m_services.hud ? m_services.hud->GetUI() : nullptr;
    return ui && ui->GetPenalty().IsPlaying();
}

bool GameLogic::IsMousePressed() const {
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    // Only the primary mouse button counts as a press. With no controls instance, nothing is
    // pressed.
    return input && input->IsKeyPressed(Halvorn::Key::Mouse1);
}

bool GameLogic::IsSubscreenOpen() const {
    // Either the subscreen manager or the inventory subscreen manager having a current subscreen
    // counts as open.
    return (m_subscreens && m_subscreens->current) || (m_inventorySubscreens && m_inventorySubscreens->current);
}

const std::string& GameLogic::GetCommand(std::int32_t id) const {
    // A static empty string keeps the returned reference valid. A missing manager or slot then
    // reads as empty, which every caller treats as "no command".
    static const std::string kNone;
    const std::string* value = m_gameVariables ? m_gameVariables->GetSlot(id) : nullptr;
    return value ? *value : kNone;
}

const std::string& GameLogic::GetVariable(const std::string& name) const {
    static const std::string kNone;
    // Without a variable manager, every variable reads as empty.
    return m_variables ? *m_variables->GetVariable(name) : kNone;
}

void GameLogic::SetVariable(const std::string& name, const std::string& value) {
    // Without a variable manager, setting is silently skipped.
    if (m_variables) m_variables->SetVariable(name, value);
}

QuestEngine::GroupManager* GameLogic::GetActiveGroupManager() const {
    // A stage index past the end gives null, which every caller checks.
    return m_activeStage < m_groups.size() ? m_groups[m_activeStage].get() : nullptr;
}

GroupsDisplayList* GameLogic::GetActiveDisplayList() const {
    const UI* ui = m_services.hud ? m_services.hud->GetUI() : nullptr;
    // The display lists are indexed by the same active stage as m_groups. Past the end gives null.
    return ui && m_activeStage < ui->lists.size() ? ui->lists[m_activeStage].get() : nullptr;
}

}  // namespace TheGame
