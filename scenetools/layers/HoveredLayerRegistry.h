// The one record, shared by every scene player on screen, of which layers lie under the cursor.
// Keys are negative global depths, so the first entry is the front-most hovered layer of all
// players. Players are only keys here: the registry never reaches through them, and whoever adds
// entries removes them before its layers die.
#pragma once

#include <cstdint>
#include <map>

namespace SceneTools {

class SceneLayer;

class HoveredLayerRegistry {
public:
    // Whatever identifies the scene player that registered an entry.
    using Player = const void*;

    struct Entry {
        SceneLayer* layer = nullptr;
        Player player = nullptr;
    };
    using Entries = std::map<std::int32_t, Entry>;

    // Created on first use, destroyed at process exit.
    static HoveredLayerRegistry& Instance();

    HoveredLayerRegistry(const HoveredLayerRegistry&) = delete;
    HoveredLayerRegistry& operator=(const HoveredLayerRegistry&) = delete;

    void RemovePlayer(Player player);
    // Under the negative global depth of the layer's window, replacing what was there. A layer that
    // stands in for another under the mouse enters that other layer there and itself one behind it,
    // so that a click resolves to the layer that named it.
    void AddLayer(Player player, SceneLayer* layer);

    // The front-most entry, or null when nothing is hovered.
    const Entry* GetFront() const;
    const Entries& GetEntries() const { return m_entries; }

private:
    HoveredLayerRegistry() = default;

    Entries m_entries;
};

}  // namespace SceneTools
