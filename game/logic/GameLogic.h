// The gameplay controller of one location. It owns the scene players of the location, of its
// close-up subscreens and of the inventory items' subscreens, the hidden-object stages, the drop
// zones and the hint, glint and rapid-click managers, and turns clicks, held items and the
// command variables that scripts write into game effects. The game-logic screen handler makes one
// for the location of the profile's active game-state record, calls Load once per frame until it
// returns true, then Update every frame; deleting it saves the player's progress and tears down.
//
// The work is spread over several sources by concern: construction and loading
// (GameLogic.cpp), the frame (GameLogicFrame.cpp), clicks and found items (GameLogicClicks.cpp),
// items in hand (GameLogicItems.cpp), hints and skips (GameLogicHints.cpp), places, subscreens and
// panel windows (GameLogicPlaces.cpp), dialogs, comments, videos and presentation
// (GameLogicPresentation.cpp), saving and teardown (GameLogicSave.cpp).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/logic/LuaScenePlayer.h"
#include "gametools/framework/GameLogicBase.h"
#include "scenetools/animations/SubAnimationContext.h"

namespace GameFramework {
struct StageRecord;
}

namespace GameTools {
class DataKeeper;
class ScriptStorage;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class Camera;
class GUIWindow;
class Timer;
}  // namespace Halvorn

namespace QuestEngine {
class AchievementManager;
class DropZone;
class GlintManager;
class Group;
class GroupManager;
class HiddenObjectsHintManager;
class HintSystem;
class HoAlternativeMinigame;
class LocationInfo;
class MiniGameBase;
class MiniGamesManager;
class ProfileScene;
class RapidClickManager;
class SubscreenManager;
}  // namespace QuestEngine

namespace SceneTools {
class SceneCameraAnimation;
class SceneEventManager;
class SceneLayer;
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class CollectionPieceFly;
class Dialog;
class EffectsFactory;
class GameData;
class GameLogicVariableManager;
class GroupsDisplayList;
class GroupTitleBase;
class GUIGameCursor;
class GUIGameUI;
class HoItemFly;
class HUDManager;
class InventorySubscreenManager;
class LevelManager;
class LuaEventListeners;
class LuaScriptInitialiser;
class MiniGamesFactory;
class MusicManager;
class Profile;
class ScenePlayerCreator;

// What the game logic is made from; none of it is owned and all of it outlives the game logic.
struct GameLogicServices {
    GameFramework::LevelRecord* location = nullptr;  // the level's location entry, with its XML node
    GameFramework::StageRecord* level = nullptr;
    GUIGameUI* gameUI = nullptr;
    LevelManager* levelManager = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    MusicManager* music = nullptr;
    Profile* profile = nullptr;
    GUIGameCursor* cursor = nullptr;
    GameData* gameData = nullptr;
    GameTools::DataKeeper* locationData = nullptr;  // the location's resource registry
    GUITools::GUITextTool* texts = nullptr;
    Halvorn::GUIWindow* firstWindow = nullptr;  // the game UI's two game-logic windows
    Halvorn::GUIWindow* secondWindow = nullptr;
    HUDManager* hud = nullptr;
};

class GameLogic : public GameFramework::GameLogicBase {
public:
    // The click outcome of a frame.
    enum ClickOutcome : std::int32_t {
        kNoPress = 0,
        kNothingUsed = 1,
        kItemUsed = 2,
        kNoItemHeld = 3,
        kBeforeFirstFrame = 4,
    };
    static constexpr std::int32_t kRunning = 0;
    static constexpr std::int32_t kPaused = 1;
    static constexpr std::int32_t kFinished = 2;

    explicit GameLogic(const GameLogicServices& services);
    // Saves the progress (when Load had finished), finishes what is in flight, stores the play time
    // and tears down. Throws nothing: a failing save step is logged and the next one runs.
    ~GameLogic() override;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    // One loading pass; true on the pass that finishes. Update does nothing before that.
    bool Load();
    void Update() override;
    // The per-scene setup every player of the location gets while loading.
    void SetupScenePlayer(SceneTools::ScenePlayer& player, const std::string& sceneName);

