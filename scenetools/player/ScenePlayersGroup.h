// The scene players that the game keeps on screen together (a location, its subscreens and their
// overlays). They share one event manager and are updated as one: the timers and scripts of every
// player run before any player's events, layers and nested players move, so a script of one player
// sees the timers and variables of the frame before the layers of any player have changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {

class SceneEffectsFactoryBase;
class SceneEventManager;
class ScenePlayer;
class ScenePlayerCreatorBase;

class ScenePlayersGroup {
public:
    // Neither is owned; both outlive the group.
    ScenePlayersGroup(ScenePlayerCreatorBase* creator, SceneEventManager* events);
    // Deletes the players in the order they were made.
    virtual ~ScenePlayersGroup();
    ScenePlayersGroup(const ScenePlayersGroup&) = delete;
    ScenePlayersGroup& operator=(const ScenePlayersGroup&) = delete;

    // A grouped player made by the creator on the group's events; the caller starts it. An empty
    // name is listed under the player's own name.
    ScenePlayer* CreatePlayer(const std::string& name, const std::string& sceneFile, Halvorn::GUIWindow* parentWindow,
                              SceneEffectsFactoryBase* effectsFactory);
    // One frame of every player.
    void Update();
    // Shows or hides every player's root window.
    void SetVisible(bool visible);
    // Pauses playing players and resumes paused ones, with their layers' animations; a player never
    // started stays as it is.
    void SetPaused(bool paused);

    const std::vector<std::unique_ptr<ScenePlayer>>& GetPlayers() const { return m_players; }
    const std::vector<std::string>& GetSceneFiles() const { return m_sceneFiles; }
    const std::vector<std::string>& GetNames() const { return m_names; }

private:
    ScenePlayerCreatorBase* m_creator;
    SceneEventManager* m_events;
    std::vector<std::unique_ptr<ScenePlayer>> m_players;
    std::vector<std::string> m_sceneFiles;
    std::vector<std::string> m_names;
};

}  // namespace SceneTools
