// Dialogs, comments, videos, camera moves, glints, the cursor and the achievement text.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/animation/AnimationControl.h"
#include "game/app/DifficultySettings.h"
#include "game/app/FullScreenVideoCommands.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameLoader.h"
#include "game/app/VideoManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/CommentBox.h"
#include "game/ui/Dialog.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDManager.h"
#include "game/ui/HUDMap.h"
#include "game/ui/Inventory.h"
#include "game/ui/UI.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/video/VideoPlayer.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/comments/CommentManager.h"
#include "questengine/glints/GlintManager.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestKinds.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/layers/HoveredLayerRegistry.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

using Commands = GameLogicVariableManager;
using Halvorn::ToWide;

// Turns per-frame script requests, held as command and variable strings, into what the player
// sees: dialogs, full-screen videos, the camera animation, glints and scene comments. It also
// writes back the cursor position, the location title, the achievement states and a
// concept-document export. Each Update method reads its request with GetCommand or GetVariable,
// acts on it, then clears it with ClearCommand or an empty SetVariable, so each request is handled
// once. Dialogs keep m_dialogRunning between frames: UpdateDialogs ends a finished dialog through
// EndDialog before StartRequestedDialog may begin the next. UpdateCursor relies on ChooseCursor,
// which checks UI areas in a fixed priority order and also yields the navigation text that
// ShowLocationTitle shows.
constexpr const char* kVideoFileVariable = "_full_screen_video_file_name";
constexpr const char* kMusicGroup = "music";
constexpr const char* kSoundsGroup = "sounds";
// Starting a dialog fades the music and sounds groups to this volume; EndDialog fades them back to
// 1.0 over the same kVolumeFadeSeconds.
constexpr float kDialogVolume = 0.75f;
constexpr float kVolumeFadeSeconds = 0.5f;

constexpr const char* kCommentSkipVariable = "_disable_comment_skip";
constexpr const char* kCommentTimeVariable = "_set_comment_time";

constexpr const char* kDefaultCursorName = "default";
constexpr const char* kNavigationAttribute = "navigation_text";
constexpr const char* kLocationTitles = "gameplay/map/location_titles/";
constexpr const char* kCursorXVariable = "_cursor_x";
constexpr const char* kCursorYVariable = "_cursor_y";
constexpr const char* kSceneNameVariable = "scene_name";
constexpr const char* kSceneNameLongVariable = "scene_name_long";

constexpr const char* kHideGlintsOption = "d_hide_glints";
constexpr const char* kAchievementsVariable = "_new_achievements_state";
constexpr const char* kCopyConceptVariable = "_copy_concept_files";

// Scripts write numbers as text; text that is no finite number counts as not given.
bool ReadFiniteNumber(const std::string& text, float& out) {
    // CAtof yields a double. Checking both the double and its float cast rejects text such as
    // "1e300", which is finite as a double but becomes infinity as a float; in that case out is
    // left untouched and the caller keeps its default.
    const double value = Halvorn::CAtof(text.c_str());
    if (!std::isfinite(value) || !std::isfinite(static_cast<float>(value))) return false;
    out = static_cast<float>(value);
    return true;
}

void FadeGameSounds(GameTools::SoundLibrary* sounds, float volume) {
    if (!sounds) return;
    sounds->FadeGroupVolume(kMusicGroup, volume, kVolumeFadeSeconds);
    sounds->FadeGroupVolume(kSoundsGroup, volume, kVolumeFadeSeconds);
}

// The file name part of a listed document; none for a name that would leave the export folder.
std::wstring ExportName(const std::string& document) {
    // Only the part GetFileNamePart returns is kept. The dot names are refused because joining
    // them to the export folder would name the folder itself or its parent.
    const std::wstring name = Halvorn::GetFileNamePart(ToWide(document));
    if (name.empty() || name == L"." || name == L"..") return {};
    return name;
}

// Documents, else the desktop, + the game's title; made when missing. Empty when neither can be.
std::wstring ConceptExportFolder() {
    // The documents folder is tried first and the desktop second. The first base whose title
    // subfolder exists or can be created is returned.
    for (const std::wstring& base :
         {Halvorn::FileManager::GetDocumentsFolder(), Halvorn::FileManager::GetDesktopFolder()}) {
        if (base.empty()) continue;
        const std::wstring folder = Halvorn::JoinPath(base, GameLoader::kTitle);
        try {
            if (!Halvorn::IsFolder(folder)) Halvorn::CreateFolder(folder);
            return folder;
        } catch (const Halvorn::FatalError&) {
            throw;
        } catch (const Halvorn::Error& error) {
            Halvorn::LogError(error.GetText());
        }
    }
    // This is reached when both bases are empty or both fail; the empty result makes
    // UpdateConceptExport copy nothing.
    return {};
}

}  // namespace

