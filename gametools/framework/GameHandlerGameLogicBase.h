// The base of the handler that owns the running game logic: a handler kind of its own, with nothing to add to the
// handler base.
#pragma once

#include "gametools/framework/GameHandlerBase.h"

namespace GameFramework {

class GameHandlerGameLogicBase : public GameHandlerBase {};

}  // namespace GameFramework
