// The base of the exit handler: a handler kind of its own, with nothing to add to the handler base.
#pragma once

#include "gametools/framework/GameHandlerBase.h"

namespace GameFramework {

class GameHandlerGameExitBase : public GameHandlerBase {};

}  // namespace GameFramework
