// What a drop zone needs of the inventory item the player drags: the screen rectangle of its
// window, as two corners in GUI units (the first the low one).
#pragma once

#include "engine/core/math/Vector2.h"

namespace QuestEngine {

class HeldItem {
public:
    virtual ~HeldItem() = default;
    virtual Halvorn::Vector2 GetFirstCorner() const = 0;
    virtual Halvorn::Vector2 GetSecondCorner() const = 0;
};

}  // namespace QuestEngine
