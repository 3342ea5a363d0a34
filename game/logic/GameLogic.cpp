// Construction and the staged loading of a location.
#include "game/logic/GameLogic.h"

#include <algorithm>
#include <functional>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "game/app/DifficultySettings.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GameData.h"
#include "game/app/MusicManager.h"
#include "game/app/PiecesCollector.h"
#include "game/app/Profile.h"
#include "game/app/ProfileRecordStore.h"
#include "game/app/VideoManager.h"
#include "game/app/VideoManagerState.h"
#include "game/logic/CollectionPieceFly.h"
#include "game/logic/EffectsFactory.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/logic/LuaEventListeners.h"
#include "game/logic/LuaScriptInitialiser.h"
#include "game/logic/MiniGamesFactory.h"
#include "game/logic/ScenePlayerCreator.h"
#include "game/ui/Dialog.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/GroupsInteractiveDisplayList.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HoItemFly.h"
#include "game/ui/Inventory.h"
#include "game/ui/ScoreManager.h"
#include "game/ui/UI.h"
#include "gametools/framework/LevelManagerBase.h"
#include "gametools/script/ScriptStorage.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/clicks/RapidClickManager.h"
#include "questengine/files/StateFile.h"
#include "questengine/glints/GlintManager.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/Item.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/ho_hints/HiddenObjectsHintManager.h"
#include "questengine/locations/LocationInfo.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/navigation/NavigationGraph.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "questengine/zones/DropZone.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/camera/SceneCameraAnimationState.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::ToWide;

namespace {

// Load counts the step on from 7 to 10 one frame at a time, and then marks the logic loaded with
// kLoadedStep.
constexpr std::int32_t kLastLoadingStep = 7;  // 8 and 9 only wait a frame each
constexpr std::int32_t kFinishingStep = 10;
constexpr std::int32_t kLoadedStep = -1;
constexpr char kSceneFolder[] = "data\\scenes\\";
constexpr char kInventorySceneFolder[] = "data\\inventory_scenes\\";
constexpr char kDefaultPlaylist[] = "game_playlist_default";
constexpr char kItemAnimationComplete[] = "ON_ITEM_ANIMATION_COMPLETE";
constexpr float kCameraAnimationSpeed = 10.0f;
// Used below as near plane and, negated, as far plane, so the scene camera covers depths from
// -1500 to 1500.
constexpr float kCameraDepthLimit = 1500.0f;
constexpr QuestEngine::GlintTiming kGlintTiming{6.0f, 9.0f, 5.0f};

// An attribute of a layer's element that reads as a non-zero decimal.
bool IsMarked(GameTools::XMLNode<char>& element, const char* attribute) {
    // An absent attribute reads as unmarked.
    const char* value = element.GetAttribute(attribute);
    return value && Halvorn::CAtoi(value) != 0;
}

// What the hidden-object hints need of the location: its scene and its subscreens by name, with
// their hints files.
QuestEngine::HintSceneDescription HintDescription(const QuestEngine::LocationInfo& location) {
    // The location's entry has no children of its own; each subscreen is added by name with its
    // own hints file.
    QuestEngine::HintSceneDescription scene{location.place, location.hintsPath, {}};
    for (const auto& subscreen : location.subscreens)
        scene.subscreens.push_back({subscreen->name, subscreen->hintsPath, {}});
    return scene;
}

// A raw state file of the player's level folder, when there is one: `read` takes it. The file comes
// from the profile, so one that cannot be read whole is logged and the scene keeps its start state.
void ReadPlayerStateFile(const std::wstring& path, const wchar_t* what,
                         const std::function<void(Halvorn::FileBinary&)>& read) {
    // A path that is not a state file is skipped without a log entry.
    if (!QuestEngine::IsStateFile(path)) return;
    try {
        std::unique_ptr<Halvorn::FileBinary> file = QuestEngine::OpenStateFile(path);
        read(*file);
    } catch (const Halvorn::FileError& error) {
        // Only FileError is caught. It is caught whether it comes from opening the file or from
        // `read` itself, and in both cases what `read` had already applied stays applied.
        Halvorn::LogError(std::wstring(what) + L" '" + path + L"' cannot be read and is skipped: " + error.GetText());
    }
}

void HideLayerWindow(Halvorn::GUIWindow& window) {
    // Each flag is set and then pushed through its Update call, so the window ends up transparent,
    // not taking clicks and not drawn.
    window.SetAlpha(0.0f);
    window.enabled = false;
    window.UpdateEnabled();
    window.visible = false;
    window.UpdateVisible();
}

}  // namespace

