// The base of the level-loading handler: a handler kind of its own, with nothing to add to the handler base.
#pragma once

#include "gametools/framework/GameHandlerBase.h"

namespace GameFramework {

class GameHandlerLoadingBase : public GameHandlerBase {};

}  // namespace GameFramework
