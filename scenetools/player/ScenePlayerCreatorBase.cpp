/*
 * Makes scene players from the shared values the creator holds and ties scene entry and exit to
 * the profile. CreateScene builds a player on those values and the per-call window, events and
 * effects factory, then names it and loads its scripts. OnSceneExit and OnSceneEnter pass the
 * player to the profile under ProfileSceneName, so state stored on exit is found on entry only
 * while the player keeps the same name.
 */
#include "scenetools/player/ScenePlayerCreatorBase.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/framework/ProfileBase.h"
#include "scenetools/player/ScenePlayer.h"

namespace SceneTools {

ScenePlayerCreatorBase::ScenePlayerCreatorBase(const Values& values) : m_values(values) {}

ScenePlayerCreatorBase::~ScenePlayerCreatorBase() = default;

std::unique_ptr<ScenePlayer> ScenePlayerCreatorBase::CreateScene(const std::string& name, const std::string& path,
                                                                 Halvorn::GUIWindow* parentWindow,
                                                                 SceneEventManager* events,
                                                                 SceneEffectsFactoryBase* effectsFactory,
                                                                 bool grouped) {
    auto player =
        std::make_unique<ScenePlayer>(path, m_values.resources, parentWindow, m_values.animationContext,
                                      m_values.soundLibrary, m_values.variables, events, effectsFactory, grouped);
    player->SetName(name);
    // A null initialiser leaves the player without scripts; any exception from loading them is
    // caught and reported as fatal, naming the scene's path.
    if (m_values.scriptInitialiser) {
        try {
            player->LoadScripts(m_values.scriptInitialiser);
        } catch (...) {
            Halvorn::LogFatal(L"ScenePlayerCreatorBase::CreateScene() - Can't load script for scene: " +
                              Halvorn::ToWide(path));
        }
    }
    return player;
}

std::wstring ScenePlayerCreatorBase::ProfileSceneName(const ScenePlayer& player) {
    std::wstring name = Halvorn::ToWide(player.GetName());
    // Every slash becomes a dot, so a player named "rooms/hall" is kept under L"rooms.hall".
    Halvorn::ReplaceAll(name, L"/", L".");
    return name;
}

void ScenePlayerCreatorBase::OnSceneExit(ScenePlayer* player) {
    // Without a profile nothing is stored here, and OnSceneEnter restores nothing.
    if (m_values.profile) m_values.profile->StoreSceneState(player, ProfileSceneName(*player));
}

void ScenePlayerCreatorBase::OnSceneEnter(ScenePlayer* player) {
    if (m_values.profile) m_values.profile->RestoreSceneState(player, ProfileSceneName(*player));
}

}  // namespace SceneTools