// This is the deleter of m_camera: it hands the camera back to the camera manager, and does
// nothing if the manager is gone.
void GameLogic::CameraRelease::operator()(Halvorn::Camera* camera) const {
    if (Halvorn::CameraManager* cameras = Halvorn::CameraManager::Instance()) cameras->RemoveCamera(camera);
}

GameLogic::GameLogic(const GameLogicServices& services)
    : GameFramework::GameLogicBase(services.location, nullptr), m_services(services) {
    GameTools::XMLNode<char>& node = *services.location->element;
    HUDManager& hud = *services.hud;
    QuestEngine::ProfileHOGLevel& record = services.profile->GetCurrentLevel();

    // The description is read first: its place and subscreen names become file names in the
    // player's level folder, so one that could leave the folder ends the game before anything else
    // is read or written.
    m_locationInfo = std::make_unique<QuestEngine::LocationInfo>(node);
    m_place = m_locationInfo->place;
    m_hoScene = m_locationInfo->IsHiddenObjectScene();
    m_hiddenObjectsDone = false;

    *hud.GetDifficulty() = services.profile->difficulty;
    // This must come before any use of m_variables: the achievements loop and the effects factory
    // below both read the pointer it sets.
    BindGameVariables();

    m_achievements = services.profile->GetAchievements();
    if (m_achievements) {
        // All three achievement variables start out holding the same states text.
        const std::string states = m_achievements->GetStatesText();
        for (const char* name : {"_current_achievements_state", "_new_achievements_state", "_old_achievements_state"})
            m_variables->SetVariable(name, states);
    }

    m_effects =
        std::make_unique<EffectsFactory>(services.locationData, m_variables, services.gameData, hud.GetDifficulty());
    m_events = std::make_unique<SceneTools::SceneEventManager>();
    m_listeners = std::make_unique<LuaEventListeners>();
    m_listenerHolder = std::make_unique<LuaScenePlayer>(m_listeners.get());
    m_scriptStorage = std::make_unique<GameTools::ScriptStorage>();
    m_scriptInitialiser = std::make_unique<LuaScriptInitialiser>(m_scriptStorage.get(), m_listenerHolder.get());
    m_animationContext.textTool = services.texts;
    SceneTools::ScenePlayerCreatorBase::Values values;
    values.resources = services.locationData;
    values.animationContext = &m_animationContext;
    values.soundLibrary = services.sounds;
    values.variables = m_variables;
    values.profile = services.profile;
    values.scriptInitialiser = m_scriptInitialiser.get();
    // The creator gets the listeners separately from values, while the script initialiser reaches
    // them through m_listenerHolder.
    m_creator = std::make_unique<ScenePlayerCreator>(values, m_listeners.get());
    m_players = std::make_unique<SceneTools::ScenePlayersGroup>(m_creator.get(), m_events.get());
    m_miniGameFactory = std::make_unique<MiniGamesFactory>();
    QuestEngine::MiniGamesManagerSetup setup;
    setup.firstValue = services.locationData;
    setup.secondValue = m_players.get();
    setup.levelNode = &node;
    setup.profile = services.profile;
    setup.factory = m_miniGameFactory.get();
    setup.texts = services.texts;
    setup.variables = m_variables;
    setup.listenerGroup = m_players.get();
    m_miniGames = std::make_unique<QuestEngine::MiniGamesManager>(setup);
    m_hintSystem = hud.GetHintSystem();

    // The cursor's text label moves under the upper game-logic window.
    if (services.cursor && services.cursor->textLabel) services.cursor->textLabel->SetParent(services.secondWindow);

    const char* playlist = node.GetAttribute("playlist");
    // When the location has no "playlist" attribute, kDefaultPlaylist is requested.
    if (services.music) services.music->requestedPlaylist = playlist ? playlist : kDefaultPlaylist;

    m_variables->SetVariable("_current_place", m_place);
    const QuestEngine::LocationNode* navigation =
        m_hintSystem ? m_hintSystem->GetNavigationGraph().FindLocation(m_place) : nullptr;
    m_variables->SetVariable("_map_location", navigation ? navigation->mapLocation : std::string());

    // The play timer is created with the game time stored in the record.
    m_playTimer = Halvorn::TimerManager::Instance()->CreateTimer(false, record.gameTime);

    Halvorn::Camera* camera = Halvorn::CameraManager::Instance()->CreateCamera(true);
    m_camera.reset(camera);
    // The scene camera copies the GUI camera's orthographic size, so scene and GUI coordinates
    // share one scale.
    const Halvorn::Camera& gui = *Halvorn::GUIManager::Instance()->camera;
    camera->orthoWidth = gui.orthoWidth;
    camera->orthoHeight = gui.orthoHeight;
    camera->nearPlane = kCameraDepthLimit;
    camera->farPlane = -kCameraDepthLimit;
    camera->Update();
    m_cameraAnimation = std::make_unique<SceneTools::SceneCameraAnimation>(services.locationData, camera);
    m_cameraAnimation->speed = kCameraAnimationSpeed;
}

