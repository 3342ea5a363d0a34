/*
 * Defined here, where Game is a complete type, as the unique_ptr member needs to delete it.
 */
#include "screensaver/GameLoader.h"

#include "screensaver/Game.h"

namespace ScenePlayer {

GameLoader::GameLoader() = default;

GameLoader::~GameLoader() = default;

}  // namespace ScenePlayer
