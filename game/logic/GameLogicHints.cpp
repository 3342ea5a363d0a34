// The hint and skip buttons of the in-game panel.
#include "game/logic/GameLogic.h"

namespace TheGame {

void GameLogic::UpdateHintsAndSkips() {}

}  // namespace TheGame
