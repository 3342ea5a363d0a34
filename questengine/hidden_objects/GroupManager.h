// The groups of one item-groups file (one hidden-object stage of a scene): read from the file,
// counted and searched by the game logic, ordered and marked found from the saved progress, and
// each frame the scene layers of the groups enabled or disabled for input as the list shows or
// hides them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math/Color.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hidden_objects/Group.h"

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
}

namespace QuestEngine {

class ProfileScene;

class GroupManager {
public:
    enum Mode : std::int32_t { ModeNone = 0, ModeSingleGroup = 1, ModeSilhouette = 2, ModeInteractive = 3 };

    // Reads the item-groups file (a data name); an empty path leaves the manager empty. A file that
    // cannot be read, single-group and silhouette modes together, or an item entry without "group"
    // is fatal.
    GroupManager(const std::string& path, GUITools::GUITextTool* textTool, const std::string& listName);
    virtual ~GroupManager();
    GroupManager(const GroupManager&) = delete;
    GroupManager& operator=(const GroupManager&) = delete;

    std::uint32_t GetRemainingItemCount() const;
    std::uint32_t GetRemainingGroupCount() const;
    // Null when none is left, or no group holds the item.
    Group* FindFirstUnfinishedGroup() const;
    Group* FindGroupOfItem(const std::string& itemName) const;
    Item* FindItem(const std::string& itemName) const;

    // The first group of the name trades places with the eleventh group. A list too short for that
    // is logged and left as it is.
    void MoveGroupToSlot10(const std::string& groupName);
    // The stage's group order and item records become those of the list.
    void StoreProgress(ProfileScene& scene, std::uint32_t stage) const;
    // Brings the stored group names to their stored positions and marks the stored found items
    // found. Names no group has, and positions beyond the list (an older save), are skipped.
    void ApplyGroupOrder(const ProfileScene& scene, std::uint32_t stage);
    // Enables the layers of changed groups that show and disables those of changed hidden groups
    // unless a showing group shares them. True when any group had changed. A layer the scene lacks
    // is logged once and skipped.
    bool Update(SceneTools::ScenePlayer& player);

    GUITools::GUITextTool* textTool = nullptr;
    std::string listName;
    std::unique_ptr<GameTools::XMLNode<char>> root;
    // In list order.
    std::vector<std::unique_ptr<Group>> groups;
    std::map<std::string, Group*> groupsByName;
    Halvorn::Color defaultColor{0.25f, 0.25f, 0.25f, 1.0f};
    std::int32_t mode = ModeNone;
    bool waitForFinishMode = false;
    bool hideAnimationMode = false;
    // The entries under "block_keys" by their "layer_full_name", a later one replacing an earlier.
    std::map<std::string, GameTools::XMLNode<char>*> blockKeys;

private:
    void Read(const std::string& path);
    void ReadItemEntry(GameTools::XMLNode<char>& element, const std::string& path);
    // Sets the enabled flag of the layer's window; a path the scene lacks is logged once and skipped.
    void SetLayerEnabled(SceneTools::ScenePlayer& player, const std::string& layerPath, bool enabled);

    std::vector<std::string> m_pendingDisables;
    std::set<std::string> m_reportedLayers;
};

}  // namespace QuestEngine
