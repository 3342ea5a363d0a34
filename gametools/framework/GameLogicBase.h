// The base of the running game logic, which plays one level. The game pauses it when its window
// becomes inactive; the derived logic decides when play resumes.
#pragma once

#include <cstdint>

namespace GameFramework {

struct LevelRecord;

class GameLogicBase {
public:
    // Logs which level is loading: its stage and level numbers counted from 1 and its "place".
    GameLogicBase(LevelRecord* level, void* context);
    virtual ~GameLogicBase() = default;
    GameLogicBase(const GameLogicBase&) = delete;
    GameLogicBase& operator=(const GameLogicBase&) = delete;

    virtual void Update() {}
    virtual void SetPauseState(std::int32_t state) { pauseState = state; }

    void* context = nullptr;  // the derived logic's, kept for it
    LevelRecord* level = nullptr;
    std::int32_t pauseState = 0;
};

}  // namespace GameFramework
