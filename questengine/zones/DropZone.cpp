/*
 * Wraps a scene layer as a drop target. Its accepted item names are read once from the layer's
 * element. A dragged item is then tested in two stages: a cheap rectangle overlap first, then
 * probe points around the item's centre. Each probe is checked against the window, the sprite's
 * hit mask when there is one, and the scene's topmost layer at that point.
 */
#include "questengine/zones/DropZone.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/zones/HeldItem.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"

namespace QuestEngine {

bool RectsOverlap(const Halvorn::Rect<float>& a, const Halvorn::Rect<float>& b) { return Halvorn::RectsOverlap(a, b); }

DropZone::DropZone(SceneTools::SceneLayer* layer_)
    : layer(layer_), name(layer_->GetName()), path(layer_->GetFullPath()) {
    GameTools::XMLNode<char>* element = layer->GetElement();
    // Both a missing element and a missing attribute are fatal.
    if (!element || !element->HasAttribute("accepts_items"))
        Halvorn::LogFatal(L"Drop zone xml has no 'accept_items' attribute" + Halvorn::ToWide(path));
    std::string items = element->GetAttribute("accepts_items");
    // Non-graphic characters are removed before splitting, so line breaks between the names do not
    // become part of them.
    Halvorn::RemoveNonGraphicChars(items);
    Halvorn::Split(items, '|', acceptedItems);
}

DropZone::~DropZone() = default;

bool DropZone::AcceptsItem(const std::string& itemName) const {
    // The item name must match exactly.
    return std::find(acceptedItems.begin(), acceptedItems.end(), itemName) != acceptedItems.end();
}

bool DropZone::IsItemOver(const HeldItem& item, const SceneTools::ScenePlayer& player) const {
    const Halvorn::GUIWindow* window = layer->GetWindow();
    // A zone without a window, or with a hidden one, accepts nothing.
    if (!window || !window->visible) return false;

    const Halvorn::Vector2 low = window->GetAbsolutePosition();
    const Halvorn::Vector2 high{low.x + window->size.x, low.y + window->size.y};
    const Halvorn::Vector2 first = item.GetFirstCorner();
    if (!RectsOverlap(Halvorn::Rect<float>::FromCorners(low, high),
                      Halvorn::Rect<float>::FromCorners(first, item.GetSecondCorner())))
        return false;

    const GameTools::Sprite2D* sprite = layer->GetSprite();
    // Only a sprite with a texture pack is hit-tested. Otherwise the window's rectangle alone
    // decides.
    const bool masked = sprite && sprite->texture_pack;
    const SceneTools::SceneLayerContainer& layers = player.GetLayers();
    const auto passes = [&](const Halvorn::Vector2& point) {
        if (!window->ContainsPoint(point)) return false;
        if (masked && !sprite->HitTest(point)) return false;
        // The zone must be the layer at the point, so any layer drawn over the zone hides that
        // point.
        return layers.GetLayerAtPoint(point) == layer;
    };

    // Square rings of growing size around the item's centre, sampled every 8 units.
    const Halvorn::Vector2 centre{first.x + 64.0f, first.y + 64.0f};
    const Halvorn::Vector2 directions[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    // There are eight rings, with sides 16 to 128. Each ring starts at its lower-x, higher-y
    // corner and walks its four edges one unit at a time.
    for (int side = 16; side <= 128; side += 16) {
        Halvorn::Vector2 point{centre.x - side / 2.0f, centre.y + side / 2.0f};
        for (const Halvorn::Vector2& direction : directions) {
            for (int step = 0; step < side; ++step) {
                // Every eighth unit is probed. A side of 16 gives 8 probes per ring, and all rings
                // together give 288 probes.
                if (step % 8 == 0 && passes(point)) return true;
                point.x += direction.x;
                point.y += direction.y;
            }
        }
    }
    return false;
}

}  // namespace QuestEngine