// Runs every frame. A stop request is handled first, then a dialog that is no longer active is
// ended. Only when no dialog runs and the box is idle is a new request started, so one frame can
// end a dialog and start the next one.
void GameLogic::UpdateDialogs() {
    Dialog* dialog = m_services.hud ? m_services.hud->GetDialog() : nullptr;
    if (!dialog) return;
    if (m_dialogRunning) {
        if (const std::string stop = GetCommand(Commands::kStopDialog); !stop.empty()) {
            // The running dialog stops whichever one was named.
            if (stop != dialog->GetName())
                Halvorn::LogText(L"Stopping dialog " + ToWide(stop) + L" ,but current dialog is " +
                                 ToWide(dialog->GetName()));
            // Stopping is followed by clearing the stop and the start request of the running
            // dialog's kind, so the same start command cannot restart it in the next frame.
            dialog->Stop();
            ClearDialogRequests(*dialog);
        }
        // A dialog that finished on its own, or was just stopped, ends here. EndDialog resets
        // m_dialogRunning, which lets the start check below run in this same frame.
        if (!dialog->IsActive()) EndDialog();
    }
    if (!m_dialogRunning && !dialog->IsActive()) StartRequestedDialog();
    // Update runs every frame, whether or not a dialog was started or ended.
    dialog->Update();
}

// The caller has already found the HUD's dialog non-null. A plain start request wins when both
// kinds are set; the modal one stays set and waits.
void GameLogic::StartRequestedDialog() {
    Dialog& dialog = *m_services.hud->GetDialog();
    bool modal = false;
    std::string name = GetCommand(Commands::kStartDialog);
    if (name.empty()) {
        name = GetCommand(Commands::kStartDialogModal);
        modal = true;
    }
    if (name.empty()) return;
    dialog.Start(name, modal);
    // A stop left over from before this start would otherwise end the new dialog in the next
    // frame.
    ClearCommand(Commands::kStopDialog);
    FadeGameSounds(m_services.sounds, kDialogVolume);
    m_dialogRunning = true;
    Halvorn::LogText((modal ? L"Starting modal dialog " : L"Starting dialog ") + ToWide(name));
}

// The stop and the request that started the running dialog. A request of the other kind, made in
// the frame the dialog started or since, waits for its turn.
void GameLogic::ClearDialogRequests(const Dialog& dialog) {
    ClearCommand(Commands::kStopDialog);
    ClearCommand(dialog.IsModal() ? Commands::kStartDialogModal : Commands::kStartDialog);
}

// Dialog quests with the dialog's name are looked up in both quest graphs. Each one found is
// marked solved and its graph recomputes progress. m_hintSystem is preferred over the HUD's hint
// system; with neither, no quest is touched.
void GameLogic::EndDialog() {
    const std::string name = m_services.hud->GetDialog()->GetName();
    QuestEngine::HintSystem* hints = m_hintSystem ? m_hintSystem : m_services.hud->GetHintSystem();
    if (hints) {
        for (QuestEngine::QuestGraph* graph : {&hints->GetQuestGraph(), &hints->GetAlternativeQuestGraph()}) {
            QuestEngine::DialogQuest* quest = graph->FindDialogQuest(name);
            if (!quest) continue;
            quest->solved = true;
            graph->UpdateProgress();
        }
    }
    // Clearing the requests here means a start command still set for the ending dialog cannot
    // replay it.
    ClearDialogRequests(*m_services.hud->GetDialog());
    FadeGameSounds(m_services.sounds, 1.0f);
    m_dialogRunning = false;
    Halvorn::LogText(L"Stopping dialog " + ToWide(name));
}

