// The base of the logo handler: a handler kind of its own, with nothing to add to the handler base.
#pragma once

#include "gametools/framework/GameHandlerBase.h"

namespace GameFramework {

class GameHandlerLogosBase : public GameHandlerBase {};

}  // namespace GameFramework
