/*
 * Builds the game's HUD for the current level in two phases: the constructor makes the layer
 * windows, a full-screen overlay, the level's variables, score, record queue, piece collector and
 * video player, and LoadStep then builds the inventory, diary, map, panel, dialog and hint arrows,
 * restoring each from the profile. The steps keep an order: the dialog needs the panel's scene and
 * the level record that RestoreInventory keeps, and the inventory must exist before its state is
 * restored. Release frees everything, on destruction or when the constructor throws.
 */
#include "game/ui/HUDManager.h"

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "game/app/DifficultySettings.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GameData.h"
#include "game/app/PiecesCollector.h"
#include "game/app/Profile.h"
#include "game/app/ProfileRecordStore.h"
#include "game/app/VideoManager.h"
#include "game/ui/Dialog.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/ScoreManager.h"
#include "game/ui/UI.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/comments/CommentManager.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

// Window numbers, from 1.
constexpr std::size_t kDiaryWindow = 1;
constexpr std::size_t kHintArrowsWindow = 2;
constexpr std::size_t kVideoWindow = 3;
constexpr std::size_t kMapWindow = 5;

}  // namespace

HUDManager::HUDManager(GUIGameUI* gameUI, GUIGameCursor* cursor, Profile* profile, GameTools::SoundLibrary* sounds,
                       GameData* gameData, GUITools::GUITextTool* texts, Halvorn::GUIWindow* rootWindow)
    : m_gameUI(gameUI),
      m_sounds(sounds),
      m_cursor(cursor),
      m_gameData(gameData),
      m_texts(texts),
      m_rootWindow(rootWindow),
      m_profile(profile) {
    // A throw frees what was built so far through Release and passes the error on, since a
    // throwing constructor runs no destructor.
    try {
        m_difficulty = std::make_unique<DifficultySettings>(profile->difficulty);
        CreateWindows();
        QuestEngine::ProfileHOGLevel& level = profile->GetCurrentLevel();
        m_variables = level.GetVariables();
        // Both the SE and the CE level records load their variables here.
        for (QuestEngine::ProfileHOGLevel* record : {&profile->GetLevelSE(), &profile->GetLevelCE()}) {
            // A damaged save must not end the game: play starts from the variables the record holds.
            try {
                record->LoadVariables();
            } catch (const Halvorn::FileError& error) {
                Halvorn::LogError(error.GetText());
            }
        }
        SetBuildVariables();
        m_score = std::make_unique<ScoreManager>();
        m_records = std::make_unique<HUDRecordQueue>();
        m_hintSystem = level.GetHintSystem();
        // The label beside the pointer is drawn with the interface it describes.
        if (cursor->textLabel) cursor->textLabel->SetParent(rootWindow);
        m_pieces = std::make_unique<PiecesCollector>();
        m_pieces->BindVariables(*m_variables);
        // The video player lives in layer window 3.
        m_video = std::make_unique<VideoManager>(GetLayerWindow(kVideoWindow), sounds);
    } catch (...) {
        Release();
        throw;
    }
}

HUDManager::~HUDManager() { Release(); }

void HUDManager::CreateWindows() {
    Halvorn::GUIManager& gui = *Halvorn::GUIManager::Instance();
    for (std::size_t i = 0; i < kLayerWindowCount; ++i) {
        m_layerWindows[i] = gui.CreateContainerWindow(m_rootWindow);
        // Each layer window takes its depth from kLayerDepths at the same index.
        m_layerWindows[i]->SetDepthLayer(kLayerDepths[i]);
    }
    // A transparent black sheet over the whole GUI, for the game logic to fade.
    const Halvorn::ShaderDescriptor plain;
    // The sheet is the camera's orthographic width and height, so it covers the whole view.
    const Halvorn::Vector2 extent{gui.camera->orthoWidth, gui.camera->orthoHeight};
    m_overlay = std::make_unique<GameTools::Sprite2D>(&plain, Halvorn::Vector2{}, extent, Halvorn::Vector2{1.0f, 1.0f});
    m_overlay->AttachToWindow(m_rootWindow);
    m_overlay->window->SetDepthLayer(kOverlayDepthLayer);
    m_overlay->color = Halvorn::Color{0.0f, 0.0f, 0.0f, 0.0f};
    // The window's color follows the sprite's, so the sheet starts fully transparent although
    // visible.
    m_overlay->window->SetColor(m_overlay->color);
    m_overlay->window->visible = true;
    m_overlay->window->UpdateVisible();
}