// Each frame applies the script-set state and file variables, then advances playback unless the
// game is paused, then hides the scene players while the video covers the screen.
void GameLogic::UpdateFullScreenVideo() {
    VideoManager* videos = m_services.hud ? m_services.hud->GetVideo() : nullptr;
    if (!videos) return;
    // The names come from scripts and saved variables: a video that cannot be played is reported
    // and counts as ended.
    const auto refuse = [&](const Halvorn::FileError& error) {
        Halvorn::LogError(L"VideoManager: " + error.GetText());
        // Resetting the player ends playback, and the stopped state tells scripts the video is
        // over.
        videos->player.reset();
        SetVariable(VideoManager::kStateVariable, VideoManager::kStoppedState);
    };
    const std::string& command = GetVariable(VideoManager::kStateVariable);
    const std::string& file = GetVariable(kVideoFileVariable);
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    // A start with a name the data does not hold (or that leaves the data folders) starts nothing.
    if (command.find("start") != std::string::npos && (!files || !files->FileExists(file))) {
        refuse(Halvorn::FileError(L"'" + ToWide(file) + L"' names no video file of the game's data"));
    } else {
        try {
            // ApplyFullScreenVideoCommand receives the whole variable set. A FileError it throws
            // becomes a stopped video instead of leaving this method.
            ApplyFullScreenVideoCommand(*videos, *m_variables);
        } catch (const Halvorn::FileError& error) {
            refuse(error);
        }
    }

    // The video's paused flag follows the game's pause every frame, so pausing the game also
    // pauses the video.
    if (videos->player && videos->player->paused != m_paused) videos->player->SetPaused(m_paused);
    if (!m_paused) {
        try {
            videos->Update();
        } catch (const Halvorn::FileError& error) {
            refuse(error);
        }
    }
    // While a video covers the screen, both the location players and the inventory subscreen
    // players are hidden.
    const bool scenesShown = !IsVideoCoveringScreen(*videos);
    if (m_players) m_players->SetVisible(scenesShown);
    if (m_inventorySubscreens) m_inventorySubscreens->GetPlayersGroup().SetVisible(scenesShown);
    // A video that is not playing is reported as stopped. The comparison avoids rewriting the
    // variable when it already holds the stopped state.
    if (!videos->IsPlaying() && GetVariable(VideoManager::kStateVariable) != VideoManager::kStoppedState)
        SetVariable(VideoManager::kStateVariable, VideoManager::kStoppedState);
}

// Menu buttons go out while a dialog is active, a full-screen video is playing, or scripts have
// asked to hide the UI.
void GameLogic::UpdateMenuButtons() {
    GUIGameUI* gameUI = m_services.gameUI;
    if (!gameUI) return;
    const bool out = IsDialogActive() || GetCommand(Commands::kFullscreenVideoState) == VideoManager::kPlayingState ||
                     !GetCommand(Commands::kHideUi).empty();
    m_menuButtonsOut = out;
    // Asked of the game UI itself: a game logic before this one may have left the buttons out.
    if (out == !gameUI->AreMenuButtonsAvailable()) return;
    gameUI->SetMenuButtonsEnabled(out);
}

// Up to three camera requests are applied per frame, each cleared after use. The model comes
// first, so a state command in the same frame acts on the new model; the state command comes next
// and the speed last.
void GameLogic::UpdateCameraAnimationCommands() {
    SceneTools::SceneCameraAnimation* animation = m_cameraAnimation.get();
    if (!animation) return;
    if (const std::string model = GetCommand(Commands::kSceneAnimation); !model.empty()) {
        animation->SetModel(model);
        ClearCommand(Commands::kSceneAnimation);
    }
    if (const std::string command = GetCommand(Commands::kSceneAnimationState); !command.empty()) {
        animation->ExecuteCommand(command);
        ClearCommand(Commands::kSceneAnimationState);
    }
    if (const std::string& text = GetCommand(Commands::kSceneAnimationSpeed); !text.empty()) {
        float speed = 0.0f;
        // Speed text that is not a finite number is dropped, but the command is still cleared. For
        // example, "1.5" sets the animation's speed and, when there is one, its control's speed.
        if (ReadFiniteNumber(text, speed) && speed != animation->speed) {
            animation->speed = speed;
            if (animation->control) animation->control->speed = speed;
        }
        ClearCommand(Commands::kSceneAnimationSpeed);
    }

    Halvorn::AnimationControl* control = animation->control;
    // With no animation control, the playing flag falls back to the last command: "start" and
    // "loop" count as playing.
    const bool playing = control ? control->playing : animation->command == "start" || animation->command == "loop";
    // This is published every frame, even while paused, so scripts always see either "playing" or
    // an empty string.
    m_gameVariables->SetValue(Commands::kSceneAnimationPlaying, playing ? "playing" : "");
    // While the game is paused, the camera is neither advanced nor handed to the players.
    if (m_paused) return;
    // A control that has stopped playing is marked paused as well.
    if (control) control->paused = !control->playing;
    animation->UpdateCamera();
    // While the animation plays, each location player's layers are given the animated camera.
    if (playing && m_players)
        for (const auto& player : m_players->GetPlayers()) player->GetLayers().SetCamera(m_camera.get());
}

