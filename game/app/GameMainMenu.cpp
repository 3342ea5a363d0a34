/*
 * Builds the main menu and keeps it running. Create makes the menu's resource registry, the scene
 * on top of it, and a video window with its manager, each only if it is missing. Destroy takes
 * them down in the reverse order of dependence. Update runs once a frame: it starts a freshly
 * built scene, moves the current profile's difficulty choice and statistics in and out of the
 * scene variables, runs full-screen video commands, and publishes the cursor position. The
 * just-built flag and the reload variable are raised by Create and lowered at the end of the next
 * Update.
 */
#include "game/app/GameMainMenu.h"

#include <cmath>
#include <cstdint>

#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "game/app/DifficultySettings.h"
#include "game/app/FullScreenVideoCommands.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/app/VideoManager.h"
#include "game/app/WholeSeconds.h"
#include "gametools/resources/DataKeeper.h"
#include "questengine/hints/HintSystem.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::ToWide;

namespace {

constexpr const char* kResourceLists[] = {"data\\ui\\main_menu_resources_loaded.xml",
                                          "data\\ui\\main_menu_resources_loaded_ce.xml"};
constexpr const char* kCommonResources = "data\\scenes\\common\\resources.xml";
constexpr std::int32_t kVideoDepthLayer = 3000;
constexpr const char* kReloadVariable = "_engine_reload_main_menu";
constexpr const char* kSaveDifficultyVariable = "_difficulty_level_save_state_pls";
constexpr const char* kMenuDifficultyModeVariable = "_difficulty_level_mode";

// A coordinate as whole units.
std::string WholeText(float value) {
    // NaN and infinities give "0", as does any value beyond the 32-bit range after truncation
    // toward zero; for example -3.7 gives "-3".
    if (!std::isfinite(value)) return "0";
    const double whole = std::trunc(static_cast<double>(value));
    if (whole < INT32_MIN || whole > INT32_MAX) return "0";
    return Halvorn::IntToString(static_cast<std::int32_t>(whole));
}

}  // namespace

GameMainMenu::GameMainMenu(GUITools::GUITextTool* textTool, SceneTools::SceneVariableManager* variables,
                           GameTools::SoundLibrary* soundLibrary, ProfileManager* profileManager,
                           Halvorn::GUIWindow* parentWindow)
    : m_soundLibrary(soundLibrary),
      m_textTool(textTool),
      m_variables(variables),
      m_parentWindow(parentWindow),
      m_profileManager(profileManager) {
    // Create runs before the menu-skip check, so the scene exists before "_engine_skip_menus" is
    // first written.
    Create();
    // Only the file's presence counts.
    m_skipMenus = Halvorn::FileManager::Instance()->FileExists(kSkipMenusFile);
    m_variables->SetVariable("_engine_skip_menus", m_skipMenus ? "1" : "0");
    // This is written only when there is no sound manager; it is never reset to "0" here.
    if (!Halvorn::SoundManager::Instance()) m_variables->SetVariable("_engine_no_sound_card", "1");
}

GameMainMenu::~GameMainMenu() { Destroy(); }

void GameMainMenu::Create() {
    if (!m_resources) {
        m_resources = std::make_unique<GameTools::DataKeeper>();
        // The resource lists are queued and then loaded right here through LoadPending and
        // LoadExtraStep. Progress and step are then set by hand to finished values, with step set
        // to the pending count plus 102.
        for (const char* list : kResourceLists) m_resources->LoadResourcesFile(list, true);
        m_resources->LoadResourcesFile(kCommonResources, false);
        m_resources->LoadPending(-1, 0.0);
        m_resources->LoadExtraStep(-1);
        m_resources->progress = 1.0f;
        m_resources->step = static_cast<std::uint32_t>(m_resources->pending.size()) + 102;
    }
    if (!m_scene) {
        // The context is reset and refilled before the scene receives its address, because the
        // scene's layers build their animations from it for as long as the scene lives.
        m_animationContext = SceneTools::SubAnimationContext{};
        m_animationContext.textTool = m_textTool;
        m_animationContext.resources = m_resources.get();
        m_animationContext.variables = m_variables;
        m_scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, m_resources.get(), m_parentWindow,
                                                            &m_animationContext, m_soundLibrary, m_variables, nullptr,
                                                            nullptr, false);
    }
    // This reads "1" from every Create until the end of the next Update, which sets it back to
    // "0".
    m_variables->SetVariable(kReloadVariable, "1");
    if (!m_videoManager) {
        if (!m_videoWindow) {
            m_videoWindow = Halvorn::GUIManager::Instance()->CreateContainerWindow(m_parentWindow);
            // Depth layer 3000 puts the video window's layer above the menu's windows.
            m_videoWindow->SetDepthLayer(kVideoDepthLayer);
        }
        m_videoManager = std::make_unique<VideoManager>(m_videoWindow, m_soundLibrary);
    }
    m_justBuilt = true;
}

