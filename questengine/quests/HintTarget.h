// What a hint search hands to the game: the layers to highlight and how the hint counts.
#pragma once

#include <string>

namespace QuestEngine {

struct HintTarget {
    // One layer path or several joined by "|"; empty means there is nothing to hint.
    std::string layers;
    // Showing the hint uses it up, and the game starts its recharge.
    bool wastesHint = true;
    // Highlighted in the inventory panel; empty for none.
    std::string inventoryItem;
    std::string interactiveType;
    std::string activeZone;
};

}  // namespace QuestEngine