std::wstring GameLogic::GetCameraAnimationFilePath() const {
    // For the place "hall", this gives "hall_animation.caf" in the record's folder.
    return m_services.profile->GetCurrentLevel().GetFilePath(ToWide(m_place) + L"_animation.caf");
}

std::wstring GameLogic::GetVideoStateFilePath() const {
    // For the place "hall", this gives "full_screen_video_state_hall.fvs" in the record's folder.
    return m_services.profile->GetCurrentLevel().GetFilePath(L"full_screen_video_state_" + ToWide(m_place) + L".fvs");
}

void GameLogic::BindGameVariables() {
    // From here on, m_variables is the HUD's variable set, not owned.
    m_variables = m_services.hud->GetVariables();
    m_gameVariables = std::make_unique<GameLogicVariableManager>();
    m_gameVariables->Bind(*m_variables);
    // A scene completed by a game version that marked it so counts as all items collected.
    const std::string hidden = "_hidden_completed-" + m_place;
    const std::string all = "_all_items_collected_on-" + m_place;
    // For the place "hall": if "_hidden_completed-hall" is "1" and "_all_items_collected_on-hall"
    // is empty, the latter becomes "1" and the former is cleared. A second load then no longer
    // matches.
    if (GetVariable(hidden) == "1" && GetVariable(all).empty()) {
        m_variables->SetVariable(all, "1");
        m_variables->SetVariable(hidden, "");
    }
}

void GameLogic::LoadStages() {
    QuestEngine::ProfileHOGLevel& record = m_services.profile->GetCurrentLevel();
    m_profileScene = record.GetSceneProfile(m_place);
    // Items files map to stages by index. A stage with saved group names takes the saved order. A
    // fresh stage may first move the tutorial item's group to slot 10, then stores its order at
    // once, so the next load takes the first branch.
    if (m_hoScene) {
        const char* tutorial = m_services.location->element->GetAttribute("tutorial_item");
        const auto& files = m_locationInfo->itemFiles;
        for (std::uint32_t stage = 0; stage < files.size(); ++stage) {
            auto groups = std::make_unique<QuestEngine::GroupManager>(files[stage], m_services.texts, m_place);
            const QuestEngine::ProfileScene& saved = *m_profileScene;
            if (!saved.GetGroupNames(stage).empty()) {
                groups->ApplyGroupOrder(saved, stage);
            } else {
                if (tutorial && *tutorial) groups->MoveGroupToSlot10(tutorial);
                groups->StoreProgress(*m_profileScene, stage);
            }
            m_groups.push_back(std::move(groups));
        }
    }
    // This runs for every scene. With no groups, the stage index still comes from the profile, and
    // later steps check it against m_groups.size().
    m_activeStage = m_profileScene->GetCurrentStage();
}

