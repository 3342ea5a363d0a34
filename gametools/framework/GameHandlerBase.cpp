/*
 * Implements the one-shot flag reads: each returns the flag's value and leaves it false.
 */
#include "gametools/framework/GameHandlerBase.h"

#include <utility>

namespace GameFramework {

bool GameHandlerBase::TakeFirstFlag() { return std::exchange(firstFlag, false); }

bool GameHandlerBase::TakeSecondFlag() { return std::exchange(secondFlag, false); }

}  // namespace GameFramework
