// Presses in a playing scene, found hidden objects and the completion of a stage.
#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/Camera.h"
#include "game/app/DifficultySettings.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GameData.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/CommentBox.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HoItemFly.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/clicks/RapidClickManager.h"
#include "questengine/comments/CommentManager.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/subscreens/Subscreen.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// The good and bad press sounds are both started with kSoundParameter: the good one through
// PlayGoodClick on every collection, the bad one only on a counted wrong press.
constexpr const char* kGoodClickSound = "sounds/ho_good_click";
constexpr const char* kBadClickSound = "sounds/ho_bad_click";
// A key of random comment texts; UpdateRapidClicks shows one of them with the rapid-click penalty
// and logs an error when there are none.
constexpr const char* kRapidClickComments = "gameplay/comments/rapid_clicks";
// A press can be wrong only while the game cursor has this name.
constexpr const char* kDefaultCursor = "default";
// Inside a layer marked no_rapid_clicks, only a target whose cursor attribute is this name still
// counts as a rapid click.
constexpr const char* kFingerCursor = "finger";

// What the frame's click test leaves alone: a close-up's close button and the black overlay.
bool IsIgnoredLayer(const std::string& path) {
    // Substring tests anywhere in the full path, so "room/close_button/selection/x" and
    // "a/noctrel/b" both match.
    return path.find("close_button/selection") != std::string::npos || path.find("/noctrel") != std::string::npos;
}

// Inclusive test against the GUI camera's orthographic rectangle from (0, 0) to (orthoWidth,
// orthoHeight); it is false without a GUI manager or camera.
bool IsInsideGui(const Halvorn::Vector2& point) {
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    if (!gui || !gui->camera) return false;
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= gui->camera->orthoWidth &&
           point.y <= gui->camera->orthoHeight;
}

}  // namespace

// The hovered layer may be null. The click tail runs after both branches, so a press that collects
// an object or is judged wrong still fires go_to, the script event and the hint notice.
void GameLogic::OnSceneClick(SceneTools::ScenePlayer& player) {
    SceneTools::SceneLayer* target = player.GetLayers().GetHoveredLayer(&player);
    if (target) Halvorn::LogText(Halvorn::ToWide(target->GetFullPath()));
    if (m_hoScene)
        OnHiddenObjectClick(player, target);
    else
        OnAdventureClick(target);
    RunClickTail(player, target);
}

// A stage object counts as hit only when its group and the item are found by the layer's name. It
// is collected only when the active display list has a title for that group. In wait-for-finish
// mode found stays false here, and HasItemFlight is what blocks a second press.
void GameLogic::OnHiddenObjectClick(SceneTools::ScenePlayer& player, SceneTools::SceneLayer* target) {
    bool ignore = false;
    bool onObject = false;
    if (target) {
        ignore = IsIgnoredLayer(target->GetFullPath());
        QuestEngine::GroupManager* stage = GetActiveGroupManager();
        GroupsDisplayList* list = GetActiveDisplayList();
        QuestEngine::Group* group = stage ? stage->FindGroupOfItem(target->GetName()) : nullptr;
        QuestEngine::Item* object = group ? group->FindItem(target->GetName()) : nullptr;
        // An object of the stage is never a wrong press, even while its group waits for a place in
        // the list; it is collected only once its group has an entry to fly to.
        onObject = object != nullptr;
        const bool listed = object && list && list->FindTitleOfGroup(group);
        // A found item, and one that is still flying to the list, take no second press.
        if (listed && !object->found && !HasItemFlight(*target)) {
            if (!stage->waitForFinishMode) object->found = true;
            CollectHiddenObject(*target, player);
        }
    }
    // With a null cursor a press is never wrong. Any press that is not wrong clears the
    // rapid-click history, so a neutral or good press breaks a run of misses.
    const bool wrong = !onObject && !ignore && m_services.cursor &&
                       m_services.cursor->GetCursorName() == kDefaultCursor && !IsDialogActive() &&
                       GetCommand(GameLogicVariableManager::kShowBlackStripes).empty() && !IsCursorOverPanel();
    if (!wrong) {
        ClearRapidClickHistory();
        return;
    }
    // While the penalty shows, a wrong press neither registers a click nor plays the bad sound,
    // yet it still sets the miss marker and m_wrongClick.
    const bool counted = !m_hoverNoRapidClicks || (target && target->cursor == kFingerCursor);
    if (counted && !IsPenaltyShowing()) {
        if (m_rapidClicks) m_rapidClicks->RegisterClick();
        if (m_services.sounds) m_services.sounds->PlaySound(kBadClickSound, false, kSoundParameter);
    }
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    // The miss marker is only set when the cursor lies inside the GUI rectangle.
    // CloseHiddenObjectStage reads it to grant or withhold the no-miss-click achievement.
    if (gui && IsInsideGui(gui->GetCursorPosition())) SetVariable("_missclicked_on-" + m_place, "1");
    m_wrongClick = true;
}