void GameLogic::LoadLocationPlayer() {
    // The place's script storage is filled before the location player is created, and the player
    // goes under the lower game-logic window.
    m_services.profile->LoadStorage(m_place, *m_scriptStorage);
    m_locationPlayer =
        m_players->CreatePlayer(m_place, m_locationInfo->scenePath, m_services.firstWindow, m_effects.get());
}

bool GameLogic::LoadSubscreensPass() {
    // The managers are built on the first pass only; later passes just count.
    if (!m_subscreens) {
        std::vector<GameTools::XMLNode<char>*> nodes;
        if (GameTools::XMLNode<char>* tree = m_services.location->element->GetChild("subscreens"))
            for (const auto& child : tree->GetChildren()) nodes.push_back(child.get());
        Halvorn::GUIWindow* root = m_locationPlayer->GetRootWindow();
        m_subscreens = std::make_unique<QuestEngine::SubscreenManager>(
            nodes, kSceneFolder, *m_players, QuestEngine::SceneCreationSettings{root, m_effects.get()});
        m_inventorySubscreens = std::make_unique<InventorySubscreenManager>(
            root, m_variables, kInventorySceneFolder, m_services.locationData, m_services.texts, m_services.sounds);
    }
    // One pass per subscreen, then one per inventory subscreen: the handler draws a frame between them.
    const std::size_t count = m_subscreens->subscreens.size();
    // With 2 subscreens and none in the inventory, and the counter at 0: the first pass reaches 1
    // < 2 and waits. The second reaches 2 and passes, 0 < 0 fails, and the states are restored.
    // With no subscreens at all, both checks pass on the first call.
    if (count > 0) ++m_subscreens->loadingSteps;
    if (m_subscreens->loadingSteps < count) return false;
    const std::size_t inventoryCount = m_inventorySubscreens->GetSubscreens().size();
    if (inventoryCount > 0) ++m_inventorySubscreens->loadingSteps;
    if (m_inventorySubscreens->loadingSteps < inventoryCount) return false;
    // Open subscreens are restored only once every pass is done.
    RestoreOpenSubscreens();
    return true;
}

void GameLogic::RestoreOpenSubscreens() {
    // The location's open subscreens are kept in the record's first state, the inventory's in its
    // second. Both come from the player's profile: a name this location no longer has is logged and
    // opens nothing, so a changed game never locks the player out of the profile.
    QuestEngine::ProfileHOGLevel& record = m_services.profile->GetCurrentLevel();
    m_subscreens->RestoreState(*record.GetSubscreenStateA());
    m_inventorySubscreens->LoadState(*record.GetSubscreenStateB());
}

void GameLogic::LoadScenesAndLists() {
    HUDManager& hud = *m_services.hud;
    // The location and its subscreens are set up before DispatchEnterAll, so the enter events
    // reach players whose saved state is already loaded.
    SetupScenePlayer(*m_locationPlayer, m_place);
    for (const auto& subscreen : m_subscreens->subscreens) SetupScenePlayer(*subscreen->player, subscreen->name);
    m_listeners->DispatchEnterAll();
    if (UI* ui = hud.GetUI()) {
        ui->GetScene().Start();
        // The UI shows the list of the active stage.
        ui->currentList = m_activeStage;
    }
    // The lists come before RestoreCollectedItems, which looks up group titles in them.
    LoadDisplayLists();
    for (const auto& subscreen : m_inventorySubscreens->GetSubscreens())
        SetupScenePlayer(*subscreen->player, subscreen->name);
    if (HUDMap* map = hud.GetMap()) map->RefreshLocations();
    RestoreCollectedItems();
}

