/*
 * Keeps one configuration for each mini game added from the level's "mini_games" element and holds
 * at most one running game. Update is polled each frame. It applies a pending reset, updates the
 * game and sets the completion variables once per start. It ends the game when its scene's root
 * window is no longer effectively enabled, and otherwise starts the first configuration whose
 * scene is enabled. Starting builds the game through the factory and then restores its state from
 * the profile. Ending tells the listener and stores the state before the game is destroyed.
 */
#include "questengine/minigames/MiniGamesManager.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "questengine/minigames/MiniGameStateKeeper.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayersGroup.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace QuestEngine {

MiniGamesManager::MiniGamesManager(const MiniGamesManagerSetup& setup)
    : m_firstValue(setup.firstValue),
      m_secondValue(setup.secondValue),
      m_miniGames(setup.levelNode ? setup.levelNode->GetChild("mini_games") : nullptr),
      m_listener(setup.listener),
      m_profile(setup.profile),
      m_factory(setup.factory),
      m_texts(setup.texts),
      m_value(setup.value),
      m_variables(setup.variables),
      m_listeners(setup.listeners),
      m_listenerGroup(setup.listenerGroup),
      m_hintSystem(setup.profile ? setup.profile->GetMiniGameHintSystem() : nullptr) {
    // Update dereferences m_reset on every call, so both bindings must happen before the first
    // Update.
    m_variables->BindVariable(kSkippedVariable, m_skipped);
    m_variables->BindVariable(kResetVariable, m_reset);
}

MiniGamesManager::~MiniGamesManager() {
    // The listener and the profile are called here, so they must outlive the manager while a game
    // runs.
    if (m_game) EndCurrentGame();
}

void MiniGamesManager::AddMiniGame(const std::string& name, SceneTools::ScenePlayer* scene,
                                   SceneTools::SceneLayer* clickArea, void* value) {
    if (!m_miniGames) Halvorn::LogFatal(L"The level node does not contain mini games sub node in levels.xml!");
    GameTools::XMLNode<char>* node = m_miniGames->GetChild(name);
    if (!node) Halvorn::LogFatal(L"Can't find mini game '" + Halvorn::ToWide(name) + L"' config in levels.xml!");
    auto configuration = std::make_unique<Configuration>();
    configuration->name = node->GetName();
    // Without a "type" attribute the kind stays empty, and the factory receives the empty string.
    if (const char* kind = node->GetAttribute("type")) configuration->kind = kind;
    configuration->scene = scene;
    configuration->clickArea = clickArea;
    configuration->value = value;
    configuration->node = node;
    m_configurations.push_back(std::move(configuration));
}

std::unique_ptr<MiniGameBase> MiniGamesManager::CreateGame(const Configuration& configuration) {
    MiniGameCreation creation;
    creation.firstValue = m_firstValue;
    creation.secondValue = m_secondValue;
    creation.texts = m_texts;
    creation.managerValue = m_value;
    creation.listeners = m_listeners;
    // The group's players are read at each creation, recreation after a reset included, and are
    // appended after the fixed list.
    if (m_listenerGroup)
        for (const auto& player : m_listenerGroup->GetPlayers()) creation.listeners.push_back(player.get());
    creation.configurationValue = configuration.value;
    creation.variables = m_variables;
    creation.hintSystem = m_hintSystem;
    creation.node = configuration.node;
    creation.secondSceneWindow = configuration.clickArea ? configuration.clickArea->GetWindow() : nullptr;
    creation.sceneWindow = configuration.scene ? configuration.scene->GetRootWindow() : nullptr;
    return m_factory->Create(configuration.kind, creation);
}

void MiniGamesManager::StartMiniGame(const std::string& name) {
    const Configuration* found = nullptr;
    for (const auto& configuration : m_configurations) {
        // The first configuration added under a name wins if a name was added twice.
        if (configuration->name == name) {
            found = configuration.get();
            break;
        }
    }
    if (!found) Halvorn::LogFatal(L"Cannot start minigame '" + Halvorn::ToWide(name) + L"'!");
    Halvorn::LogText(L"Opening mini game '" + Halvorn::ToWide(name) + L"'...");
    m_current = found;
    m_game = CreateGame(*found);
    // The state is restored before the listener hears of the start, so the listener sees the
    // restored game.
    if (m_profile) m_profile->RestoreMiniGameState(*m_game);
    if (m_listener) m_listener->OnMiniGameStarted(*m_game);
    // Cleared on every start, so a later run of the same game can set the completion variables
    // again.
    m_completionHandled = false;
}

void MiniGamesManager::EndCurrentGame() {
    // The order is listener, then profile, and only then destruction.
    if (m_listener) m_listener->OnMiniGameEnded(*m_game);
    if (m_profile) m_profile->StoreMiniGameState(*m_game);
    m_game.reset();
    m_current = nullptr;
}

bool MiniGamesManager::IsSceneEnabled(const Configuration& configuration) {
    const Halvorn::GUIWindow* window = configuration.scene ? configuration.scene->GetRootWindow() : nullptr;
    // A configuration without a scene, or a scene without a root window, counts as disabled.
    return window && window->effectiveEnabled;
}

void MiniGamesManager::Update(bool pausedA, bool pausedB, bool pausedC) {
    if (m_game) {
        // Any non-empty value of "_reset_mini_game" is a reset request.
        if (!m_reset->empty()) {
            if (m_game->IsSoftReset()) {
                m_game->SoftReset();
            } else {
                // A hard reset builds a fresh game from the same configuration. This replacement
                // is neither restored from the profile nor announced to the listener, and
                // m_completionHandled keeps its value.
                m_game.reset();
                m_game = CreateGame(*m_current);
            }
            // Emptying the variable makes each request act once.
            m_variables->SetVariable(kResetVariable, "");
        }
        m_game->Update(pausedA || pausedB || pausedC);
        // A completion reached by skipping sets no variables. The flag limits the variables to
        // once per start.
        if (m_game->IsComplete() && !m_game->IsSkipped() && !m_completionHandled) {
            const std::string& name = m_game->GetName();
            m_variables->SetVariable("_complete_mini_game-" + name, "1");
            m_variables->SetVariable("_achievement-no_skip_on_mg", "1");
            m_variables->SetVariable("_achievement-no_skip_on_mg-id", name);
            m_completionHandled = true;
            // For example, a play time of 60.0 still counts as quick, while 60.1 does not.
            if (m_game->GetPlayTime() <= kQuickCompletion)
                m_variables->SetVariable("_complete_mini_game_under_minute", "1");
        }
        // The game ends in the same call as its update, so the loop below can start another
        // enabled game in that same Update.
        if (!IsSceneEnabled(*m_current)) EndCurrentGame();
    }
    if (!m_game) {
        // Games are tried in the order they were added, and only the first enabled one starts.
        for (const auto& configuration : m_configurations) {
            if (IsSceneEnabled(*configuration)) {
                StartMiniGame(configuration->name);
                break;
            }
        }
    }
    // Cleared at the end of every call, so any value written to it survives only until this line
    // next runs.
    m_variables->SetVariable(kSkippedVariable, "");
}

}  // namespace QuestEngine
