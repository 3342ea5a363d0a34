// A scene layer on which the player can use inventory items: it names the items it accepts and
// tells whether a dragged item is over the part of it the player really sees.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math/Rect.h"

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace QuestEngine {

class HeldItem;

// Centres no further apart than the half sizes together, within 0.0001: touching rectangles overlap.
bool RectsOverlap(const Halvorn::Rect<float>& a, const Halvorn::Rect<float>& b);

class DropZone {
public:
    // The layer's "accepts_items" is required: its printable characters, cut at "|".
    explicit DropZone(SceneTools::SceneLayer* layer);
    virtual ~DropZone();
    DropZone(const DropZone&) = delete;
    DropZone& operator=(const DropZone&) = delete;

    bool AcceptsItem(const std::string& itemName) const;
    // The rectangles must overlap, and near the item's centre some probe point must fall on the
    // zone's visible sprite where the zone is the scene's top layer.
    bool IsItemOver(const HeldItem& item, const SceneTools::ScenePlayer& player) const;

    SceneTools::SceneLayer* layer = nullptr;
    std::string name;
    std::string path;  // the name apply quests and inventory items give the zone
    std::vector<std::string> acceptedItems;
};

}  // namespace QuestEngine