void GameLogic::LoadDisplayLists() {
    UI* ui = m_services.hud->GetUI();
    if (!ui) return;
    // The lists are cleared first, so they are rebuilt for this location and not appended to an
    // earlier one. List i belongs to stage i.
    ui->lists.clear();
    for (std::uint32_t i = 0; i < m_groups.size(); ++i) {
        QuestEngine::GroupManager& groups = *m_groups[i];
        std::unique_ptr<GroupsDisplayList> list;
        // Only interactive lists are given the location's folder.
        if (groups.mode == QuestEngine::GroupManager::ModeInteractive)
            list = std::make_unique<GroupsInteractiveDisplayList>(m_services.sounds, m_services.texts,
                                                                  *m_services.gameData, *m_services.locationData,
                                                                  groups, m_variables, m_locationInfo->folder);
        else
            list = std::make_unique<GroupsDisplayList>(m_services.sounds, m_services.texts, *m_services.gameData,
                                                       *m_services.locationData, groups, m_variables);
        // The scene is created before the layout attributes are read, and Load comes after them,
        // so the values set here are in place when it runs.
        list->CreateScene(&ui->GetLayerA());
        // The items file's root lays the list out; the group manager has it read already.
        if (GameTools::XMLNode<char>* root = groups.root.get()) {
            // Each layout attribute overrides the list's own value only when the root of the items
            // file has it.
            if (const char* columns = root->GetAttribute("columns_count")) list->columns = Halvorn::CStrtoul(columns);
            if (const char* rows = root->GetAttribute("rows_count")) list->rows = Halvorn::CStrtoul(rows);
            if (const char* size = root->GetAttribute("size")) list->titlesSize = Halvorn::ToVector2(size);
            if (const char* position = root->GetAttribute("position"))
                list->titlesPosition = Halvorn::ToVector2(position);
        }
        list->Load(&ui->GetLayerA(), i);
        ui->lists.push_back(std::move(list));
    }
}

void GameLogic::RestoreCollectedItems() {
    // This does nothing outside hidden-object scenes and when the active stage has no group
    // manager.
    if (!m_hoScene || m_activeStage >= m_groups.size()) return;
    UI* ui = m_services.hud->GetUI();
    // Without a list for the stage, items are still hidden but no title position is published.
    const GroupsDisplayList* list = ui && m_activeStage < ui->lists.size() ? ui->lists[m_activeStage].get() : nullptr;
    const bool announce = m_locationPlayer->GetScripts().HasFunction(kItemAnimationComplete);
    for (const auto& group : m_groups[m_activeStage]->groups) {
        for (const auto& item : group->items) {
            SceneTools::SceneLayer* layer = nullptr;
            SceneTools::ScenePlayer* holder = nullptr;
            // The layer is taken from the first player that has it, and that player's scene name
            // forms the second variable key.
            for (const auto& player : m_players->GetPlayers())
                if ((layer = player->GetLayer(item->layerFullName)) != nullptr) {
                    holder = player.get();
                    break;
                }
            if (!layer) continue;
            // A press marks the layer's path in the scene that holds it; a layer nested in a group
            // has a path other than its item name, and must not come back after a reload.
            if (GetVariable("_collected-" + m_place + "-" + item->name).empty() &&
                GetVariable("_collected-" + GetSceneNameOfPlayer(holder) + "-" + item->layerFullName).empty())
                continue;
            const GroupTitleBase* title = list ? list->FindTitleOfGroup(group.get()) : nullptr;
            // The title's x position, cut to an integer, is set before the event goes out.
            if (title && title->window)
                m_variables->SetVariable(
                    "_ho_item_position_" + item->name,
                    Halvorn::IntToString(static_cast<std::int32_t>(title->window->GetGlobalPosition().x)));
            if (announce) LuaEventListeners::Dispatch(*m_locationPlayer, kItemAnimationComplete, item->name);
            // The item's layer window is hidden whether or not the event was announced.
            ShowWindow(layer->GetWindow(), false);
        }
    }
}

void GameLogic::LoadInventoryAndManagers() {
    HUDManager& hud = *m_services.hud;
    if (Inventory* bar = hud.GetInventory()) {
        bar->LoadState(*m_services.profile->GetCurrentLevel().GetInventory());
        bar->autoHide = false;
    }
    // The hidden-object hint manager is built only for hidden-object scenes. The glint manager
    // below is built for every scene.
    if (m_hoScene)
        m_hoHints = std::make_unique<QuestEngine::HiddenObjectsHintManager>(
            *m_variables, m_players->GetPlayers(), m_players->GetNames(), HintDescription(*m_locationInfo));
    m_glints = std::make_unique<QuestEngine::GlintManager>(
        m_players->GetPlayers(), m_players->GetNames(), m_hintSystem->GetQuestGraph(), *m_services.gameData,
        m_subscreens.get(), kGlintTiming, *m_services.location->element);
}

