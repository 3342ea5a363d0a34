// One timer: seconds accumulated from the millisecond clock at the timer's own speed. A timer
// advances only when its owner calls Update; owners read and write `time` (0 restarts it),
// `paused` and `speed` directly.
#pragma once

#include <cstdint>

namespace Halvorn {

// The clock in milliseconds (wrapping at 2^32): the high-resolution counter, read on the first
// processor, when asked for and present; otherwise the multimedia timer.
std::uint32_t GetTimeMs(bool highResolution);

struct Timer {
    // Adds the time since the last update, times the speed. A step over 0.2 s (a stall, a debugger
    // stop, a slow load) counts as one nominal frame of 1/30 s; a clock that went back adds nothing.
    void Update();

    bool paused = false;  // the clock is still read, so no paused time is added afterwards
    bool highResolution = false;
    float speed = 1.0f;
    std::uint32_t lastMs = 0;
    // Seconds, in double: a float stops taking millisecond steps after a few hours, which froze
    // the frame loop of overnight runs.
    double time = 0.0;
};

}  // namespace Halvorn
