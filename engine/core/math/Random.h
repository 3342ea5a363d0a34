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

// Puts a frame animation control at a random time of its current range: the range's length
// |last - first| times a unit draw. A backwards range is played over the same length, so its
// difference is not taken as a wrapped unsigned number (that put the time far beyond the range). A
// range key the control does not hold plays frame 0 alone, so the time becomes 0. A template over
// the control so that the core needs no renderer header.
template <class Control>
void PickRandomTimeInRange(Control& control) {
    const auto frames = control.CurrentRangeFrames();
    const std::uint32_t span =
        frames.first > frames.second ? frames.first - frames.second : frames.second - frames.first;
    control.time = static_cast<float>(span) * RandomFloat();
}

}  // namespace Halvorn
