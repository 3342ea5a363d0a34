// Everything the player sees around a playing scene that outlives one game logic: the interface's
// layer windows and the overlay sheet the game logic fades, the in-game panel, the inventory bar,
// the diary and the map, the dialog, the comments, the hint arrows, the score table, the queue of
// pending records, the full-screen video manager and the puzzle-piece collector.
//
// It works on the profile that was current when it was made, and on that profile's level record of
// the gameplay being played ("se", or "ce" in the bonus gameplay). The game-logic handler makes it
// with the first game logic of a run of play, calls LoadStep once, and deletes it when play returns
// to the main menu, so it never outlives its profile. It builds under the game UI's window and moves
// the cursor's label there: it goes before the game UI and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/app/ScreenModels.h"

namespace GameTools {
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUIWindow;
}

namespace QuestEngine {
class CommentManager;
class HintSystem;
class ProfileHOGLevel;
}  // namespace QuestEngine

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Dialog;
class GameData;
class GUIGameCursor;
class GUIGameUI;
class HintArrowsManager;
class HUDDiary;
class HUDMap;
class HUDRecordQueue;
class Inventory;
class PiecesCollector;
class Profile;
class ScoreManager;
class UI;
class VideoManager;
struct DifficultySettings;

class HUDManager : public PlaySlotObject {
public:
    static constexpr std::size_t kLayerWindowCount = 6;
    // By window: 1 the diary, 2 the hint arrows, 3 the full-screen video, 4 the game logic's, 5 the
    // map, 6 nothing yet.
    static constexpr std::array<std::int32_t, kLayerWindowCount> kLayerDepths{500, 500, 600, 610, 200, 0};
    static constexpr std::int32_t kOverlayDepthLayer = 0;
    static constexpr std::int32_t kLoadedStep = 8;

    static constexpr const char* kDiaryName = "diary";
    static constexpr const char* kDiaryScene = "data\\diary\\scene.xml";
    static constexpr const char* kDiaryOpenSound = "sounds/ui/book_open";
    static constexpr const char* kDiaryCloseSound = "sounds/ui/book_close";
    static constexpr const wchar_t* kMapStateName = L"_map";
    static constexpr const char* kSceneNameLayer = "scene_name_parrent/off_set_parrent/scene_name_text";

    // None of these is owned; all but the sound library must be there. The profile's level records
    // must have their variables and hint systems.
    HUDManager(GUIGameUI* gameUI, GUIGameCursor* cursor, Profile* profile, GameTools::SoundLibrary* sounds,
               GameData* gameData, GUITools::GUITextTool* texts, Halvorn::GUIWindow* rootWindow);
    ~HUDManager() override;

    // Runs every loading step from the current one on; after the first call the HUD is complete.
    void LoadStep();
    std::int32_t GetLoadStep() const { return m_loadStep; }

    GUIGameUI* GetGameUI() const { return m_gameUI; }
    GameTools::SoundLibrary* GetSounds() const { return m_sounds; }
    GUIGameCursor* GetCursor() const { return m_cursor; }
    GameData* GetGameData() const { return m_gameData; }
    GUITools::GUITextTool* GetTexts() const { return m_texts; }
    Halvorn::GUIWindow* GetRootWindow() const { return m_rootWindow; }
    Profile* GetProfile() const { return m_profile; }
    // Window `number`, 1 to 6.
    Halvorn::GUIWindow* GetLayerWindow(std::size_t number) const { return m_layerWindows.at(number - 1); }
    GameTools::Sprite2D* GetOverlay() const { return m_overlay.get(); }
    HUDDiary* GetDiary() const { return m_diary.get(); }
    HUDMap* GetMap() const { return m_map.get(); }
    UI* GetUI() const { return m_ui.get(); }
    Inventory* GetInventory() const { return m_inventory.get(); }
    QuestEngine::ProfileHOGLevel* GetGameState() const { return m_gameState; }
    HintArrowsManager* GetHintArrows() const { return m_hintArrows.get(); }
    SceneTools::SceneVariableManager* GetVariables() const { return m_variables; }
    DifficultySettings* GetDifficulty() const { return m_difficulty.get(); }
    QuestEngine::HintSystem* GetHintSystem() const { return m_hintSystem; }
    Dialog* GetDialog() const { return m_dialog.get(); }
    QuestEngine::CommentManager* GetComments() const { return m_comments.get(); }
    ScoreManager* GetScore() const { return m_score.get(); }
    HUDRecordQueue* GetRecords() const { return m_records.get(); }
    VideoManager* GetVideo() const { return m_video.get(); }
    PiecesCollector* GetPieces() const { return m_pieces.get(); }
    // The window of the panel's scene-name layer, or null when the panel has none.
    Halvorn::GUIWindow* GetSceneNameWindow() const { return m_sceneNameWindow; }

private:
    void CreateWindows();
    void SetBuildVariables();
    void CreateInventory();
    void CreateDiaryAndMap();
    void CreatePanel();
    void RestoreInventory();
    void CreateDialog();
    void CreateHintArrowsAndRestoreRecords();
    // What the destructor does; also undoes a constructor that fails.
    void Release();

    GUIGameUI* m_gameUI = nullptr;
    GameTools::SoundLibrary* m_sounds = nullptr;
    GUIGameCursor* m_cursor = nullptr;
    GameData* m_gameData = nullptr;
    GUITools::GUITextTool* m_texts = nullptr;
    Halvorn::GUIWindow* m_rootWindow = nullptr;
    Profile* m_profile = nullptr;
    // Owned through the GUI manager's window list.
    std::array<Halvorn::GUIWindow*, kLayerWindowCount> m_layerWindows{};
    std::unique_ptr<GameTools::Sprite2D> m_overlay;
    std::unique_ptr<HUDDiary> m_diary;
    std::unique_ptr<HUDMap> m_map;
    std::unique_ptr<UI> m_ui;
    std::unique_ptr<Inventory> m_inventory;
    QuestEngine::ProfileHOGLevel* m_gameState = nullptr;
    std::unique_ptr<HintArrowsManager> m_hintArrows;
    SceneTools::SceneVariableManager* m_variables = nullptr;
    std::unique_ptr<DifficultySettings> m_difficulty;
    QuestEngine::HintSystem* m_hintSystem = nullptr;
    std::unique_ptr<Dialog> m_dialog;
    std::unique_ptr<QuestEngine::CommentManager> m_comments;
    std::unique_ptr<ScoreManager> m_score;
    std::unique_ptr<HUDRecordQueue> m_records;
    std::unique_ptr<VideoManager> m_video;
    std::unique_ptr<PiecesCollector> m_pieces;
    std::int32_t m_loadStep = 0;
    Halvorn::GUIWindow* m_sceneNameWindow = nullptr;  // the panel scene's
};

}  // namespace TheGame
