/*
 * Stores hovered layers in one depth-ordered map that every scene player writes into, so the first
 * key belongs to the window nearest the front. Each player clears its own entries with
 * RemovePlayer before it adds them again.
 */
#include "scenetools/layers/HoveredLayerRegistry.h"

#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

HoveredLayerRegistry& HoveredLayerRegistry::Instance() {
    static HoveredLayerRegistry registry;
    return registry;
}

void HoveredLayerRegistry::RemovePlayer(Player player) {
    std::erase_if(m_entries, [player](const auto& entry) { return entry.second.player == player; });
}

void HoveredLayerRegistry::AddLayer(Player player, SceneLayer* layer) {
    const Halvorn::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    // A layer without a window, such as one before CreateSprite, is not recorded.
    if (!window) return;
    const std::int32_t depth = window->GetGlobalDepthLayer();
    if (SceneLayer* owner = layer->GetSelectionOwner()) {
        // Example: depth 7 gives key -7 to the owner and key -6 to this layer, so the owner sorts
        // first and GetFront returns it. An entry already at either key is overwritten.
        m_entries[-depth] = Entry{owner, player};
        m_entries[1 - depth] = Entry{layer, player};
    } else {
        m_entries[-depth] = Entry{layer, player};
    }
}

const HoveredLayerRegistry::Entry* HoveredLayerRegistry::GetFront() const {
    return m_entries.empty() ? nullptr : &m_entries.begin()->second;
}

}  // namespace SceneTools
