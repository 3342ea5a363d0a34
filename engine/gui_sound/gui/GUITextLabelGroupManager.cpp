/*
 * Keeps labels in named vectors of one map. AddLabel takes a label out before adding it, so
 * through these methods a label sits in one group at most; lookups of an empty or unknown name
 * fall back to the entry stored under the empty name.
 */
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"

#include <algorithm>

namespace Halvorn {

// That entry must exist before any GetGroup call, whose fallback uses at() and would throw without
// it.
GUITextLabelGroupManager::GUITextLabelGroupManager() { groups[std::string()]; }

GUITextLabelGroupManager::~GUITextLabelGroupManager() = default;

void GUITextLabelGroupManager::AddLabel(GUITextLabel* label, const std::string& name) {
    RemoveLabel(label);
    if (name.empty()) return;
    std::vector<GUITextLabel*>& group = groups[name];
    if (std::find(group.begin(), group.end(), label) == group.end()) group.push_back(label);
}

void GUITextLabelGroupManager::RemoveLabel(GUITextLabel* label) {
    for (auto& [name, group] : groups) {
        const auto found = std::find(group.begin(), group.end(), label);
        if (found == group.end()) continue;
        group.erase(found);
        return;
    }
}

const std::vector<GUITextLabel*>& GUITextLabelGroupManager::GetGroup(const std::string& name) const {
    const auto found = name.empty() ? groups.end() : groups.find(name);
    return found != groups.end() ? found->second : groups.at(std::string());
}

}  // namespace Halvorn