// The position is written as whole pixels. The cast truncates toward zero, so an x of 412.8 is
// stored as "412".
void GameLogic::UpdateCursor() {
    std::string name;
    bool shown = true;
    std::string navigationText;
    ChooseCursor(name, shown, navigationText);
    m_cursorName = name;
    if (GUIGameCursor* cursor = m_services.cursor) {
        cursor->SetCursor(name);
        cursor->ShowCursor(shown);
    }
    if (const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) {
        const Halvorn::Vector2 point = gui->GetCursorPosition();
        SetVariable(kCursorXVariable, std::to_string(static_cast<std::int32_t>(point.x)));
        SetVariable(kCursorYVariable, std::to_string(static_cast<std::int32_t>(point.y)));
    }
    // The title is refreshed only when the HUD has a scene name window; without one, ChooseCursor
    // gathers no navigation text either.
    if (m_services.hud && m_services.hud->GetSceneNameWindow()) ShowLocationTitle(navigationText);
}

// Sources are checked in priority order and the first that applies decides: inventory bar, in-game
// panel, open diary, open map, alternative game, the mini game's cursor request, a held item, then
// the current scene. While paused, the default cursor is shown.
void GameLogic::ChooseCursor(std::string& name, bool& shown, std::string& navigationText) const {
    name = kDefaultCursorName;
    shown = true;
    if (m_paused) return;
    const HUDManager* hud = m_services.hud;
    if (IsCursorOverBar()) {
        name = hud->GetInventory()->GetModeName();
        // Only over the bar can the inventory hide the cursor, through its cursorOverride flag.
        shown = hud->GetInventory()->cursorOverride;
        return;
    }
    if (IsCursorOverPanel()) {
        name = hud->GetUI()->GetScene().GetLayers().GetHoveredCursor();
        return;
    }
    if (const HUDDiary* diary = hud ? hud->GetDiary() : nullptr; diary && diary->IsOpen()) {
        name = diary->GetPlayer().GetLayers().GetHoveredCursor();
        return;
    }
    if (const HUDMap* map = hud ? hud->GetMap() : nullptr; map && map->IsOpen()) {
        name = map->GetPlayer().GetLayers().GetHoveredCursor();
        return;
    }
    if (m_alternativeGame) {
        name = m_alternativeGame->GetCursorName();
        return;
    }
    if (const QuestEngine::MiniGameBase* game = m_currentMiniGame; game && game->GetCursorRequest().asked) {
        const QuestEngine::MiniGameBase::CursorRequest& request = game->GetCursorRequest();
        // A request made with an empty name keeps the default cursor shown and ignores the
        // request's shown flag.
        if (!request.name.empty()) {
            name = request.name;
            shown = request.shown;
        }
        return;
    }
    // While an item is held, the cursor is hidden and keeps the default name.
    if (IsItemHeld()) {
        shown = false;
        return;
    }
    // The hide-cursor command is honoured only here, for the scene itself.
    shown = GetCommand(Commands::kHideCursor).empty();
    // A scene with mouse input switched off keeps the default name.
    if (!m_currentPlayer || !m_currentPlayer->GetLayers().mouseInputEnabled) return;
    name = m_currentPlayer->GetLayers().GetHoveredCursor();
    if (!hud || !hud->GetSceneNameWindow()) return;
    // The navigation text is read from an attribute of the XML element of the front entry in the
    // hovered-layer registry.
    const SceneTools::HoveredLayerRegistry::Entry* target = SceneTools::HoveredLayerRegistry::Instance().GetFront();
    GameTools::XMLNode<char>* element = target && target->layer ? target->layer->GetElement() : nullptr;
    if (const char* text = element ? element->GetAttribute(kNavigationAttribute) : nullptr) navigationText = text;
}

void GameLogic::ShowLocationTitle(const std::string& navigationText) {
    // An empty navigation text clears the scene name variable and leaves the label's text as it
    // was.
    if (navigationText.empty()) {
        SetVariable(kSceneNameVariable, "");
        return;
    }
    auto* label = dynamic_cast<Halvorn::GUITextLabel*>(m_services.hud->GetSceneNameWindow());
    // Looked up only when the place under the cursor changes: a missing title is logged once.
    if (label && m_services.texts && navigationText != m_shownNavigationText) {
        label->SetText(m_services.texts->GetText(kLocationTitles + navigationText));
        m_shownNavigationText = navigationText;
    }
    SetVariable(kSceneNameVariable, navigationText);
    // The label's full text width is twice its half extent; with no label the width is 0.
    const float width = label ? 2.0f * label->GetTextBounds().halfExtents.x : 0.0f;
    SetVariable(kSceneNameLongVariable, Halvorn::FloatToString(2.0f * width, 6));
}