// This runs only with a target, mouse input enabled on the player's layers, and either an open
// subscreen or an empty "_blur_active". A go_to attribute hands its leave sound (or "") to a
// command variable and walks away, skipping the script event and the hint notice.
void GameLogic::RunClickTail(SceneTools::ScenePlayer& player, SceneTools::SceneLayer* target) {
    const bool actionsAllowed = IsSubscreenOpen() || GetVariable("_blur_active").empty();
    if (!target || !player.GetLayers().mouseInputEnabled || !actionsAllowed) return;
    GameTools::XMLNode<char>* element = target->GetElement();
    if (element && element->HasAttribute("go_to")) {
        const char* sound = element->GetAttribute("go_to_sound");
        if (m_gameVariables)
            m_gameVariables->SetValue(GameLogicVariableManager::kPlayLeaveSceneSound, sound ? sound : "");
        const char* place = element->GetAttribute("go_to");
        GoToPlace(place ? place : "");
        return;
    }
    const std::string& path = target->GetFullPath();
    // For example, the path "room/door" becomes "ON_CLICK_room___door". It is called on the
    // location player's scripts only when that function exists, even if the press hit a
    // subscreen's player.
    std::string event = "ON_CLICK_" + path;
    Halvorn::ReplaceAll(event, "/", "___");
    if (m_locationPlayer && m_locationPlayer->GetScripts().HasFunction(event))
        m_locationPlayer->GetScripts().CallFunction(event);
    if (m_hintSystem) m_hintSystem->OnLayerClicked(path, m_currentSceneName);
}

// This does not set found itself. It needs a list entry for the group and no flight for this
// layer; then it starts the flight, clears the rapid-click history, marks the layer collected
// under the player's scene name and plays the good sound.
void GameLogic::CollectHiddenObject(SceneTools::SceneLayer& layer, SceneTools::ScenePlayer& player) {
    QuestEngine::GroupManager* stage = GetActiveGroupManager();
    GroupsDisplayList* list = GetActiveDisplayList();
    QuestEngine::Group* group = stage ? stage->FindGroupOfItem(layer.GetName()) : nullptr;
    GroupTitleBase* entry = group && list ? list->FindTitleOfGroup(group) : nullptr;
    if (!entry || HasItemFlight(layer)) return;
    StartItemFlight(layer, player, group, entry);
    ClearRapidClickHistory();
    MarkLayerCollected(layer.GetFullPath(), GetSceneNameOfPlayer(&player));
    PlayGoodClick();
}

void GameLogic::MarkLayerCollected(const std::string& layerPath, const std::string& sceneName) {
    // For example, scene "kitchen" and path "room/cup" give "_collected-kitchen-room/cup". Any
    // value already stored is kept.
    const std::string name = "_collected-" + sceneName + "-" + layerPath;
    if (GetVariable(name).empty()) SetVariable(name, "1");
}

// Location subscreens are checked first, then a non-empty inventory subscreen name; the place is
// the fallback.
std::string GameLogic::GetSceneNameOfPlayer(const SceneTools::ScenePlayer* player) const {
    if (m_subscreens)
        for (const auto& subscreen : m_subscreens->subscreens)
            if (subscreen->player == player) return subscreen->name;
    if (m_inventorySubscreens) {
        std::string name = m_inventorySubscreens->GetSubscreenNameOfPlayer(player);
        if (!name.empty()) return name;
    }
    return m_place;
}