void GameMainMenu::Destroy() {
    // The scene's sprites hold the registry's materials: the scene goes first.
    m_scene.reset();
    m_resources.reset();
    // The video manager was built on the video window, so the manager is dropped before the window
    // is destroyed.
    m_videoManager.reset();
    Halvorn::DestroyGUIWindow(m_videoWindow);
}

void GameMainMenu::Update() {
    if (m_scene) {
        // Start runs only on the first Update after a Create.
        if (m_justBuilt) m_scene->Start();
        m_scene->Update();
        // Without a profile manager or a current profile, the difficulty and statistics steps are
        // skipped.
        if (Profile* profile = m_profileManager ? m_profileManager->GetCurrentGameProfile() : nullptr) {
            ApplyDifficultyChoice(*profile);
            PublishStatistics(*profile);
        }
    }
    if (m_videoManager) RunFullScreenVideoCommands(*this);
    m_variables->SetVariable(kReloadVariable, "0");
    const Halvorn::Vector2 cursor = Halvorn::GUIManager::Instance()->GetCursorPosition();
    m_variables->SetVariable("_cursor_x", WholeText(cursor.x));
    m_variables->SetVariable("_cursor_y", WholeText(cursor.y));
    // Because this is cleared last, the video commands above still see IsJustBuilt as true on the
    // first frame.
    m_justBuilt = false;
}

std::string GameMainMenu::GetVariable(const std::string& name) const { return *m_variables->GetVariable(name); }

SceneTools::SceneLayer* GameMainMenu::GetLayer(const std::string& path) const {
    SceneTools::SceneLayer* layer = m_scene ? m_scene->GetLayer(path) : nullptr;
    if (!layer) Halvorn::LogFatal(L"GUI: Cannot find layer '" + ToWide(path) + L"'!");
    return layer;
}

// Any non-empty value counts, including "0".
bool GameMainMenu::IsInExtrasWindow() const { return m_scene && !m_scene->GetVariable("_is_in_extras_window").empty(); }

void GameMainMenu::ApplyDifficultyChoice(Profile& profile) {
    if (m_scene->GetVariable(kSaveDifficultyVariable).empty()) return;
    const std::string mode = m_scene->GetVariable(kMenuDifficultyModeVariable);
    // The mode text becomes an integer, and the same text is copied to the current level's
    // variables when that level has any.
    profile.difficulty.mode = Halvorn::CAtoi(mode.c_str());
    if (SceneTools::SceneVariableManager* levelVariables = profile.GetCurrentLevel().GetVariables())
        levelVariables->SetVariable(kMenuDifficultyModeVariable, mode);
    ReadDifficultyFromVariables(profile.difficulty, *m_scene->GetVariables());
    // The request flag is cleared in the application-wide variables the scene was built with, so
    // the choice is applied again only when the scripts raise it once more.
    m_variables->SetVariable(kSaveDifficultyVariable, "");
}

void GameMainMenu::PublishStatistics(Profile& profile) {
    const auto publish = [this](QuestEngine::ProfileHOGLevel& level, const std::string& prefix) {
        std::uint32_t progress = 0;
        if (QuestEngine::HintSystem* hints = level.GetHintSystem()) {
            QuestEngine::QuestGraph& quests = hints->GetQuestGraph();
            quests.UpdateProgress();
            // A completed game always shows 100, whatever GetProgress reports; a level without a
            // hint system shows 0.
            progress = quests.IsGameCompleted() ? 100u : static_cast<std::uint32_t>(quests.GetProgress());
        }
        const std::uint32_t seconds = WholeSeconds(level.gameTime);
        m_variables->SetVariable(prefix + "_GAMEPLAY_PROGRESS", Halvorn::UIntToString(progress));
        m_variables->SetVariable(prefix + "_GAMEPLAY_TIME_HOURS", Halvorn::UIntToString(seconds / 3600));
        // For example, 3725 seconds gives hours 1 and minutes 2, because 3725 % 3600 is 125 and
        // 125 / 60 is 2.
        m_variables->SetVariable(prefix + "_GAMEPLAY_TIME_MINUTES", Halvorn::UIntToString(seconds % 3600 / 60));
    };
    publish(profile.GetLevelSE(), "MAIN");
    // The results go into variables such as "MAIN_GAMEPLAY_TIME_HOURS" for the main game and
    // "BONUS_GAMEPLAY_PROGRESS" for the bonus game.
    publish(profile.GetLevelCE(), "BONUS");
}

}  // namespace TheGame