void GameLogic::LoadItemListState() {
    HUDManager& hud = *m_services.hud;
    m_dialogRunning = hud.GetDialog() && hud.GetDialog()->IsActive();
    if (m_hoScene) {
        const DifficultySettings& difficulty = *hud.GetDifficulty();
        m_rapidClicks = std::make_unique<QuestEngine::RapidClickManager>(
            difficulty.rapidClickWindow, static_cast<std::uint32_t>(std::max(difficulty.rapidClickCount, 0)));
    }
    const QuestEngine::GroupManager* stage = m_activeStage < m_groups.size() ? m_groups[m_activeStage].get() : nullptr;
    // Without a group manager for the stage, there is nothing to find, and the HUD's list is
    // hidden.
    const bool toFind = stage && stage->GetRemainingGroupCount() > 0;
    UI* ui = hud.GetUI();
    Inventory* bar = hud.GetInventory();
    if (ui) ui->ShowItemList(toFind);
    // The inventory hides itself only when there is nothing left to find.
    if (bar) bar->autoHide = !toFind;
    // With 3 stages, active stage 2 and no groups left, the hidden objects count as done. An
    // earlier stage with nothing left does not count.
    if (stage && !toFind && m_activeStage + 1 == m_groups.size()) m_hiddenObjectsDone = true;
}

void GameLogic::LoadRecordsAndStart() {
    HUDManager& hud = *m_services.hud;
    ProfileRecordStore& store = m_services.profile->GetRecordStore();
    if (HUDRecordQueue* records = hud.GetRecords()) records->LoadFrom(store);
    if (ScoreManager* score = hud.GetScore()) score->LoadFrom(store);
    ClearRapidClickHistory();
    // The logic counts as running from here. Load still returns false for three more frames.
    SetPauseState(kRunning);
    if (PiecesCollector* pieces = hud.GetPieces()) pieces->LoadState(m_services.profile->GetCollectorState());
    // Every player, subscreens included, is drawn with the logic's scene camera.
    for (const auto& player : m_players->GetPlayers()) player->GetLayers().SetCamera(m_camera.get());
}

bool GameLogic::RunLoadStep(std::int32_t step) {
    // Step 2 has no case and passes at once. Only step 3 can ask to wait.
    switch (step) {
        case 0:
            LoadStages();
            break;
        case 1:
            LoadLocationPlayer();
            break;
        case 3:
            return LoadSubscreensPass();
        case 4:
            LoadScenesAndLists();
            break;
        case 5:
            LoadInventoryAndManagers();
            break;
        case 6:
            LoadItemListState();
            break;
        case 7:
            LoadRecordsAndStart();
            break;
        default:
            break;
    }
    return true;
}

bool GameLogic::Load() {
    // After loading has finished, further calls return true at once without touching the steps.
    if (m_loaded) return true;
    // The steps up to the last loading one run in one pass unless one has to wait for the next;
    // the steps after it only let frames pass, so the scenes are drawn before play starts.
    bool waiting = false;
    // A waiting step keeps its number, so the next call runs the same step again. The steps before
    // it are not repeated.
    while (m_loadStep <= kLastLoadingStep) {
        if (!RunLoadStep(m_loadStep)) {
            waiting = true;
            break;
        }
        if (m_loadStep == kLastLoadingStep) break;
        ++m_loadStep;
    }
    // This is called on every Load call until loading ends, whether or not a step is waiting.
    if (HUDMap* map = m_services.hud->GetMap()) map->FireManualStartup();
    if (waiting) return false;
    // After step 7, the calls return false at steps 8, 9 and 10 and true on the next one. That
    // makes four calls counting the one that ran step 7.
    if (m_loadStep < kFinishingStep) {
        ++m_loadStep;
        return false;
    }
    m_loadStep = kLoadedStep;
    m_loaded = true;
    return true;
}