    bool IsLoaded() const { return m_loaded; }
    bool IsGameCompleted() const { return m_gameCompleted; }
    const std::wstring& GetCongratulationsText() const { return m_congratulations; }
    const std::string& GetPlace() const { return m_place; }
    bool IsHiddenObjectScene() const { return m_hoScene; }
    bool AreHiddenObjectsDone() const { return m_hiddenObjectsDone; }
    std::uint32_t GetActiveStage() const { return m_activeStage; }
    SceneTools::ScenePlayer* GetLocationPlayer() const { return m_locationPlayer; }
    SceneTools::ScenePlayer* GetCurrentScenePlayer() const { return m_currentPlayer; }
    const std::string& GetCurrentSceneName() const { return m_currentSceneName; }
    SceneTools::SceneVariableManager* GetVariables() const { return m_variables; }
    const QuestEngine::LocationInfo& GetLocationInfo() const { return *m_locationInfo; }
    QuestEngine::SubscreenManager* GetSubscreens() const { return m_subscreens.get(); }
    InventorySubscreenManager* GetInventorySubscreens() const { return m_inventorySubscreens.get(); }
    const std::vector<std::unique_ptr<QuestEngine::GroupManager>>& GetGroupManagers() const { return m_groups; }
    SceneTools::ScenePlayersGroup* GetPlayersGroup() const { return m_players.get(); }
    SceneTools::SceneCameraAnimation* GetCameraAnimation() const { return m_cameraAnimation.get(); }
    QuestEngine::HoAlternativeMinigame* GetAlternativeMinigame() const { return m_alternativeGame.get(); }
    std::size_t GetItemFlightCount() const { return m_itemFlights.size(); }
    std::int32_t GetClickOutcome() const { return m_clickOutcome; }
    // The location's raw state files in the level folder of the active game-state record:
    // place + "_animation.caf" and "full_screen_video_state_" + place + ".fvs".
    std::wstring GetCameraAnimationFilePath() const;
    std::wstring GetVideoStateFilePath() const;
    // The loading pass's step: 0 to 10 while loading, -1 once loaded.
    std::int32_t GetLoadStep() const { return m_loadStep; }
    QuestEngine::MiniGamesManager* GetMiniGames() const { return m_miniGames.get(); }
    QuestEngine::HiddenObjectsHintManager* GetHiddenObjectHints() const { return m_hoHints.get(); }
    QuestEngine::GlintManager* GetGlints() const { return m_glints.get(); }
    QuestEngine::RapidClickManager* GetRapidClicks() const { return m_rapidClicks.get(); }
    const std::vector<std::unique_ptr<QuestEngine::DropZone>>& GetDropZones() const { return m_dropZones; }
    // The layers the scene data marks "always_allow_clicks", "do_not_discard_item" and
    // "no_rapid_clicks", in layer order.
    const std::vector<SceneTools::SceneLayer*>& GetAlwaysAllowClicks() const { return m_alwaysAllowClicks; }
    const std::vector<SceneTools::SceneLayer*>& GetDoNotDiscardItem() const { return m_doNotDiscardItem; }
    const std::vector<SceneTools::SceneLayer*>& GetNoRapidClicks() const { return m_noRapidClicks; }
    // A layer name that is an inventory item and a hidden object, or "".
    const std::string& GetBothItem() const { return m_bothItem; }

    // Clicks and found items.
    void OnSceneClick(SceneTools::ScenePlayer& player);
    void CollectHiddenObject(SceneTools::SceneLayer& layer, SceneTools::ScenePlayer& player);
    // "_collected-<scene>-<path>" = "1" unless it holds a value already.
    void MarkLayerCollected(const std::string& layerPath, const std::string& sceneName);
    // The subscreen the player shows, else the inventory subscreen, else the place.
    std::string GetSceneNameOfPlayer(const SceneTools::ScenePlayer* player) const;

