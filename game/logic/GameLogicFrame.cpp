// The frame of a playing location, step by step.
#include "game/logic/GameLogic.h"

namespace TheGame {

void GameLogic::Update() {}

void GameLogic::UpdateHoverFlags() {}

void GameLogic::UpdateClicksAllowed() {}

bool GameLogic::ClickTestPasses() const { return false; }

void GameLogic::UpdateSubscreenClosingRights() {}

void GameLogic::UpdateSoundGroupCommands() {}

void GameLogic::UpdatePlayersPause() {}

void GameLogic::UpdatePetNameWindow() {}

void GameLogic::UpdateHiddenObjectVariables() {}

}  // namespace TheGame
