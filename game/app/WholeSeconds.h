// Seconds that floats from saved files and sound files give, as a whole count to show.
#pragma once

#include <cstdint>

namespace TheGame {

// Truncated to whole seconds. A time that is negative, infinite or not a number counts as none;
// one past what 32 bits hold is held at their largest.
std::uint32_t WholeSeconds(float time);

}  // namespace TheGame
