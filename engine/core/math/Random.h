// The process-wide pseudo-random sequence: one 32-bit linear congruential state that every draw
// steps exactly once, so a run from the same seed making the same calls repeats itself.
#pragma once

#include <cstdint>

namespace Halvorn {

// 1 at program start; the engine object seeds it with 1235.
extern std::uint32_t randomSeed;

// 0 to n - 1; 0 for n = 0.
std::uint32_t RandomInt(std::uint32_t n);
// 0 to 1, both ends included.
float RandomFloat();
float RandomFloatRange(float a, float b);
// low to high, both included; low when high is below low.
std::uint32_t RandomIntRange(std::uint32_t low, std::uint32_t high);
// centre - spread to centre + spread.
float RandomFloatAround(float centre, float spread);

}  // namespace Halvorn