void GameLogic::UpdateRapidClicks() {
    if (!m_rapidClicks) return;
    // The manager is updated with the pause flag before its rapid flag is read.
    m_rapidClicks->Update(m_paused);
    UI* ui = m_services.hud ? m_services.hud->GetUI() : nullptr;
    const DifficultySettings* difficulty = m_services.hud ? m_services.hud->GetDifficulty() : nullptr;
    // The penalty needs no item held, no give-item pop-up, a closed diary, no alternative minigame
    // and a difficulty with hiddenObjectPenalty on. The HUD is non-null here because difficulty
    // came from it.
    if (m_rapidClicks->rapid && !IsItemHeld() && !IsGiveItemPopUpShown() && !m_diaryOpen && !m_alternativeGame &&
        difficulty && difficulty->hiddenObjectPenalty) {
        const QuestEngine::CommentManager* comments = m_services.hud->GetComments();
        if (comments && comments->HasRandomTexts(kRapidClickComments)) {
            if (ui) ui->GetCommentBox().Show(comments->GetRandomText(kRapidClickComments), kCommentTime, false);
        } else {
            // The penalty stands without its comment.
            Halvorn::LogError(L"No texts under '" + Halvorn::ToWide(kRapidClickComments) +
                              L"': the rapid-click penalty comes without a comment");
        }
        SetVariable("_show_penalty", "1");
        if (ui && !ui->GetPenalty().IsPlaying()) ui->GetPenalty().SetActive(true);
        // Clearing the history after firing means one run of misses gives one penalty.
        // "_show_penalty" is emptied on every frame that the penalty is not showing.
        ClearRapidClickHistory();
    }
    if (!IsPenaltyShowing()) SetVariable("_show_penalty", "");
}

void GameLogic::ClearRapidClickHistory() {
    if (!m_rapidClicks) return;
    // Both the flag and the click times are reset, so the next penalty needs a fresh run of
    // clicks.
    m_rapidClicks->rapid = false;
    m_rapidClicks->clickTimes.clear();
}

void GameLogic::UpdateHiddenObjectCompletion() {
    // Outside a hidden-object scene, each frame hands over whatever a finished stage left in
    // variables.
    if (!m_hoScene) {
        HandOverHiddenObjectResults();
        return;
    }
    QuestEngine::GroupManager* stage = GetActiveGroupManager();
    if (!stage) return;
    const bool complete = stage->GetRemainingGroupCount() == 0;
    if (m_hiddenObjectsDone) {
        // Loading sets it for a complete last stage. One that was left before its list closed still
        // goes through the close handshake (the list may have answered already); a location whose
        // completion has run stays done for good, so it never runs twice.
        if (complete && GetVariable("_all_items_collected_on-" + m_place).empty()) m_hiddenObjectsDone = false;
        return;
    }
    if (!complete) return;
    const std::string stageText = Halvorn::UIntToString(m_activeStage);
    const std::string requestSent = "_ho_list_close_request_sent_" + m_place;
    // The close handshake: when no group remains, the request is sent once with the stage number
    // (stage 0 gives "_request_close_ho_list_<place>" = "0"). The stage closes only when
    // "_can_close_ho_list_on_<place>" answers that same number.
    if (GetVariable(requestSent).empty() && GetActiveDisplayList()) {
        SetVariable("_request_close_ho_list_" + m_place, stageText);
        SetVariable(requestSent, "1");
    }
    if (GetVariable("_can_close_ho_list_on_" + m_place) == stageText) CloseHiddenObjectStage();
}

void GameLogic::CloseHiddenObjectStage() {
    // The handshake variables are cleared so that the next stage can send its own request.
    SetVariable("_is_puzzle_can_be_reset", "1");
    SetVariable("_ho_list_close_request_sent_" + m_place, "");
    SetVariable("_can_close_ho_list_on_" + m_place, "");
    // With three group managers, closing stages 0 and 1 advances the stage and stores it in the
    // profile scene. Only closing stage 2 completes the location.
    if (m_activeStage + 1 < m_groups.size()) {
        ++m_activeStage;
        if (m_profileScene) m_profileScene->SetCurrentStage(m_activeStage);
        return;
    }
    m_hiddenObjectsDone = true;
    SetVariable("_hidden_completed-" + m_place, "1");
    if (GetVariable("_all_items_collected_on-" + m_place).empty())
        SetVariable("_all_items_collected_on-" + m_place, "1");
    // The both-item reward is queued in "_item_name_after_hidden_completed" and is added to the
    // inventory by HandOverHiddenObjectResults once the scene is no longer a hidden-object scene.
    if (m_hintSystem) m_hintSystem->OnInventoryItemCollected(m_bothItem);
    SetVariable("_item_name_after_hidden_completed", m_bothItem);
    if (GetVariable("_hint_used_on-" + m_place).empty()) {
        SetVariable("_achievement_no_hint_on_ho", "1");
        SetVariable("_achievement_no_hint_on_ho_name", m_place);
    }
    // The miss marker is consumed here. Only a stage run with no marked miss sets the
    // no-miss-click achievement request.
    if (!GetVariable("_missclicked_on-" + m_place).empty()) {
        SetVariable("_missclicked_on-" + m_place, "");
    } else {
        SetVariable("_achievement_no_missclick_on_ho", "1");
        SetVariable("_achievement_no_missclick_on_ho_name", m_place);
    }
}

