// The current scene, subscreens, walking to places and the in-game panel's windows.
#include "game/logic/GameLogic.h"

namespace TheGame {

void GameLogic::SelectActiveScene() {}

void GameLogic::GoToPlace(const std::string&) {}

void GameLogic::CollectThroughPuzzle(const std::string&) {}

void GameLogic::UpdateInventorySubscreens() {}

void GameLogic::UpdateOpenCloseSubscreens() {}

void GameLogic::UpdateAlternativeMinigame() {}

void GameLogic::UpdatePanel() {}

}  // namespace TheGame
