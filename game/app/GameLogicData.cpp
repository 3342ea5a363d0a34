#include "game/app/GameLogicData.h"

namespace TheGame {

namespace {

// The steps of incremental loading before the registry's own: the expansion and the hundred slices.
constexpr std::uint32_t kQueueSteps = 101;

}  // namespace

GameLogicData::GameLogicData() {
    time_budget = kStepBudget;
    fill_budget = true;
}

GameLogicData::~GameLogicData() = default;

bool GameLogicData::IsLoaded() const { return step >= extra_steps + kQueueSteps; }

}  // namespace TheGame