    // Items in hand.
    void FireUseEvent(const std::string& eventName);
    void UpdateHeldItemOverDropZone();

    // Places and subscreens.
    void SelectActiveScene();
    // Walks to another place: the handler makes the game logic of that place next. A place the
    // level list does not hold is logged and play goes on.
    void GoToPlace(const std::string& place);
    void CollectThroughPuzzle(const std::string& item);

private:
    // Shared by the steps of several concerns.
    static constexpr float kSoundParameter = 0.2f;  // what the sounds of play are started with
    static constexpr float kCommentTime = 3.0f;     // a comment's base time in the comment box
    static constexpr const char* kSceneComments = "gameplay/comments/scenes/";
    static constexpr const char* kInventorySubscreenPrefix = "iss_";  // + the item it shows
    // Shows or hides a window (and its children) when that changes anything; null is ignored.
    static void ShowWindow(Halvorn::GUIWindow* window, bool shown);

    // ---- construction and loading (GameLogic.cpp)
    void BindGameVariables();
    void LoadStages();
    void LoadLocationPlayer();
    bool LoadSubscreensPass();
    void LoadScenesAndLists();
    void LoadInventoryAndManagers();
    void LoadItemListState();
    void LoadRecordsAndStart();
    // Runs load step `step`; false while it has to run again in the next pass.
    bool RunLoadStep(std::int32_t step);
    // The saved open subscreens of the location and of the inventory.
    void RestoreOpenSubscreens();
    // The in-game panel's hidden-object lists, one per group manager, laid out by its items file.
    void LoadDisplayLists();
    // The items of the active stage found before: their layers hidden, their list places noted.
    void RestoreCollectedItems();
    // The location's camera animation and full-screen video as the player left them; a file that
    // cannot be read is logged and skipped.
    void LoadCameraAnimationState();
    void LoadVideoState();
    bool IsInventoryItem(const std::string& name) const;

    // ---- the frame (GameLogicFrame.cpp)
    void UpdateHoverFlags();
    void UpdateClicksAllowed();
    bool ClickTestPasses() const;
    void UpdateSubscreenClosingRights();
    void UpdateSoundGroupCommands();
    void UpdatePlayersPause();
    void UpdatePetNameWindow();
    void UpdateHiddenObjectVariables();
    void UpdateAchievements();
    void UpdatePlayTimer();
    void UpdateDiaryOverlay();
    void UpdateGameOver();
    void UpdateDifficultyAndMusic();
    void UpdateSubscreenManagers();
    void UpdateBlur();
    void UpdateScenePlayers();
    void UpdateWindowsAndMiniGames();
    void UpdateSceneCommands();
    // What the frame asks of the HUD and the inventory bar; each is false (or empty) without it.
    bool IsItemHeld() const;
    std::string GetHeldItemName() const;
    bool IsGiveItemPopUpShown() const;
    bool IsItemBeingAdded() const;
    bool IsSlotArriving() const;
    bool IsCursorOverBar() const;
    bool IsCursorOverPanel() const;
    bool IsDialogActive() const;
    bool IsPenaltyShowing() const;
    bool IsMousePressed() const;
    // A close-up of the location or of an inventory item is open.
    bool IsSubscreenOpen() const;
    // The value of a command variable, or an empty string when it has no slot.
    const std::string& GetCommand(std::int32_t id) const;
    const std::string& GetVariable(const std::string& name) const;
    void SetVariable(const std::string& name, const std::string& value);
    // The group manager and the display list of the active stage, or null.
    QuestEngine::GroupManager* GetActiveGroupManager() const;
    GroupsDisplayList* GetActiveDisplayList() const;

