/*
 * Owns the parsed item-groups file and every group made from it. Read takes the root's mode and
 * color attributes first, so each group is created with the file's default color. It then hands
 * each child that is not "block_keys" to ReadItemEntry, which makes a group on the first use of
 * its name. The game then counts and searches the groups and reorders them from saved progress or
 * for the tutorial. It calls Update each frame, and Update applies the flags set by
 * Group::SetHidden to the windows of the scene layers.
 */
#include "questengine/hidden_objects/GroupManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/xml/XMLDataFile.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"

namespace QuestEngine {

using Halvorn::ToWide;

namespace {

// The slot the tutorial's group is brought to: the eleventh line of the list.
constexpr std::size_t kTutorialSlot = 10;

// Any non-zero integer value turns the flag on.
bool IsOn(GameTools::XMLNode<char>& node, const char* attribute) {
    return Halvorn::CAtoi(node.GetAttribute(attribute)) != 0;
}

}  // namespace

GroupManager::GroupManager(const std::string& path, GUITools::GUITextTool* textTool_, const std::string& listName_)
    : textTool(textTool_), listName(listName_) {
    // With an empty path nothing is read, so root stays null and the list holds no groups.
    if (!path.empty()) Read(path);
}

GroupManager::~GroupManager() = default;

void GroupManager::Read(const std::string& path) {
    root = GameTools::LoadDataXmlOrFatal(path);
    if (!root) return;

    if (root->HasAttribute("default_color")) {
        float rgba[4];
        Halvorn::ToVector4(root->GetAttribute("default_color"), rgba);
        defaultColor = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    const bool singleGroup = IsOn(*root, "single_group_mode");
    const bool silhouette = IsOn(*root, "silhouette_mode");
    // The modes are applied in order, so a later one overrides: interactive wins over silhouette,
    // and silhouette over single group.
    if (singleGroup) mode = ModeSingleGroup;
    if (silhouette) mode = ModeSilhouette;
    if (IsOn(*root, "interactive_mode")) mode = ModeInteractive;
    waitForFinishMode = IsOn(*root, "wait_for_finish_mode");
    hideAnimationMode = IsOn(*root, "hide_animation_mode");
    // The check uses the raw flags, because mode keeps only one of them.
    if (singleGroup && silhouette)
        Halvorn::LogFatal(L"Both single_group_mode && silhouette_mode enabled in file:" + ToWide(path));

    for (const auto& child : root->GetChildren()) {
        if (child->GetName() == "block_keys") {
            for (const auto& key : child->GetChildren()) {
                const char* layer = key->GetAttribute("layer_full_name");
                // The stored pointers point into root's tree, so root must outlive any use of
                // blockKeys; an entry without the attribute is keyed by the empty string.
                blockKeys[layer ? layer : ""] = key.get();
            }
        } else {
            // Any other child, whatever its element name, is taken as an item entry.
            ReadItemEntry(*child, path);
        }
    }
}

void GroupManager::ReadItemEntry(GameTools::XMLNode<char>& element, const std::string& path) {
    const char* name = element.GetAttribute("group");
    if (!element.HasAttribute("group")) Halvorn::LogFatal(L"Group attribute not found in " + ToWide(path) + L" file!");
    const std::string groupName = name ? name : "";
    // operator[] inserts a null pointer for a new name, which is filled in below; groups therefore
    // keeps the order in which names first appear.
    Group*& group = groupsByName[groupName];
    if (!group) {
        groups.push_back(std::make_unique<Group>(listName, groupName, textTool, defaultColor));
        group = groups.back().get();
    }
    group->ReadItem(element);
}

std::uint32_t GroupManager::GetRemainingItemCount() const {
    std::uint32_t count = 0;
    for (const auto& group : groups) count += group->GetRemainingItemCount();
    return count;
}

// A group counts while any of its items is not found.
std::uint32_t GroupManager::GetRemainingGroupCount() const {
    return static_cast<std::uint32_t>(
        std::count_if(groups.begin(), groups.end(),
                      [](const std::unique_ptr<Group>& group) { return group->GetRemainingItemCount() > 0; }));
}

Group* GroupManager::FindFirstUnfinishedGroup() const {
    for (const auto& group : groups)
        if (group->GetRemainingItemCount() > 0) return group.get();
    return nullptr;
}

Group* GroupManager::FindGroupOfItem(const std::string& itemName) const {
    for (const auto& group : groups)
        if (group->FindItem(itemName)) return group.get();
    return nullptr;
}

Item* GroupManager::FindItem(const std::string& itemName) const {
    for (const auto& group : groups)
        if (Item* item = group->FindItem(itemName)) return item;
    return nullptr;
}

void GroupManager::MoveGroupToSlot10(const std::string& groupName) {
    const auto it = std::find_if(groups.begin(), groups.end(), [&groupName](const std::unique_ptr<Group>& group) {
        return group->groupName == groupName;
    });
    if (it == groups.end()) return;
    // Example: 11 groups have an index 10; 10 or fewer have no eleventh line.
    if (groups.size() <= kTutorialSlot) {
        Halvorn::LogError(L"(GroupManager::MoveGroupToSlot10): Group '" + ToWide(groupName) + L"' of list '" +
                          ToWide(listName) + L"' has no slot 10 to move to, the list holds " +
                          Halvorn::UIntToWString(static_cast<std::uint32_t>(groups.size())) + L" groups");
        return;
    }
    // This is a swap, not an insert: the group that held slot 10 takes the moved group's old
    // position, and every other group keeps its own.
    std::swap(*it, groups[kTutorialSlot]);
}

void GroupManager::StoreProgress(ProfileScene& scene, std::uint32_t stage) const {
    std::vector<std::string>& names = scene.GetGroupNames(stage);
    std::vector<ItemRecord>& records = scene.GetItemRecords(stage);
    // Cleared first, so the stage holds exactly the current list even if it held more before.
    names.clear();
    records.clear();
    for (const auto& group : groups) names.push_back(group->groupName);
    // Records follow group order, then item order within each group, matching the names written
    // above.
    for (const auto& group : groups)
        for (const auto& item : group->items) records.push_back({item->name, item->found});
}

void GroupManager::ApplyGroupOrder(const ProfileScene& scene, std::uint32_t stage) {
    const std::vector<std::string>& names = scene.GetGroupNames(stage);
    // A longer stored list comes from an older file; its extra positions have no group to trade with.
    for (std::size_t i = 0; i < names.size() && i < groups.size(); ++i) {
        const auto it = std::find_if(groups.begin(), groups.end(),
                                     [&](const std::unique_ptr<Group>& group) { return group->groupName == names[i]; });
        // Example: groups [A,B,C] with stored names [C,A]. At i=0, C swaps with A, giving [C,B,A].
        // At i=1, A is found at index 2 and swaps with B, giving [C,A,B].
        if (it != groups.end()) std::swap(*it, groups[i]);
    }
    // Only found flags carry over; an item whose record says not found keeps its current flag.
    for (const ItemRecord& record : scene.GetItemRecords(stage))
        if (record.found)
            if (Item* item = FindItem(record.name)) item->found = true;
}

void GroupManager::SetLayerEnabled(SceneTools::ScenePlayer& player, const std::string& layerPath, bool enabled) {
    const SceneTools::SceneLayer* layer = player.GetLayer(layerPath);
    if (!layer) {
        // insert reports whether the path is new, so each missing layer path is logged once for
        // the life of the manager.
        if (m_reportedLayers.insert(layerPath).second)
            Halvorn::LogError(L"(GroupManager::Update): There is no '" + ToWide(layerPath) + L"' layer of list '" +
                              ToWide(listName) + L"'");
        return;
    }
    Halvorn::GUIWindow* window = layer->GetWindow();
    // A layer without a window has nothing to enable or disable.
    if (!window) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

bool GroupManager::Update(SceneTools::ScenePlayer& player) {
    bool anyChanged = false;
    for (const auto& group : groups) {
        // The flag is cleared as it is handled, so each SetHidden call takes effect once.
        if (!group->changed) continue;
        anyChanged = true;
        group->changed = false;
        // Layers of shown groups are enabled at once; those of hidden groups wait until every
        // group has been looked at.
        if (group->hidden)
            m_pendingDisables.insert(m_pendingDisables.end(), group->layers.begin(), group->layers.end());
        else
            for (const std::string& layer : group->layers) SetLayerEnabled(player, layer, true);
    }
    // When no group changed, the pending list is empty, because it is cleared after every pass.
    if (!anyChanged) return false;

    // A layer that a showing group shares stays enabled.
    for (const auto& group : groups) {
        // Every showing group counts here, not only changed ones. Example: A turns hidden and B,
        // unchanged, shows layer L; L leaves the pending list and stays enabled.
        if (group->hidden) continue;
        for (const std::string& layer : group->layers) std::erase(m_pendingDisables, layer);
    }
    for (const std::string& layer : m_pendingDisables) SetLayerEnabled(player, layer, false);
    m_pendingDisables.clear();
    return true;
}

}  // namespace QuestEngine
