// A hover test over a grid of sample points around the cursor instead of the cursor point alone,
// stepped every frame right after the sprite manager's hit tests. The game program creates it
// disabled; while disabled its step does nothing.
#pragma once

#include <cstdint>

#include "engine/core/math/Vector2.h"

namespace GameTools {

struct CursorArea {
    // Samples every widget over the grid, every pack sprite with its mask, then leaves the hover to
    // the hovered widget of the highest click priority above 0.
    void Step();

    bool enabled = false;
    Halvorn::Vector2 size{50.0f, 50.0f};  // of the sampled area, GUI units
    Halvorn::Vector2 step{5.0f, 5.0f};    // between sample points; 0 samples nothing in that direction
    Halvorn::Vector2 origin;              // the area's corner in the current frame
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    bool button_down = false;
    bool button_pressed = false;
};

}  // namespace GameTools
