// One kind of game cursor as "data\cursors\cursors.xml" describes it.
#pragma once

#include <cstdint>

#include "engine/core/math/Vector2.h"

namespace TheGame {

struct CursorInfo {
    // The program's cursor resource that every kind shows unless the file names another.
    static constexpr std::int32_t kDefaultResourceId = 109;

    // The kind's place among the cursor file's elements: the id the cursor base keeps it under.
    std::int32_t index = 0;
    // The system cursor shown when custom cursors are off.
    std::int32_t resourceId = kDefaultResourceId;
    Halvorn::Vector2 size;  // GUI units
    Halvorn::Vector2 offset;
};

}  // namespace TheGame
