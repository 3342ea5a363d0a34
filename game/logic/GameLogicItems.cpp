// Inventory items in hand: picking up, using on drop zones, giving and the bar.
#include "game/logic/GameLogic.h"

namespace TheGame {

void GameLogic::FireUseEvent(const std::string&) {}

void GameLogic::UpdateHeldItemOverDropZone() {}

void GameLogic::OnAdventureClick(SceneTools::SceneLayer*) {}

void GameLogic::UpdateDropAndBar() {}

void GameLogic::UpdateGivingItems() {}

}  // namespace TheGame