// Both comment commands can be handled in one frame, the plain one first and then the random one.
// Each use consumes the skip and time variables, so they apply to one comment only; a second
// comment in the same frame gets the defaults.
void GameLogic::UpdateComments() {
    HUDManager* hud = m_services.hud;
    if (!hud || !hud->GetUI()) return;
    CommentBox& box = hud->GetUI()->GetCommentBox();
    for (const auto& [command, random] :
         {std::pair{Commands::kShowComment, false}, {Commands::kShowRandomComment, true}}) {
        const std::string value = GetCommand(command);
        if (value.empty()) continue;
        // A comment is skippable unless scripts have set the disable-skip variable.
        const bool skippable = GetVariable(kCommentSkipVariable).empty();
        float baseTime = kCommentTime;
        if (const std::string& time = GetVariable(kCommentTimeVariable); !time.empty())
            ReadFiniteNumber(time, baseTime);
        SetVariable(kCommentSkipVariable, "");
        SetVariable(kCommentTimeVariable, "");
        const std::string key = kSceneComments + value;
        // Random comments come from the HUD's comment manager and plain ones from the text tool.
        // If the needed source is missing, nothing is shown, but the command is still cleared.
        if (random && hud->GetComments())
            box.Show(hud->GetComments()->GetRandomText(key), baseTime, skippable);
        else if (!random && m_services.texts)
            box.Show(m_services.texts->GetText(key), baseTime, skippable);
        ClearCommand(command);
    }
    // An inventory comment is always skippable and uses the default time. Its text is cleared so
    // it shows only once.
    if (Inventory* bar = hud->GetInventory(); bar && !bar->commentText.empty()) {
        box.Show(bar->commentText, kCommentTime, true);
        bar->commentText.clear();
    }
}

// Show and hide requests each name one glint and are applied before visibility is worked out.
void GameLogic::UpdateGlints() {
    if (!m_glints) return;
    if (const std::string name = GetCommand(Commands::kShowGlint); !name.empty()) {
        m_glints->ToggleGlint(name, true);
        ClearCommand(Commands::kShowGlint);
    }
    if (const std::string name = GetCommand(Commands::kHideGlint); !name.empty()) {
        m_glints->ToggleGlint(name, false);
        ClearCommand(Commands::kHideGlint);
    }
    const DifficultySettings* difficulty = m_services.hud ? m_services.hud->GetDifficulty() : nullptr;
    const Halvorn::Config* config = Halvorn::Config::Instance();
    const bool hiddenByOption = config && Halvorn::CAtoi(config->GetValueText(kHideGlintsOption).c_str()) != 0;
    // Glints show only when the difficulty settings allow sparkles, no hide command is set, the
    // config option reads as zero and no alternative game is running. Without difficulty settings
    // they stay hidden.
    m_glints->enabled = difficulty && difficulty->sceneSparklesEnabled && GetCommand(Commands::kHideGlints).empty() &&
                        !hiddenByOption && !m_alternativeGame;
    m_glints->UpdateVisibility();
}

void GameLogic::UpdateAchievementText() {
    // This is rewritten every frame from the achievement manager, so scripts always read the
    // current states.
    if (m_achievements) SetVariable(kAchievementsVariable, m_achievements->GetStatesText());
}

void GameLogic::UpdateConceptExport() {
    // The export runs only while scripts have set the copy variable. The variable is cleared at
    // the end whether or not anything was copied, so one request copies once.
    if (GetVariable(kCopyConceptVariable).empty()) return;
    // A document that cannot be copied is reported and the others still are; none ends the game.
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    const std::wstring folder = files ? ConceptExportFolder() : std::wstring();
    if (!folder.empty()) {
        std::vector<std::string> documents;
        files->GetConceptDocuments(documents);
        for (const std::string& document : documents) {
            const std::wstring name = ExportName(document);
            // A document whose name is refused by ExportName is skipped.
            if (name.empty()) continue;
            try {
                // Each source path is the document's listed path joined to the file manager's root
                // folder.
                Halvorn::CopyFileChecked(Halvorn::JoinPath(files->GetRootFolder(), ToWide(document)),
                                         Halvorn::JoinPath(folder, name));
            } catch (const Halvorn::FatalError&) {
                throw;
            } catch (const Halvorn::Error& error) {
                Halvorn::LogError(error.GetText());
            }
        }
    }
    SetVariable(kCopyConceptVariable, "");
}

}  // namespace TheGame
