// Where play goes on: the location saved in the active game-state record of a profile.
#pragma once

#include "game/app/LevelManager.h"

namespace TheGame {

class Profile;

// The level and location indices of the profile's active game-state record. Saved profiles carry
// them, so a damaged or older profile may name a location the level list does not hold: that is
// logged and the record moves to the gameplay's start level, which is returned.
LevelId CurrentPlayLocation(Profile& profile, const LevelManager& levels);

}  // namespace TheGame
