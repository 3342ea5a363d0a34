// Dialogs, comments, videos, camera moves, glints, the cursor and the achievement text.
#include "game/logic/GameLogic.h"

namespace TheGame {

void GameLogic::UpdateDialogs() {}

void GameLogic::UpdateFullScreenVideo() {}

void GameLogic::UpdateMenuButtons() {}

void GameLogic::UpdateCameraAnimationCommands() {}

void GameLogic::UpdateCursor() {}

void GameLogic::UpdateComments() {}

void GameLogic::UpdateGlints() {}

void GameLogic::UpdateAchievementText() {}

void GameLogic::UpdateConceptExport() {}

}  // namespace TheGame