bool GameLogic::IsInventoryItem(const std::string& name) const {
    const Inventory* bar = m_services.hud->GetInventory();
    // The check is by name in the inventory bar, and it is false when the HUD has no inventory.
    return bar && bar->FindItemNode(name) != nullptr;
}

void GameLogic::LoadCameraAnimationState() {
    if (!m_cameraAnimation) return;
    // The state object comes from the animation and is applied only once it has been read whole
    // from the file.
    ReadPlayerStateFile(GetCameraAnimationFilePath(), L"Camera animation state", [this](Halvorn::FileBinary& file) {
        std::unique_ptr<SceneTools::SceneCameraAnimationState> state = m_cameraAnimation->CreateState();
        state->Load(file);
        m_cameraAnimation->LoadState(*state);
    });
}

void GameLogic::LoadVideoState() {
    VideoManager* video = m_services.hud->GetVideo();
    if (!video) return;
    ReadPlayerStateFile(GetVideoStateFilePath(), L"Full-screen video state", [&](Halvorn::FileBinary& file) {
        VideoManagerState state;
        state.Load(file);
        // The video state is restored against the HUD's variable set.
        video->RestoreState(state, *m_variables);
    });
}

void GameLogic::SetupScenePlayer(SceneTools::ScenePlayer& player, const std::string& sceneName) {
    const auto& layers = player.GetLayers().GetLayers();
    // The first pass gathers what the element attributes ask for, before the scene's saved state
    // is loaded.
    for (const auto& owned : layers) {
        SceneTools::SceneLayer& layer = *owned;
        GameTools::XMLNode<char>* element = layer.GetElement();
        if (!element) continue;
        if (element->HasAttribute("accepts_items"))
            m_dropZones.push_back(std::make_unique<QuestEngine::DropZone>(&layer));
        const std::string& name = layer.GetName();
        // A layer that is both an inventory item and an item of any stage's groups is recorded.
        // When there are several, the last one met wins.
        if (IsInventoryItem(name) && std::any_of(m_groups.begin(), m_groups.end(),
                                                 [&](const std::unique_ptr<QuestEngine::GroupManager>& groups) {
                                                     return groups->FindItem(name);
                                                 }))
            m_bothItem = name;
        if (const char* miniGame = element->GetAttribute("mini_game_name")) {
            SceneTools::SceneLayer* clickArea = &layer;
            const char* area = element->GetAttribute("mini_game_click_area_layer");
            // An empty or unknown click-area name leaves the mini game's own layer as its click
            // area.
            if (area && *area)
                if (SceneTools::SceneLayer* named = player.GetLayer(area)) clickArea = named;
            m_miniGames->AddMiniGame(miniGame, &player, clickArea, &layer);
        }
        if (IsMarked(*element, "no_rapid_clicks")) m_noRapidClicks.push_back(&layer);
        if (IsMarked(*element, "always_allow_clicks")) m_alwaysAllowClicks.push_back(&layer);
        if (IsMarked(*element, "do_not_discard_item")) m_doNotDiscardItem.push_back(&layer);
    }

    // The saved scene state is loaded before the hiding pass, so the scene's "_collected-"
    // variables hold their saved values.
    m_services.profile->LoadSceneState(&player, ToWide(sceneName));
    // Both state files are named after the place, not after sceneName, so setting up each scene
    // reads the same two files.
    LoadCameraAnimationState();
    LoadVideoState();

    // Items the player took from this scene stay gone.
    const SceneTools::SceneVariableManager* variables = player.GetVariables();
    for (const auto& layer : layers) {
        Halvorn::GUIWindow* window = layer->GetWindow();
        if (!window || !variables || !IsInventoryItem(layer->GetName())) continue;
        // For the scene "hall", a layer's key is "_collected-hall-" followed by its full path.
        if (!variables->GetVariable("_collected-" + sceneName + "-" + layer->GetFullPath())->empty())
            HideLayerWindow(*window);
    }
    // The player is started only after its state is loaded and its collected items are hidden.
    player.Start();
}

}  // namespace TheGame
