/*
 * Converts a float time to a whole count of seconds, clamped to the 32-bit range.
 */
#include "game/app/WholeSeconds.h"

#include <cmath>

namespace TheGame {

std::uint32_t WholeSeconds(float time) {
    if (!std::isfinite(time) || time < 0.0f) return 0;
    const double seconds = static_cast<double>(time);
    if (seconds >= 4294967295.0) return UINT32_MAX;
    return static_cast<std::uint32_t>(seconds);
}

}  // namespace TheGame