void HUDManager::SetBuildVariables() {
    // "_gameplay_type" is "ce" in bonus gameplay and "se" otherwise.
    m_variables->SetVariable("_gameplay_type", m_profile->IsBonusGameplay() ? "ce" : "se");
    m_variables->SetVariable("_is_collectors_edition", "1");
    m_variables->SetVariable("_survey_build", "");
    m_variables->SetVariable("_is_cheat_build", "");
    m_variables->SetVariable("_is_release_build", "");
}

void HUDManager::LoadStep() {
    // One call runs every remaining step: each case ends by raising m_loadStep and looping, and
    // only a step past 7 returns, while steps 1 to 3 do nothing. As m_loadStep is kept, a call
    // after the last step returns at once.
    for (;;) {
        switch (m_loadStep) {
            case 0:
                CreateInventory();
                break;
            case 1:
            case 2:
            case 3:
                break;
            case 4:
                // The diary and map use the layer windows and the hint system set in the
                // constructor.
                CreateDiaryAndMap();
                CreatePanel();
                break;
            case 5:
                RestoreInventory();
                break;
            case 6:
                CreateDialog();
                break;
            case 7:
                CreateHintArrowsAndRestoreRecords();
                break;
            default:
                return;
        }
        ++m_loadStep;
    }
}

void HUDManager::CreateInventory() {
    m_inventory = std::make_unique<Inventory>(m_gameData->GetInventoryDescription(), m_sounds, *m_gameData,
                                              *m_variables, *m_texts, m_rootWindow);
}

void HUDManager::CreateDiaryAndMap() {
    m_diary =
        std::make_unique<HUDDiary>(HUDDiaryDescription{kDiaryName, kDiaryScene, kDiaryOpenSound, kDiaryCloseSound},
                                   GetLayerWindow(kDiaryWindow), m_texts, m_gameData, m_sounds, m_variables);
    m_diary->LoadState(*m_profile);
    m_map = std::make_unique<HUDMap>(m_gameData, m_sounds, m_profile, m_texts, m_hintSystem, m_difficulty.get(),
                                     m_variables, GetLayerWindow(kMapWindow));
    m_profile->LoadSceneState(&m_map->GetPlayer(), kMapStateName);
    // Saved locations are refreshed only after the map's scene state is loaded.
    m_map->RefreshSavedLocations();
}

void HUDManager::CreatePanel() {
    m_ui = std::make_unique<UI>(m_texts, m_rootWindow, m_gameData, m_sounds, m_variables);
    SceneTools::SceneLayer* sceneName = m_ui->GetScene().GetLayer(kSceneNameLayer);
    // Stays null when the panel's scene has no such layer.
    m_sceneNameWindow = sceneName ? sceneName->GetWindow() : nullptr;
    m_ui->ShowProfileName(m_profile->GetName());
    m_ui->skipChargeTime = m_difficulty->skipRecharge;
    m_profile->LoadUIState(&m_ui->GetScene());
}

void HUDManager::RestoreInventory() {
    // The level record kept here is what CreateDialog reads in the next step.
    m_gameState = &m_profile->GetCurrentLevel();
    m_inventory->LoadState(*m_gameState->GetInventory());
    m_inventory->autoHide = false;
}

void HUDManager::CreateDialog() {
    m_comments = std::make_unique<QuestEngine::CommentManager>(m_texts);
    m_dialog = std::make_unique<Dialog>(*m_texts, *m_variables, m_ui->GetScene());
    // The dialog is restored only when the level holds a saved dialog state.
    if (const QuestEngine::DialogState* saved = m_gameState->GetDialogState()) m_dialog->Restore(*saved);
}

void HUDManager::CreateHintArrowsAndRestoreRecords() {
    m_hintArrows = std::make_unique<HintArrowsManager>(GetLayerWindow(kHintArrowsWindow), *m_gameData);
    ProfileRecordStore& store = m_profile->GetRecordStore();
    m_records->LoadFrom(store);
    m_score->LoadFrom(store);
    m_pieces->LoadState(m_profile->GetCollectorState());
}

void HUDManager::Release() {
    // The objects go before the layer windows under which the diary, map, hint arrows and video
    // were built; the overlay and difficulty settings go last.
    m_ui.reset();
    m_diary.reset();
    m_map.reset();
    m_hintArrows.reset();
    m_records.reset();
    m_score.reset();
    m_pieces.reset();
    m_video.reset();
    m_inventory.reset();
    m_comments.reset();
    m_dialog.reset();
    for (Halvorn::GUIWindow*& window : m_layerWindows) Halvorn::DestroyGUIWindow(window);
    m_overlay.reset();
    m_difficulty.reset();
}

}  // namespace TheGame