    // ---- clicks and found items (GameLogicClicks.cpp)
    void OnHiddenObjectClick(SceneTools::ScenePlayer& player, SceneTools::SceneLayer* target);
    void RunClickTail(SceneTools::ScenePlayer& player, SceneTools::SceneLayer* target);
    void UpdateRapidClicks();
    void UpdateHiddenObjectCompletion();
    void UpdateItemFlights();
    void UpdateNamedCollection();
    void ClearRapidClickHistory();
    void CloseHiddenObjectStage();
    void HandOverHiddenObjectResults();
    // The item's layer already flies to the list: one flight per sprite.
    bool HasItemFlight(const SceneTools::SceneLayer& layer) const;
    void StartItemFlight(SceneTools::SceneLayer& layer, SceneTools::ScenePlayer& player, QuestEngine::Group* group,
                         GroupTitleBase* entry);
    void PlayGoodClick();

    // ---- items in hand (GameLogicItems.cpp)
    void OnAdventureClick(SceneTools::SceneLayer* target);
    // The press with an item held: tries the drop zones, the top one first.
    void UseHeldItem();
    void UpdateDropAndBar();
    void UpdateGivingItems();
    // The bar slides open or shut from now, staying so for `delay` seconds once the cursor leaves.
    void SetBarSlide(bool open, float delay);

    // ---- hints and skips (GameLogicHints.cpp)
    void UpdateHintsAndSkips();
    void ShowAdventureHint();
    void ShowHiddenObjectHint();
    // Rings the item's slot in the bar and slides the bar open.
    void ShowInventoryHint(const std::string& item);
    // For the usual 3 s, and a click cuts it short.
    void ShowSkippableComment(const std::wstring& text);

    // ---- places, subscreens and panel windows (GameLogicPlaces.cpp)
    void UpdateInventorySubscreens();
    void UpdateOpenCloseSubscreens();
    void UpdateAlternativeMinigame();
    void UpdatePanel();
    void ClearCommand(std::int32_t id);
    void OpenInventorySubscreen(const std::string& item);
    // Every subscreen of the location closes and an open inventory subscreen is asked to.
    void CloseAllSubscreens();
    void CreateAlternativeMinigame();
    void CollectNextThroughPuzzle();
    void UpdateDiaryWindow();
    void UpdateCollectionPiece();
    void UpdateMapWindow();
    void GoToMapEntry();

    // ---- dialogs, comments, videos and presentation (GameLogicPresentation.cpp)
    void UpdateDialogs();
    void UpdateFullScreenVideo();
    void UpdateMenuButtons();
    void UpdateCameraAnimationCommands();
    void UpdateCursor();
    void UpdateComments();
    void UpdateGlints();
    void UpdateAchievementText();
    void UpdateConceptExport();
    void StartRequestedDialog();
    void EndDialog();
    void ClearDialogRequests(const Dialog& dialog);
    // The cursor kind and whether it shows, by the first rule that applies; the navigation text of
    // the layer under the cursor, when the current scene takes input.
    void ChooseCursor(std::string& name, bool& shown, std::string& navigationText) const;
    void ShowLocationTitle(const std::string& navigationText);

    // ---- saving and teardown (GameLogicSave.cpp)
    void SaveProgress();
    void TearDown();
    void SaveHiddenObjectProgress();
    void SaveRecords();
    void SaveCameraAnimationFile();
    void SaveVideoStateFile();
    void SaveSubscreens();
    void SaveInventorySubscreens();
    void SaveDialogState();
    // Brings the play-time timer up to date and stores its time in the active game-state record.
    void StorePlayTime();
    void FinishPieceFlight();
    void FinishItemFlights();

    // The active game-state record's services, taken at construction.
    bool m_paused = false;
    SceneTools::ScenePlayer* m_currentPlayer = nullptr;
    QuestEngine::MiniGameBase* m_currentMiniGame = nullptr;
    std::string m_currentSceneName;
    bool m_hoScene = false;
    bool m_hiddenObjectsDone = false;
    bool m_gameCompleted = false;
    std::wstring m_congratulations;

    GameLogicServices m_services;
    std::unique_ptr<QuestEngine::LocationInfo> m_locationInfo;

    bool m_loaded = false;
    std::int32_t m_loadStep = 0;
    QuestEngine::AchievementManager* m_achievements = nullptr;
    std::string m_cursorName = "default";
    std::string m_music = "music/game";
    std::string m_place;

