// One object to find in a hidden-object scene: an entry of the item-groups file, shown by a scene
// layer.
#pragma once

#include <string>

#include "engine/core/math/Vector2.h"

namespace QuestEngine {

class Item {
public:
    virtual ~Item() = default;

    std::string name;           // the entry's element name
    std::string layerFullName;  // the scene layer that is the object
    bool found = false;
    Halvorn::Vector2 hintPosition{0.0f, 0.0f};
    std::string silhouetteName;
};

}  // namespace QuestEngine
