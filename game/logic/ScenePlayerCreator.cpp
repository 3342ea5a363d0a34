/*
 * Passes scene transitions on to the script listeners, wrapped around the base creator. Exit is
 * dispatched while the base still holds the scene's state, and enter only after the base has set
 * it up.
 */
#include "game/logic/ScenePlayerCreator.h"

#include "game/logic/LuaEventListeners.h"

namespace TheGame {

ScenePlayerCreator::ScenePlayerCreator(const Values& values, LuaEventListeners* listeners)
    : ScenePlayerCreatorBase(values), m_listeners(listeners) {}

ScenePlayerCreator::~ScenePlayerCreator() = default;

void ScenePlayerCreator::OnSceneExit(SceneTools::ScenePlayer* player) {
    // A null registry skips the dispatch, but the base's exit still runs.
    if (m_listeners) m_listeners->DispatchExit(player);
    ScenePlayerCreatorBase::OnSceneExit(player);
}

void ScenePlayerCreator::OnSceneEnter(SceneTools::ScenePlayer* player) {
    ScenePlayerCreatorBase::OnSceneEnter(player);
    if (m_listeners) m_listeners->DispatchEnter(player);
}

}  // namespace TheGame
