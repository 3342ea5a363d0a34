// Presses in a playing scene, found hidden objects and the completion of a stage.
#include "game/logic/GameLogic.h"

namespace TheGame {

void GameLogic::OnSceneClick(SceneTools::ScenePlayer&) {}

void GameLogic::CollectHiddenObject(SceneTools::SceneLayer&, SceneTools::ScenePlayer&) {}

void GameLogic::MarkLayerCollected(const std::string&, const std::string&) {}

std::string GameLogic::GetSceneNameOfPlayer(const SceneTools::ScenePlayer*) const { return m_place; }

void GameLogic::OnHiddenObjectClick(SceneTools::SceneLayer*) {}

void GameLogic::RunClickTail(SceneTools::ScenePlayer&, SceneTools::SceneLayer*) {}

void GameLogic::UpdateRapidClicks() {}

void GameLogic::UpdateHiddenObjectCompletion() {}

void GameLogic::UpdateItemFlights() {}

void GameLogic::UpdateNamedCollection() {}

void GameLogic::ClearRapidClickHistory() {}

}  // namespace TheGame
