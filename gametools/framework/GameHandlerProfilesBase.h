// The base of the profiles handler: a handler kind of its own, with nothing to add to the handler base.
#pragma once

#include "gametools/framework/GameHandlerBase.h"

namespace GameFramework {

class GameHandlerProfilesBase : public GameHandlerBase {};

}  // namespace GameFramework