    // Owned parts, in the order they are made.
    std::unique_ptr<EffectsFactory> m_effects;
    std::unique_ptr<SceneTools::SceneEventManager> m_events;
    std::unique_ptr<LuaEventListeners> m_listeners;
    std::unique_ptr<GameTools::ScriptStorage> m_scriptStorage;
    std::unique_ptr<LuaScriptInitialiser> m_scriptInitialiser;
    std::unique_ptr<ScenePlayerCreator> m_creator;
    std::unique_ptr<SceneTools::ScenePlayersGroup> m_players;
    std::unique_ptr<MiniGamesFactory> m_miniGameFactory;
    std::unique_ptr<QuestEngine::MiniGamesManager> m_miniGames;
    std::unique_ptr<GameLogicVariableManager> m_gameVariables;
    std::unique_ptr<QuestEngine::HiddenObjectsHintManager> m_hoHints;
    std::unique_ptr<QuestEngine::GlintManager> m_glints;
    std::unique_ptr<QuestEngine::SubscreenManager> m_subscreens;
    std::unique_ptr<InventorySubscreenManager> m_inventorySubscreens;
    std::unique_ptr<QuestEngine::RapidClickManager> m_rapidClicks;
    std::vector<std::unique_ptr<QuestEngine::GroupManager>> m_groups;
    std::uint32_t m_activeStage = 0;
    SceneTools::ScenePlayer* m_locationPlayer = nullptr;  // owned through the players group
    // Made by the camera manager, which updates it with the others; handed back to it.
    struct CameraRelease {
        void operator()(Halvorn::Camera* camera) const;
    };
    std::unique_ptr<Halvorn::Camera, CameraRelease> m_camera;
    std::unique_ptr<SceneTools::SceneCameraAnimation> m_cameraAnimation;
    std::unique_ptr<QuestEngine::HoAlternativeMinigame> m_alternativeGame;

    // Not owned: of the active game-state record.
    QuestEngine::ProfileScene* m_profileScene = nullptr;
    QuestEngine::HintSystem* m_hintSystem = nullptr;
    SceneTools::SceneVariableManager* m_variables = nullptr;

    // Per-frame strings.
    std::string m_pendingSubscreen;
    std::string m_bothItem;  // a layer that is an inventory item and a hidden object

    std::int32_t m_clickOutcome = kBeforeFirstFrame;
    bool m_itemUsed = false;
    bool m_useResult = false;

    Halvorn::Timer* m_playTimer = nullptr;  // owned by the timer manager

    // The layer lists the scene data marks, and the drop zones, in layer order.
    std::vector<SceneTools::SceneLayer*> m_alwaysAllowClicks;
    std::vector<SceneTools::SceneLayer*> m_doNotDiscardItem;
    std::vector<SceneTools::SceneLayer*> m_noRapidClicks;
    std::vector<std::unique_ptr<QuestEngine::DropZone>> m_dropZones;
    std::list<std::unique_ptr<HoItemFly>> m_itemFlights;
    std::unique_ptr<CollectionPieceFly> m_pieceFlight;

    bool m_wrongClick = false;
    bool m_hoverAlwaysAllowClicks = false;
    bool m_hoverDoNotDiscardItem = false;
    bool m_hoverNoRapidClicks = false;
    bool m_clicksAllowed = false;  // the current scene's layers take input this frame
    bool m_miniGameSkippable = false;

    // Places and panel windows.
    bool m_diaryOpen = false;
    bool m_mapOpen = false;

    // Presentation.
    bool m_dialogRunning = false;
    bool m_menuButtonsOut = false;

    // Places, subscreens, panel windows and presentation: the last "_map_go_to_place" value that
    // named no entry (logged once while it stays), and the navigation text of the location title.
    std::string m_refusedMapEntry;
    std::string m_shownNavigationText;

    // Construction and loading: what the location's players and their scripts keep addresses of.
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<LuaScenePlayer> m_listenerHolder;  // "_halvorn" of every scene's scripts
};

}  // namespace TheGame
