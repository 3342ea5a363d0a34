// The resource registry of the location being played: the models, materials, particle systems and
// texture packs of its scenes, read from the level's resource lists. The loading handler makes a
// fresh one for each location and loads it over frames; the game owns it and the game logic reads
// from it.
#pragma once

#include "gametools/resources/DataKeeper.h"

namespace TheGame {

class GameLogicData : public GameTools::DataKeeper {
public:
    // A location's lists are long: each loading step may spend a quarter of a second and go on
    // through further slices while that lasts.
    static constexpr float kStepBudget = 0.25f;

    GameLogicData();
    ~GameLogicData() override;

    // Incremental loading has run its last step (progress 1).
    bool IsLoaded() const;
};

}  // namespace TheGame
