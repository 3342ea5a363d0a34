// Starts the mini game whose scene becomes enabled, drives it every frame, records its completion
// in the level's variables and hands its state back to the profile when its scene is disabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "questengine/minigames/MiniGameBase.h"

namespace SceneTools {
class ScenePlayersGroup;
}

namespace QuestEngine {

class MiniGamesFactoryBase;
class MiniGameStateKeeper;

// Told when a mini game starts and when it ends (the game logic).
class MiniGamesListener {
public:
    virtual ~MiniGamesListener() = default;
    virtual void OnMiniGameStarted(MiniGameBase& game) = 0;
    virtual void OnMiniGameEnded(MiniGameBase& game) = 0;
};

struct MiniGamesManagerSetup {
    void* firstValue = nullptr;
    void* secondValue = nullptr;
    GameTools::XMLNode<char>* levelNode = nullptr;
    MiniGamesListener* listener = nullptr;
    MiniGameStateKeeper* profile = nullptr;
    MiniGamesFactoryBase* factory = nullptr;
    GUITools::GUITextTool* texts = nullptr;
    void* value = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    std::vector<SceneTools::ScenePlayer*> listeners;
    // Its players hear the games' events too, as the group holds them when a game starts: the game
    // logic makes its manager before the location's scenes.
    SceneTools::ScenePlayersGroup* listenerGroup = nullptr;
};

class MiniGamesManager {
public:
    static constexpr const char* kSkippedVariable = "_mini_game_skipped";
    static constexpr const char* kResetVariable = "_reset_mini_game";
    // Completed in this many seconds or less counts as "under a minute".
    static constexpr float kQuickCompletion = 60.0f;

    struct Configuration {
        std::string name;
        std::string kind;  // the element's "type"
        SceneTools::ScenePlayer* scene = nullptr;
        // The layer the player clicks to play the game: the game logic's choice of a layer of the
        // scene (the game's own layer unless the data names another).
        SceneTools::SceneLayer* clickArea = nullptr;
        void* value = nullptr;
        GameTools::XMLNode<char>* node = nullptr;
    };

    // Binds "_mini_game_skipped" and "_reset_mini_game" and takes the profile's hint system.
    explicit MiniGamesManager(const MiniGamesManagerSetup& setup);
    // A game still running ends: the listener hears it and its state goes to the profile.
    virtual ~MiniGamesManager();
    MiniGamesManager(const MiniGamesManager&) = delete;
    MiniGamesManager& operator=(const MiniGamesManager&) = delete;

    // The "mini_games" element `name` of the level node, played in `scene`. A level without
    // "mini_games" or without that element is a fatal report.
    void AddMiniGame(const std::string& name, SceneTools::ScenePlayer* scene, SceneTools::SceneLayer* clickArea,
                     void* value);
    // Fatal report when no configuration has that name.
    void StartMiniGame(const std::string& name);
    void Update(bool pausedA, bool pausedB, bool pausedC);

    MiniGameBase* GetCurrentGame() const { return m_game.get(); }
    // In the order they were added.
    const std::vector<std::unique_ptr<Configuration>>& GetConfigurations() const { return m_configurations; }
    const Configuration* GetCurrentConfiguration() const { return m_current; }

private:
    std::unique_ptr<MiniGameBase> CreateGame(const Configuration& configuration);
    void EndCurrentGame();
    static bool IsSceneEnabled(const Configuration& configuration);

    void* m_firstValue;
    void* m_secondValue;
    GameTools::XMLNode<char>* m_miniGames = nullptr;
    MiniGamesListener* m_listener;
    MiniGameStateKeeper* m_profile;
    std::unique_ptr<MiniGameBase> m_game;
    const Configuration* m_current = nullptr;
    MiniGamesFactoryBase* m_factory;
    // Owned one by one so that the current entry's address survives later additions.
    std::vector<std::unique_ptr<Configuration>> m_configurations;
    bool m_completionHandled = false;
    GUITools::GUITextTool* m_texts;
    void* m_value;
    SceneTools::SceneVariableManager* m_variables;
    std::vector<SceneTools::ScenePlayer*> m_listeners;
    SceneTools::ScenePlayersGroup* m_listenerGroup;
    HintSystem* m_hintSystem;
    const std::string* m_skipped = nullptr;  // the variable set owns both
    const std::string* m_reset = nullptr;
};

}  // namespace QuestEngine
