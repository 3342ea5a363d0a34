#include "engine/core/math/Random.h"

namespace Halvorn {

std::uint32_t randomSeed = 1;

namespace {

// One step of the state; the value is bits 16 to 30 of the new state, 0 to 32767.
std::uint32_t Draw() {
    randomSeed = randomSeed * 1664525u + 1013904223u;
    return (randomSeed >> 16) & 0x7FFFu;
}

float Unit(std::uint32_t v) { return static_cast<float>(v) / 32767.0f; }

}  // namespace

std::uint32_t RandomInt(std::uint32_t n) {
    const std::uint32_t v = Draw();
    return n == 0 ? 0 : v % n;
}

float RandomFloat() { return Unit(Draw()); }

float RandomFloatRange(float a, float b) { return a + (b - a) * Unit(Draw()); }

std::uint32_t RandomIntRange(std::uint32_t low, std::uint32_t high) {
    const std::uint32_t v = Draw();
    if (high < low) return low;
    // The span wraps to 0 only for the full 32-bit range, where every value fits as it is.
    const std::uint32_t span = high - low + 1;
    return low + (span == 0 ? v : v % span);
}

float RandomFloatAround(float centre, float spread) { return (Unit(Draw()) * 2.0f - 1.0f) * spread + centre; }

}  // namespace Halvorn
