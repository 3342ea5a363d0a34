/*
 * Owns a set of grouped players made through one creator on one event manager and steps them
 * together. Three parallel vectors hold, at the same index, each player, the scene file it came
 * from and the name it is listed under. Update runs each phase across all players before the next
 * phase begins.
 */
#include "scenetools/player/ScenePlayersGroup.h"

#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/player/ScenePlayerCreatorBase.h"

namespace SceneTools {

ScenePlayersGroup::ScenePlayersGroup(ScenePlayerCreatorBase* creator, SceneEventManager* events)
    : m_creator(creator), m_events(events) {}

ScenePlayersGroup::~ScenePlayersGroup() {
    // Resetting front to back destroys the players in creation order, before the vector itself is
    // destroyed.
    for (auto& player : m_players) player.reset();
}

ScenePlayer* ScenePlayersGroup::CreatePlayer(const std::string& name, const std::string& sceneFile,
                                             Halvorn::GUIWindow* parentWindow,
                                             SceneEffectsFactoryBase* effectsFactory) {
    std::unique_ptr<ScenePlayer> player =
        m_creator->CreateScene(name, sceneFile, parentWindow, m_events, effectsFactory, true);
    // The player gets a pointer to the group's creator.
    player->SetCreator(m_creator);
    m_players.push_back(std::move(player));
    m_sceneFiles.push_back(sceneFile);
    // The fallback reads the player's name after CreateScene set it, so it is also empty.
    m_names.push_back(name.empty() ? m_players.back()->GetName() : name);
    return m_players.back().get();
}

void ScenePlayersGroup::Update() {
    for (auto& player : m_players) player->RemoveExpiredTimers();
    for (auto& player : m_players) player->UpdateTimers();
    for (auto& player : m_players) player->RunScripts();
    for (auto& player : m_players) player->Update();
}

void ScenePlayersGroup::SetVisible(bool visible) {
    for (auto& player : m_players) {
        Halvorn::GUIWindow* root = player->GetRootWindow();
        // The flag is set first, then UpdateVisible applies it to the window.
        root->visible = visible;
        root->UpdateVisible();
    }
}

void ScenePlayersGroup::SetPaused(bool paused) {
    for (auto& player : m_players) player->SetPaused(paused);
}

}  // namespace SceneTools