void GameLogic::HandOverHiddenObjectResults() {
    // The reward item is taken once: the variable is emptied before the item is added and the
    // give-item pop-up shows.
    const std::string item = GetVariable("_item_name_after_hidden_completed");
    if (!item.empty()) {
        SetVariable("_item_name_after_hidden_completed", "");
        if (Inventory* inventory = m_services.hud ? m_services.hud->GetInventory() : nullptr) {
            inventory->AddItemAt(item);
            inventory->ShowGiveItemPopUp();
        }
    }
    const std::string scene = GetVariable("_achievement_no_hint_on_ho_name");
    // The no-hint result is stored per scene as "1" or "0", and all four handover variables are
    // emptied afterwards, so each result is used once.
    if (!GetVariable("_achievement_no_hint_on_ho").empty()) {
        SetVariable("_no_hint_on_ho-" + scene, "1");
        SetVariable("_achievement-no_hint_on_ho", "1");
        SetVariable("_achievement-no_hint_on_ho-id", scene);
    } else {
        SetVariable("_no_hint_on_ho-" + scene, "0");
    }
    for (const char* name : {"_achievement_no_hint_on_ho", "_achievement_no_hint_on_ho_name",
                             "_achievement_no_missclick_on_ho", "_achievement_no_missclick_on_ho_name"})
        SetVariable(name, "");
}

void GameLogic::UpdateItemFlights() {
    // Each flight is updated before its finished flag is read, so a flight gets its last frame
    // before it is erased.
    for (auto it = m_itemFlights.begin(); it != m_itemFlights.end();) {
        (*it)->Update();
        if ((*it)->finished)
            it = m_itemFlights.erase(it);
        else
            ++it;
    }
}

void GameLogic::UpdateNamedCollection() {
    // A command written by scripts. It is emptied at once so it runs a single time; an item that
    // is unknown or already found does nothing more.
    const std::string name = GetCommand(GameLogicVariableManager::kCollectHoItem);
    if (name.empty()) return;
    m_gameVariables->SetValue(GameLogicVariableManager::kCollectHoItem, "");
    QuestEngine::GroupManager* stage = GetActiveGroupManager();
    QuestEngine::Group* group = stage ? stage->FindGroupOfItem(name) : nullptr;
    QuestEngine::Item* item = group ? group->FindItem(name) : nullptr;
    if (!item || item->found) return;
    item->found = true;
    GroupsDisplayList* list = GetActiveDisplayList();
    GroupTitleBase* entry = list ? list->FindTitleOfGroup(group) : nullptr;
    if (!m_players) return;
    // The flight starts from the first player that has a layer named by the item's full name. If
    // no player has one, the item stays found and only the sound and history reset happen.
    for (const auto& player : m_players->GetPlayers()) {
        SceneTools::SceneLayer* layer = player->GetLayer(item->layerFullName);
        if (!layer) continue;
        // Pressed in wait-for-finish mode and still on its way: that flight brings it.
        if (HasItemFlight(*layer)) return;
        StartItemFlight(*layer, *player, group, entry);
        ClearRapidClickHistory();
        PlayGoodClick();
        MarkLayerCollected(layer->GetFullPath(), GetSceneNameOfPlayer(player.get()));
        return;
    }
    ClearRapidClickHistory();
    PlayGoodClick();
}

bool GameLogic::HasItemFlight(const SceneTools::SceneLayer& layer) const {
    // Layers are compared by address, not by name.
    return std::any_of(m_itemFlights.begin(), m_itemFlights.end(),
                       [&layer](const std::unique_ptr<HoItemFly>& flight) { return flight->layer == &layer; });
}

void GameLogic::StartItemFlight(SceneTools::SceneLayer& layer, SceneTools::ScenePlayer& player,
                                QuestEngine::Group* group, GroupTitleBase* entry) {
    QuestEngine::GroupManager* stage = GetActiveGroupManager();
    // gameData is dereferenced, so it must be set. The stage's wait-for-finish and hide-animation
    // modes are read at the start of the flight; a missing stage gives false for both.
    m_itemFlights.push_back(std::make_unique<HoItemFly>(
        *m_services.gameData, m_services.sounds, player, layer, group, entry, m_services.firstWindow,
        stage && stage->waitForFinishMode, stage && stage->hideAnimationMode));
}

void GameLogic::PlayGoodClick() {
    if (m_services.sounds) m_services.sounds->PlaySound(kGoodClickSound, false, kSoundParameter);
}

}  // namespace TheGame
