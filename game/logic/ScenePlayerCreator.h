// The game's scene-player creator: besides the profile's scene states, it tells the script
// listeners that a scene is entered (after the profile restored it) and left (before the profile
// keeps it, then the scene's listeners go).
#pragma once

#include "scenetools/player/ScenePlayerCreatorBase.h"

namespace TheGame {

class LuaEventListeners;

class ScenePlayerCreator : public SceneTools::ScenePlayerCreatorBase {
public:
    // The registry is not owned and outlives the creator.
    ScenePlayerCreator(const Values& values, LuaEventListeners* listeners);
    ~ScenePlayerCreator() override;

    void OnSceneExit(SceneTools::ScenePlayer* player) override;
    void OnSceneEnter(SceneTools::ScenePlayer* player) override;

private:
    LuaEventListeners* m_listeners;
};

}  // namespace TheGame
