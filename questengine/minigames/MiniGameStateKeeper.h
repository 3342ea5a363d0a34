// What the mini-games manager needs of the player's profile: the hint system of the level being
// played, and a place that keeps each mini game's state between its runs. The hidden-object profile
// gives its current level record's.
#pragma once

namespace QuestEngine {

class HintSystem;
class MiniGameBase;

class MiniGameStateKeeper {
public:
    virtual ~MiniGameStateKeeper() = default;

    // May be null.
    virtual HintSystem* GetMiniGameHintSystem() = 0;
    // Keeps the game's state under its name.
    virtual void StoreMiniGameState(MiniGameBase& game) = 0;
    // Gives the game the state kept (or saved) under its name; nothing when there is none.
    virtual void RestoreMiniGameState(MiniGameBase& game) = 0;
};

}  // namespace QuestEngine
