/*
 * Builds a root container, loads and starts the scene under it, then makes the five layer
 * containers, and logs how long that took. If any step throws, the constructor deletes its timer,
 * runs Release on what exists and rethrows. Release is shared with the destructor and frees the
 * scene before the windows. Each frame, Update advances the scene and then handles any difficulty
 * request the scene left in a variable. The menu buttons and the credits are driven only through
 * scene events and scene variables.
 */
#include "game/app/GUIGameUI.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "game/app/DifficultySettings.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::GUIManager;
using Halvorn::GUIWindow;
using Halvorn::ToWide;

namespace {

// The scene sets this to any non-empty value to ask that the difficulty be kept.
// KeepDifficultyChoice clears it on every path.
constexpr const char* kSaveDifficultyVariable = "_difficulty_level_save_state_pls";
// The mode as text. CAtoi turns it into the profile's integer mode.
constexpr const char* kDifficultyModeVariable = "_difficulty_level_mode";
// Empty outside the credits window. The value "final" marks the final credits.
constexpr const char* kCreditsVariable = "_is_in_credits_wnd";

}  // namespace

GUIGameUI::GUIGameUI(GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool,
                     SceneTools::SceneVariableManager* variables, ProfileManager* profileManager,
                     GameTools::DataKeeper* resources)
    : m_soundLibrary(soundLibrary),
      m_textTool(textTool),
      m_variables(variables),
      m_profileManager(profileManager),
      m_resources(resources) {
    Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    Halvorn::Timer* timer = nullptr;
    // The timer is made inside the try so that the catch can delete it if a later step throws.
    try {
        m_rootWindow = GUIManager::Instance()->CreateContainerWindow(nullptr);
        timer = timers->CreateTimer(true, 0.0);
        // The context is filled before the scene is built, because the scene receives its address.
        m_animationContext.textTool = m_textTool;
        m_animationContext.resources = m_resources;
        m_animationContext.variables = m_variables;
        m_scene = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, m_resources, m_rootWindow, &m_animationContext,
                                                            m_soundLibrary, m_variables, nullptr, nullptr, false);
        // Set before Start, so a throwing Start leaves the scene marked created but not started.
        m_sceneCreated = true;
        m_scene->Start();
        m_sceneStarted = true;
        // Comes after the scene exists, because the containers' parents are the scene's layer
        // windows.
        CreateContainers();
        timer->Update();
        Halvorn::LogText(L"loading '" + ToWide(kSceneFile) + L"' time: " +
                         Halvorn::FloatToWString(static_cast<float>(timer->time), 6));
        timers->DeleteTimer(timer);
    } catch (...) {
        if (timer) timers->DeleteTimer(timer);
        // Also runs when only some members were made, such as when CreateContainers stops partway.
        Release();
        throw;
    }
}

GUIGameUI::~GUIGameUI() { Release(); }

void GUIGameUI::Release() {
    // The scene is freed first, then the five containers, then the root window the scene was built
    // under.
    m_scene.reset();
    for (GUIWindow** window :
         {&windowGameLogicBottom, &windowGameLogicUpper, &windowCursor, &windowMainMenuBottom, &windowCredits})
        Halvorn::DestroyGUIWindow(*window);
    Halvorn::DestroyGUIWindow(m_rootWindow);
}

void GUIGameUI::CreateContainers() {
    struct Row {
        const char* layer;
        GUIWindow** container;
    };
    const Row rows[] = {{"window_game_logic_bottom", &windowGameLogicBottom},
                        {"window_game_logic_upper", &windowGameLogicUpper},
                        {"window_cursor", &windowCursor},
                        {"window_main_menu_bottom", &windowMainMenuBottom},
                        {"window_credits", &windowCredits}};
    // Every layer is looked up before any container is made.
    GUIWindow* parents[std::size(rows)];
    for (std::size_t i = 0; i < std::size(rows); ++i) parents[i] = GetLayerWindow(rows[i].layer);
    // A layer with no sprite gives a null parent, which is the same parent the root window is made
    // with.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        *rows[i].container = GUIManager::Instance()->CreateContainerWindow(parents[i]);
}

GUIWindow* GUIGameUI::GetLayerWindow(const std::string& name) const {
    SceneTools::SceneLayer* layer = m_scene ? m_scene->GetLayer(name) : nullptr;
    if (!layer) Halvorn::LogFatal(L"GUI: Cannot find layer '" + ToWide(name) + L"'!");
    GameTools::Sprite2D* sprite = layer->GetSprite();
    return sprite ? sprite->window : nullptr;
}

void GUIGameUI::Update() {
    m_scene->Update();
    // Checked after the scene's update, so a request the scene sets in this frame is handled in
    // the same frame.
    if (!m_variables->GetVariable(kSaveDifficultyVariable)->empty()) KeepDifficultyChoice();
}

void GUIGameUI::KeepDifficultyChoice() {
    Profile* profile = m_profileManager ? m_profileManager->GetCurrentGameProfile() : nullptr;
    if (!profile) {
        // Nothing can keep the choice; a request left standing would be retried every frame.
        Halvorn::LogError(L"(GUIGameUI::Update): There is no current profile to keep the difficulty level");
        m_variables->SetVariable(kSaveDifficultyVariable, "");
        return;
    }
    // The default is the profile's own mode text.
    std::string mode = DifficultyModeText(*profile);
    const std::string& chosen = *m_variables->GetVariable(kDifficultyModeVariable);
    // A mode chosen in the scene wins. Otherwise the profile's mode is written back, so the
    // variable and the profile agree. Example: the variable is empty and the profile's text is
    // "2": the variable becomes "2", the level gets "2", and the mode becomes 2.
    if (!chosen.empty())
        mode = chosen;
    else
        m_variables->SetVariable(kDifficultyModeVariable, mode);
    // The current level's own variables get the same mode, but only when the level has a variable
    // set.
    if (SceneTools::SceneVariableManager* levelVariables = profile->GetCurrentLevel().GetVariables())
        levelVariables->SetVariable(kDifficultyModeVariable, mode);
    profile->difficulty.mode = Halvorn::CAtoi(mode.c_str());
    // The remaining difficulty fields are read from the application variables after the mode is
    // set.
    ReadDifficultyFromVariables(profile->difficulty, *m_variables);
    // Cleared only after the profile is updated, so the request is not handled again next frame.
    m_variables->SetVariable(kSaveDifficultyVariable, "");
}

// The scene event fires on every call, even when the buttons are already in that state.
void GUIGameUI::SetMenuButtonsEnabled(bool moveOut) {
    if (moveOut) {
        m_scene->FireEvent("game_ui_WindowBase/move_out_menu_button");
        m_variables->SetVariable("_disable_menu", "1");
        m_menuButtonsAvailable = false;
    } else {
        m_scene->FireEvent("game_ui_WindowBase/return_menu_button");
        m_variables->SetVariable("_disable_menu", "");
        m_menuButtonsAvailable = true;
    }
}

bool GUIGameUI::IsInCreditsWindow() const { return !m_variables->GetVariable(kCreditsVariable)->empty(); }

bool GUIGameUI::IsCreditsFinal() const { return *m_variables->GetVariable(kCreditsVariable) == "final"; }

// Only posts a request for the scene. The credits variable itself is left unchanged.
void GUIGameUI::CloseCredits() { m_variables->SetVariable("_need_to_close_credits", "1"); }

}  // namespace TheGame
