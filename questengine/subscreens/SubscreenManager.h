// The subscreens of one location: loads their tree, opens and closes them with their "ON_OPEN" and
// "ON_CLOSE" script functions, fades them every frame and reports which one is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "questengine/subscreens/Subscreen.h"

namespace QuestEngine {

// Which subscreen was open, as the level record keeps it. Only the inventory subscreens fill the
// position.
class SubscreenManagerState {
public:
    virtual ~SubscreenManagerState() = default;

    std::string currentName;
    std::string parentName;
    float positionX = 0.0f;
    float positionY = 0.0f;
};

class SubscreenManager {
public:
    // Loads every node as a subscreen over the location, with its children under it; the first gets
    // depth layer 500 and each later one lies in front of all before it. Scene paths are the prefix,
    // "scene_folder", "\" and "scene_file".
    SubscreenManager(const std::vector<GameTools::XMLNode<char>*>& nodes, const std::string& folderPrefix,
                     SceneTools::ScenePlayersGroup& group, const SceneCreationSettings& settings);
    virtual ~SubscreenManager();
    SubscreenManager(const SubscreenManager&) = delete;
    SubscreenManager& operator=(const SubscreenManager&) = delete;

    // The node and its children, depth first; the running depth layer grows past each scene.
    void LoadSubscreens(GameTools::XMLNode<char>& node, Subscreen* parent, std::int32_t& depthLayer);
    Subscreen* FindSubscreen(const std::string& name) const;
    // An unknown name is fatal.
    void OpenSubscreen(const std::string& name);
    // Only an opened subscreen; when it was current its parent becomes current.
    void CloseSubscreen(Subscreen* subscreen);
    // Closes the current subscreen and its parents, until none is current.
    void CloseAll();
    // Per frame: the fades, close requests unless the caller blocks them, and the current
    // subscreen's controls.
    void Update(bool blocked, bool otherBlocked);
    void FireEventOnAll(const std::string& function);
    void GetState(SubscreenManagerState& state) const;
    // Opens the saved subscreen and its parent without their scripts (the scenes' saved states
    // restore them) and makes it current; returns it. The state comes from the player's profile: a
    // name this list no longer has, a parent named without a subscreen, or a parent that is not the
    // subscreen's parent here is logged, opens nothing and returns null. Two empty names open nothing.
    Subscreen* RestoreState(const SubscreenManagerState& state);

    std::vector<std::unique_ptr<Subscreen>> subscreens;  // a subscreen before its children
    Subscreen* current = nullptr;
    std::uint32_t loadingSteps = 0;  // the game logic's
    bool controlsEnabled = true;

private:
    std::string m_folderPrefix;
    SceneTools::ScenePlayersGroup& m_group;
    SceneCreationSettings m_settings;
};

}  // namespace QuestEngine
